#pragma once
// Splits T-SQL text into tokens: names (plain, [bracketed] or "quoted"),
// string literals with doubled quotes, numbers, @variables, operators and
// punctuation. Comments and white space are dropped here, so nothing inside a
// literal or a comment can ever end a statement.

#include <QString>
#include <vector>

struct TsqlToken
{
    enum Kind { End, Name, QuotedName, String, Number, Variable, Symbol };
    Kind kind = End;
    QString text;     // name without quotes, string value without quotes, symbol, number text
    QString upper;    // plain names only: the name in capitals, for keyword tests
    int position = 0; // offset in the source text
    int end = 0;      // offset just after the token
    int literal = -1; // String and Number: their order among the batch's literals
};

class TsqlLexer
{
public:
    // Throws TsqlError on an unterminated literal, name or comment and on
    // characters T-SQL does not know.
    static std::vector<TsqlToken> Tokenize(const QString& text);

    // Where the tokens end, for Tokenize and for readers that only look for
    // literals (the bridge's batch shapes). Offsets into s[0..n).
    static bool IsNameStart(QChar c);
    static bool IsNamePart(QChar c);
    // A comment starting at i: the offset after it; -1 when none starts
    // there, -2 when a block comment is not closed.
    static int CommentEnd(const QChar* s, int n, int i);
    // A quoted literal or name whose opening character is at i: the offset
    // after its closing character (doubled, it stands for itself); -1 when
    // it is not closed.
    static int QuotedEnd(const QChar* s, int n, int i, QChar close);
    // A number starting at i (a digit, or "." before one): the offset after it.
    static int NumberEnd(const QChar* s, int n, int i);
    // A variable name starting at i ("@"): the offset after it.
    static int VariableEnd(const QChar* s, int n, int i);
    static int NameEnd(const QChar* s, int n, int i);
};
