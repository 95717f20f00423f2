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
};
