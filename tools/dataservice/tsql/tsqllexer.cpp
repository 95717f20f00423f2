#include "tsqllexer.h"

#include "tsqlerror.h"

namespace {
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('#');
}
bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$')
        || c == QLatin1Char('@');
}
} // namespace

std::vector<TsqlToken> TsqlLexer::Tokenize(const QString& text)
{
    std::vector<TsqlToken> tokens;
    tokens.reserve(text.size() / 4 + 2);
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
        // Comments: "--" to the end of the line, "/* */" nested as T-SQL nests them.
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int start = i;
            int depth = 0;
            while (i < n) {
                if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            if (depth != 0)
                throw TsqlError(QStringLiteral("unterminated comment"), start);
            continue;
        }
        TsqlToken tok;
        tok.position = i;
        // String literals, with an optional N prefix for Unicode text.
        if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\''))) {
            if (c != QLatin1Char('\''))
                ++i;
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (s[i] == QLatin1Char('\0'))
                    throw TsqlError(QStringLiteral("NUL character in SQL text"), i);
                value += s[i++];
            }
            if (!closed)
                throw TsqlError(QStringLiteral("unterminated string literal"), tok.position);
            tok.kind = TsqlToken::String;
            tok.text = value;
            tok.end = i;
            tok.literal = literals++;
            tokens.push_back(std::move(tok));
            continue;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (s[i] == QLatin1Char('\0'))
                    throw TsqlError(QStringLiteral("NUL character in SQL text"), i);
                value += s[i++];
            }
            if (!closed)
                throw TsqlError(QStringLiteral("unterminated quoted name"), tok.position);
            tok.kind = TsqlToken::QuotedName;
            tok.text = value;
            tok.end = i;
            tokens.push_back(std::move(tok));
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            const int start = i;
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == QLatin1Char('.')) {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
                    ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit())
                        ++i;
                }
            }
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
            ++i;
            if (i < n && s[i] == QLatin1Char('@'))
                ++i;
            while (i < n && IsNamePart(s[i]))
                ++i;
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
            while (i < n && IsNamePart(s[i]))
                ++i;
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
        throw TsqlError(QStringLiteral("unexpected character '%1'").arg(c), i);
    }
    TsqlToken end;
    end.position = n;
    end.end = n;
    tokens.push_back(end);
    return tokens;
}
