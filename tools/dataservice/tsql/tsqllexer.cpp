/*
 * Turns a batch's text into a token list in one left-to-right pass. Tokenize looks at the
 * character under its offset, lets one of the *End helpers find where that token stops, stores the
 * text and offsets, and continues from there. The helpers are static and keep no state; they take
 * a buffer, its length and an offset, and report failure through negative results, which Tokenize
 * turns into a TsqlError carrying a source offset. The order of the tests in the loop matters,
 * since comments, N-prefixed strings and numbers begin with characters that later branches would
 * also accept.
 */
#include "tsqllexer.h"

#include "tsqlerror.h"

// '@' is left out because variables have their own branch in Tokenize; digits, '$' and '@' can
// only continue a name. '#' is accepted in first place, so #tmp is one plain name.
bool TsqlLexer::IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

bool TsqlLexer::IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$')
        || c == QLatin1Char('@');
}

// "--" to the end of the line, "/* */" nested as T-SQL nests them.
int TsqlLexer::CommentEnd(const QChar* s, int n, int i)
{
    // The result is the offset of the newline itself, or n at the end of the text; the caller
    // skips the newline as white space.
    if (s[i] == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        while (i < n && s[i] != QLatin1Char('\n'))
            ++i;
        return i;
    }
    if (s[i] != QLatin1Char('/') || i + 1 >= n || s[i + 1] != QLatin1Char('*'))
        return -1;
    int depth = 0;
    while (i < n) {
        if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return -2;
}

int TsqlLexer::QuotedEnd(const QChar* s, int n, int i, QChar close)
{
    ++i;
    while (i < n) {
        if (s[i] == close) {
            // A doubled closing character is stepped over as a pair. For 'it''s' starting at 0,
            // the quotes at 3 and 4 are skipped and the one at 6 closes, giving 7.
            if (i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return -1;
}

int TsqlLexer::NumberEnd(const QChar* s, int n, int i)
{
    while (i < n && s[i].isDigit())
        ++i;
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && s[i].isDigit())
            ++i;
    }
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        // The exponent is taken only if a digit follows the optional sign. "1e-3" is consumed
        // whole, while "1e" ends after the 1, and Tokenize then rejects it because a name
        // character touches the number.
        int j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        if (j < n && s[j].isDigit()) {
            i = j;
            while (i < n && s[i].isDigit())
                ++i;
        }
    }
    return i;
}

// Expects '@' at i and does not judge the name: a lone "@" gives i + 1, and Tokenize does the
// length check.
int TsqlLexer::VariableEnd(const QChar* s, int n, int i)
{
    ++i;
    if (i < n && s[i] == QLatin1Char('@'))
        ++i;
    while (i < n && IsNamePart(s[i]))
        ++i;
    return i;
}

int TsqlLexer::NameEnd(const QChar* s, int n, int i)
{
    while (i < n && IsNamePart(s[i]))
        ++i;
    return i;
}

namespace {
// The text between a quoted token's quotes, doubled closing characters made
// single; a NUL inside fails as it does anywhere else.
QString Unquoted(const QString& text, int open, int end, QChar close)
{
    const QChar* s = text.constData();
    // With a negative end, meaning no closing character, the scan runs to the end of the text, so
    // this can be called before the caller tests for termination.
    const int last = end < 0 ? text.size() : end - 1;
    for (int k = open + 1; k < last; ++k)
        if (s[k] == QLatin1Char('\0'))
            throw TsqlError(QStringLiteral("NUL character in SQL text"), k);
    QString value = text.mid(open + 1, last - open - 1);
    // Pairs are replaced from left to right without overlapping, so four closing characters in a
    // row become two.
    return value.replace(QString(2, close), QString(close));
}
} // namespace

std::vector<TsqlToken> TsqlLexer::Tokenize(const QString& text)
{
    std::vector<TsqlToken> tokens;
    tokens.reserve(text.size() / 4 + 2);
    // One counter runs over strings and numbers together in source order, starting at 0: in
    // "SELECT 'a', 5" the string gets 0 and the number 1. Names and variables keep -1.
    int literals = 0;
    const QChar* s = text.constData();
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('\0'))
            throw TsqlError(QStringLiteral("NUL character in SQL text"), i);
        // Has to come before the operator branches, where '-', '/' and '*' are symbols of their
        // own.
        const int commentEnd = CommentEnd(s, n, i);
        if (commentEnd == -2)
            throw TsqlError(QStringLiteral("unterminated comment"), i);
        if (commentEnd >= 0) {
            i = commentEnd;
            continue;
        }
        TsqlToken tok;
        tok.position = i;
        // String literals, with an optional N prefix for Unicode text.
        if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\''))) {
            // The token's position stays on the N while i moves to the quote that QuotedEnd
            // expects. N'ab' at offset 10 has position 10 and end 15.
            if (c != QLatin1Char('\''))
                ++i;
            const int end = QuotedEnd(s, n, i, QLatin1Char('\''));
            // Runs before the termination test, so a NUL in an unclosed literal is reported as a
            // NUL at its own offset.
            const QString value = Unquoted(text, i, end, QLatin1Char('\''));
            if (end < 0)
                throw TsqlError(QStringLiteral("unterminated string literal"), tok.position);
            i = end;
            tok.kind = TsqlToken::String;
            tok.text = value;
            tok.end = i;
            tok.literal = literals++;
            tokens.push_back(std::move(tok));
            continue;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int end = QuotedEnd(s, n, i, close);
            const QString value = Unquoted(text, i, end, close);
            if (end < 0)
                throw TsqlError(QStringLiteral("unterminated quoted name"), tok.position);
            i = end;
            // The upper field stays empty for quoted names, so [select] does not match a keyword
            // test made on it.
            tok.kind = TsqlToken::QuotedName;
            tok.text = value;
            tok.end = i;
            tokens.push_back(std::move(tok));
            continue;
        }
        // A dot starts a number only when a digit follows: ".5" is a number, while the dot in
        // "dbo.Orders" becomes a symbol.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            const int start = i;
            i = NumberEnd(s, n, i);
            if (i < n && IsNameStart(s[i]))
                throw TsqlError(QStringLiteral("malformed number"), start);
            tok.kind = TsqlToken::Number;
            tok.text = text.mid(start, i - start);
            tok.end = i;
            tok.literal = literals++;
            tokens.push_back(std::move(tok));
            continue;
        }
        if (c == QLatin1Char('@')) {
            const int start = i;
            i = VariableEnd(s, n, i);
            // Refuses "@" and "@@" with no name after them; "@a" and "@@a" pass.
            if (i - start < 2 || (i - start == 2 && s[start + 1] == QLatin1Char('@')))
                throw TsqlError(QStringLiteral("malformed variable name"), start);
            tok.kind = TsqlToken::Variable;
            tok.text = text.mid(start, i - start);
            tok.end = i;
            tok.upper = tok.text.toUpper();
            tokens.push_back(std::move(tok));
            continue;
        }
        if (IsNameStart(c)) {
            const int start = i;
            i = NameEnd(s, n, i);
            tok.kind = TsqlToken::Name;
            tok.text = text.mid(start, i - start);
            tok.end = i;
            tok.upper = tok.text.toUpper();
            tokens.push_back(std::move(tok));
            continue;
        }
        // Operators: the two-character ones first.
        static const char* const kTwo[] = {"<=", ">=", "<>", "!=", "!<", "!>", "||"};
        bool two = false;
        if (i + 1 < n) {
            for (const char* op : kTwo) {
                if (s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                    two = true;
                    break;
                }
            }
        }
        if (two) {
            tok.kind = TsqlToken::Symbol;
            tok.text = text.mid(i, 2);
            // The pair is listed in kTwo so that it is refused by name here; otherwise it would
            // pass as two separate '|' symbols.
            if (tok.text == QLatin1String("||"))
                throw TsqlError::Unsupported(QStringLiteral("operator ||"), i);
            i += 2;
            tok.end = i;
            tokens.push_back(std::move(tok));
            continue;
        }
        static const QString kOne = QStringLiteral("=<>+-*/%(),.;&|^~");
        if (kOne.contains(c)) {
            tok.kind = TsqlToken::Symbol;
            tok.text = QString(c);
            ++i;
            tok.end = i;
            tokens.push_back(std::move(tok));
            continue;
        }
        // Reached by characters that no branch takes, such as '{' or a '!' not followed by '=',
        // '<' or '>'.
        throw TsqlError(QStringLiteral("unexpected character '%1'").arg(c), i);
    }
    // The closing token keeps the default kind End and sits at offset n, so the result has at
    // least one token even for empty text.
    TsqlToken end;
    end.position = n;
    end.end = n;
    tokens.push_back(end);
    return tokens;
}
