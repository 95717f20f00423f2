/*
 * Derives the type of a T-SQL expression from its parts. Literals, declared types and columns each
 * yield an SType, and Arithmetic and Common then combine two of these into the type of the result.
 * Computed decimals pass through SType::Dec, which keeps them within 38 digits. Combinations
 * without a rule come out as Unknown rather than as an error.
 */
#include "tsqltypes.h"

#include "tsqlgenerator.h"

#include <QHash>

#include <algorithm>

SType SType::Int(int precision)
{
    SType t(Integer);
    t.precision = precision;
    return t;
}

SType SType::Dec(int precision, int scale)
{
    SType t(Decimal);
    // The precision is clamped first because it bounds the scale: Dec(40, 39) becomes (38, 38) and
    // Dec(0, 0) becomes (1, 0).
    t.precision = qBound(1, precision, 38);
    t.scale = qBound(0, scale, t.precision);
    return t;
}

bool SType::Same(const SType& o) const
{
    if (kind != o.kind)
        return false;
    if (kind == Decimal)
        return precision == o.precision && scale == o.scale;
    // Integers of different width count as the same, so Common must pick the larger precision
    // itself.
    return true;
}

TsqlConvert::Number SType::NumberTarget() const
{
    switch (kind) {
    case Integer:
        // The bit flag goes first, since a bit's precision of 1 would otherwise read as a plain
        // int.
        return bit ? TsqlConvert::Number::Bit
                   : (precision >= 19 ? TsqlConvert::Number::BigInt : TsqlConvert::Number::Int);
    case Decimal:
        return TsqlConvert::Number::Decimal;
    case Money:
        return TsqlConvert::Number::Money;
    default:
        return TsqlConvert::Number::Float;
    }
}

TsqlConvert::Source SType::TextSource() const
{
    switch (kind) {
    case Integer:
        return precision >= 19 ? TsqlConvert::Source::BigInt : TsqlConvert::Source::Int;
    case Float:
        return TsqlConvert::Source::Float;
    case Real:
        return TsqlConvert::Source::Real;
    case Decimal:
        return TsqlConvert::Source::Decimal;
    case Money:
        return TsqlConvert::Source::Money;
    default:
        return TsqlConvert::Source::Unknown;
    }
}

namespace TsqlTypes {

SType OfLiteral(const QString& number)
{
    return OfLiteral(number.constData(), number.size());
}

// Read in place: the bridge asks this for every number of every batch.
SType OfLiteral(const QChar* number, int size)
{
    int point = -1;
    for (int i = 0; i < size; ++i) {
        const QChar c = number[i];
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            return SType::Float;
        if (c == QLatin1Char('.') && point < 0)
            point = i;
    }
    const int wholeEnd = point < 0 ? size : point;
    int first = 0;
    // Leading zeros do not count as digits, but one character always stays: 007 has one digit, and
    // so has 0.
    while (wholeEnd - first > 1 && number[first] == QLatin1Char('0'))
        ++first;
    const int digits = wholeEnd - first;
    if (point < 0) {
        // More than ten digits cannot be an int, so only shorter numbers are summed and the sum
        // cannot overflow. 2147483647 gives Int(10), 2147483648 gives Dec(10, 0). A character
        // below '0' wraps to a large unsigned value and fails the same test as one above '9'.
        bool ascii = digits >= 1 && digits <= 10;
        qint64 v = 0;
        for (int i = first; ascii && i < wholeEnd; ++i) {
            const ushort d = number[i].unicode() - '0';
            ascii = d <= 9;
            v = v * 10 + d;
        }
        if (ascii && v <= 2147483647LL)
            return SType::Int(qMax(1, digits));
        return SType::Dec(digits, 0); // beyond int a whole number is numeric
    }
    const int scale = size - point - 1;
    // A lone zero before the point adds no precision: 0.5 and .5 are both decimal(1, 1), while
    // 1.50 is decimal(3, 2).
    const int integral = digits == 0 || (digits == 1 && number[first] == QLatin1Char('0')) ? 0 : digits;
    return SType::Dec(qMax(integral + scale, 1), scale);
}

SType OfType(const TsqlType& type)
{
    static const QHash<QString, SType> types = [] {
        QHash<QString, SType> map;
        const std::pair<const char*, int> integers[] = {{"INT", 10},     {"INTEGER", 10}, {"BIGINT", 19},
                                                         {"SMALLINT", 5}, {"TINYINT", 3},  {"BIT", 1}};
        for (const auto& i : integers) {
            SType t = SType::Int(i.second);
            t.bit = i.second == 1;
            map.insert(QLatin1String(i.first), t);
        }
        for (const char* text : {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "NTEXT", "UNIQUEIDENTIFIER"})
            map.insert(QLatin1String(text), SType::Text);
        for (const char* money : {"MONEY", "SMALLMONEY"})
            map.insert(QLatin1String(money), SType::Money);
        for (const char* dt : {"DATETIME", "SMALLDATETIME", "DATETIME2"})
            map.insert(QLatin1String(dt), SType::DateTime);
        map.insert(QStringLiteral("DATE"), SType::Date);
        map.insert(QStringLiteral("REAL"), SType::Real);
        map.insert(QStringLiteral("FLOAT"), SType::Float);
        map.insert(QStringLiteral("DECIMAL"), SType::Decimal);
        map.insert(QStringLiteral("NUMERIC"), SType::Decimal);
        return map;
    }();
    // Names are looked up as upper case; one that is not in the table gives Unknown.
    SType t = types.value(type.name);
    if (t == SType::Float && type.length > 0 && type.length <= 24)
        return SType::Real; // float(24) and below is a real
    // The table's entry carries no precision, so a bare DECIMAL becomes decimal(18, 0) here.
    if (t == SType::Decimal)
        return SType::Dec(type.length > 0 ? type.length : 18, type.scale > 0 ? type.scale : 0);
    return t;
}

SType OfColumn(const TsqlColumnInfo& column)
{
    TsqlType type;
    type.name = column.type;
    // OfType reads a decimal's precision from the length field.
    type.length = column.precision;
    type.scale = column.scale;
    SType t = OfType(type);
    if (t == SType::Text)
        t.caseSensitive = column.caseSensitive;
    return t;
}

SType Arithmetic(const QString& op, const SType& a, const SType& b)
{
    if (a.IsDate() && b.IsNumeric() && (op == QLatin1String("+") || op == QLatin1String("-")))
        return a; // a date-time plus days
    if (!a.IsNumeric() || !b.IsNumeric()) {
        // Text meets a number: the text converts to it.
        if (a.IsNumeric() && b == SType::Text)
            return a;
        if (b.IsNumeric() && a == SType::Text)
            return b;
        return SType::Unknown;
    }
    // The order of these tests is the precedence: the first kind found on either side decides the
    // result.
    if (a == SType::Float || b == SType::Float)
        return SType::Float;
    if (a == SType::Real || b == SType::Real)
        return SType::Real;
    if (a == SType::Number || b == SType::Number)
        return SType::Number;
    if (a == SType::Money || b == SType::Money)
        return SType::Money;
    if (a == SType::Integer && b == SType::Integer)
        return SType::Int(std::max(a.precision, b.precision));
    // decimal: an integer takes part as decimal(its precision, 0)
    const int p1 = a.precision, s1 = a == SType::Decimal ? a.scale : 0;
    const int p2 = b.precision, s2 = b == SType::Decimal ? b.scale : 0;
    int p = 0, s = 0;
    const bool additive = op == QLatin1String("+") || op == QLatin1String("-");
    if (additive) {
        s = std::max(s1, s2);
        p = std::max(p1 - s1, p2 - s2) + s + 1;
    } else if (op == QLatin1String("*")) {
        p = p1 + p2 + 1;
        s = s1 + s2;
    } else {
        // Division widens the scale: decimal(10, 2) / decimal(5, 1) gets scale max(6, 2 + 5 + 1) =
        // 8 and precision 10 - 2 + 1 + 8 = 17.
        s = std::max(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + s;
    }
    if (p > 38) {
        // The scale gives way to keep the integral part, as far as it can.
        if (additive) {
            s = std::max(0, std::min(s, 38 - std::max(p1 - s1, p2 - s2)));
        } else {
            const int integral = p - s;
            // With fewer than 32 integral digits the scale takes what is left of 38: two
            // decimal(20, 10) multiply to (41, 20), which becomes (38, 17). From 32 on, the scale
            // is cut to 6 at most.
            if (integral < 32)
                s = std::min(s, 38 - integral);
            else if (s > 6)
                s = 6;
        }
        p = 38;
    }
    return SType::Dec(p, s);
}

SType Common(const SType& a, const SType& b)
{
    if (a.Same(b)) {
        SType t = a;
        // One case-insensitive side makes the result case-insensitive.
        t.caseSensitive = a.caseSensitive && b.caseSensitive;
        t.precision = std::max(a.precision, b.precision);
        return t;
    }
    if (a.IsNumeric() && b.IsNumeric()) {
        if (a == SType::Float || b == SType::Float || a == SType::Real || b == SType::Real)
            return SType::Float;
        if ((a == SType::Decimal || a == SType::Integer) && (b == SType::Decimal || b == SType::Integer)) {
            const int s1 = a == SType::Decimal ? a.scale : 0, s2 = b == SType::Decimal ? b.scale : 0;
            const int s = std::max(s1, s2);
            // Room for the longer integral part and the longer scale: decimal(5, 2) with an int of
            // precision 10 gives decimal(12, 2).
            return SType::Dec(std::max(a.precision - s1, b.precision - s2) + s, s);
        }
        return SType::Number;
    }
    if (a.IsDate() && b.IsDate())
        return SType::DateTime;
    return SType::Unknown;
}
} // namespace TsqlTypes
