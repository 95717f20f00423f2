#include "tsqlconvert.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace TsqlConvert {

namespace {

const char* TypeName(Number target)
{
    switch (target) {
    case Number::Int: return "int";
    case Number::BigInt: return "bigint";
    case Number::Bit: return "bit";
    case Number::Float: return "float";
    case Number::Decimal: return "numeric";
    case Number::Money: return "money";
    }
    return "numeric";
}

const char* TargetName(Target target)
{
    switch (target) {
    case Target::Varchar: return "varchar";
    case Target::Char: return "char";
    case Target::NVarchar: return "nvarchar";
    case Target::NChar: return "nchar";
    }
    return "varchar";
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

bool Fits(const QString& s, int length)
{
    return length < 0 || s.size() <= length;
}

// "e+06" as C writes it becomes "e+006" as SQL Server writes it.
QString WideExponent(const char* text)
{
    QString s = QString::fromLatin1(text);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e < 0 || e + 2 > s.size())
        return s;
    const int digits = s.size() - (e + 2);
    if (digits < 3)
        s.insert(e + 2, QString(3 - digits, QLatin1Char('0')));
    return s;
}

QString Printf(const char* format, int precision, double v)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, format, precision, v);
    return QString::fromLatin1(buf);
}

QString Commas(const QString& fixed)
{
    int point = fixed.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = fixed.size();
    const int start = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString out = fixed;
    for (int i = point - 3; i > start; i -= 3)
        out.insert(i, QLatin1Char(','));
    return out;
}
} // namespace

bool ParseNumber(const QString& text, Number target, NumberValue* out, QString* error)
{
    const auto bad = [&] {
        return Fail(error, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2")
                               .arg(text, QLatin1String(TypeName(target))));
    };
    int b = 0, e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    const bool integral = target == Number::Int || target == Number::BigInt || target == Number::Bit;
    *out = NumberValue();
    out->isInteger = integral;
    if (target == Number::Bit) { // a bit also reads the words
        const QStringRef word = text.midRef(b, e - b);
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            out->i = word.size() == 4 ? 1 : 0;
            return true;
        }
    }
    if (b == e) {
        if (target == Number::Decimal)
            return bad();
        return true; // "" is 0
    }
    int i = b;
    if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))
        ++i;
    const int digitsStart = i;
    while (i < e && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    int intDigits = i - digitsStart;
    int fracDigits = 0;
    if (!integral && i < e && text.at(i) == QLatin1Char('.')) {
        ++i;
        const int f = i;
        while (i < e && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        fracDigits = i - f;
    }
    if (intDigits + fracDigits == 0)
        return bad();
    if (target == Number::Float && i < e && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < e && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        const int x = i;
        while (i < e && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        if (i == x)
            return bad();
    }
    if (i != e)
        return bad();
    if (integral) {
        bool ok = false;
        const qint64 v = text.mid(b, e - b).toLongLong(&ok);
        const qint64 limit = target == Number::Int ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint64>::max();
        if (!ok || v > limit || v < -limit - 1)
            return Fail(error, QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column")
                                   .arg(text, QLatin1String(TypeName(target))));
        out->i = target == Number::Bit ? (v != 0) : v;
        out->d = double(out->i);
        return true;
    }
    bool ok = false;
    out->d = text.mid(b, e - b).toDouble(&ok);
    if (!ok || std::isinf(out->d))
        return bad();
    return true;
}

QString Fit(const QString& text, Target target, int length)
{
    if (length < 0)
        return text;
    if (text.size() > length)
        return text.left(length);
    if ((target == Target::Char || target == Target::NChar) && text.size() < length)
        return text + QString(length - text.size(), QLatin1Char(' '));
    return text;
}

bool IntegerText(qint64 v, Source source, Target target, int length, QString* out, QString* error)
{
    const QString digits = QString::number(v);
    if (Fits(digits, length)) {
        *out = Fit(digits, target, length);
        return true;
    }
    // int, smallint and tinyint into char/varchar: "*"; everything else fails.
    const bool narrow = target == Target::Varchar || target == Target::Char;
    const bool isInt = source == Source::Int
        || (source == Source::Unknown && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max());
    if (narrow && isInt) {
        *out = Fit(QStringLiteral("*"), target, length);
        return true;
    }
    return Fail(error, QStringLiteral("Arithmetic overflow error converting expression to data type %1")
                           .arg(QLatin1String(TargetName(target))));
}

QString FloatStyle0(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return WideExponent(buf);
}

bool RealText(double v, Source source, int scale, int style, Target target, int length, QString* out, QString* error)
{
    if (std::isnan(v) || std::isinf(v))
        return Fail(error, QStringLiteral("the value is not a finite number"));
    QString text;
    QString overflow;
    switch (source) {
    case Source::Decimal:
        text = Printf("%.*f", qMax(scale, 0), v);
        overflow = QStringLiteral("Arithmetic overflow error converting numeric to data type %1");
        break;
    case Source::Money: {
        const int decimals = style == 2 || style == 126 ? 4 : 2;
        text = Printf("%.*f", decimals, v);
        if (style == 1)
            text = Commas(text);
        overflow = QStringLiteral("Arithmetic overflow error converting money to data type %1");
        break;
    }
    default: { // float and real; an unknown source that holds a real is a float
        const double x = source == Source::Real ? double(float(v)) : v;
        if (style == 1 || style == 2) {
            char buf[64];
            std::snprintf(buf, sizeof buf, style == 1 ? "%.7e" : "%.15e", x);
            text = WideExponent(buf);
        } else if (style == 3 || style == 126 || style == 128 || style == 129) {
            return Fail(error, QStringLiteral("unsupported T-SQL construct: CONVERT style %1 of a float value").arg(style));
        } else {
            text = FloatStyle0(x); // every other style is read as 0
        }
        if (!Fits(text, length))
            return Fail(error, QStringLiteral("Arithmetic overflow error for type %1, value = %2")
                                   .arg(QLatin1String(TargetName(target)), Printf("%.*f", 6, x)));
        break;
    }
    }
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1); // a small negative value written as zero has no sign
    if (!Fits(text, length))
        return Fail(error, overflow.arg(QLatin1String(TargetName(target))));
    *out = Fit(text, target, length);
    return true;
}
} // namespace TsqlConvert
