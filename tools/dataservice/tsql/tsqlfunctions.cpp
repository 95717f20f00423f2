#include "tsqlfunctions.h"

#include "tsqlconvert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

QString ValueText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), utf8.size());
}

// Digits at s[i..i+count) as a number; -1 when any is not a digit.
int Digits(const QString& s, int i, int count)
{
    if (i + count > s.size())
        return -1;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const ushort c = s.at(i + k).unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Reads 1..max digits starting at i; advances i.
bool ReadNumber(const QString& s, int& i, int maxDigits, int* out)
{
    int v = 0, k = 0;
    while (i < s.size() && k < maxDigits && s.at(i).isDigit()) {
        v = v * 10 + (s.at(i).unicode() - '0');
        ++i;
        ++k;
    }
    if (k == 0)
        return false;
    *out = v;
    return true;
}

bool ValidDate(const TsqlDateTime& dt)
{
    return dt.year >= 1 && dt.year <= 9999 && QDate::isValid(dt.year, dt.month, dt.day);
}

bool ValidTime(const TsqlDateTime& dt)
{
    return dt.hour >= 0 && dt.hour < 24 && dt.minute >= 0 && dt.minute < 60 && dt.second >= 0 && dt.second < 60
        && dt.msec >= 0 && dt.msec < 1000;
}

// "h:mm[:ss[.fff]][ ]AM|PM" from i to the end.
bool ParseTime(const QString& s, int i, TsqlDateTime* dt)
{
    int h = 0, m = 0, sec = 0, ms = 0;
    if (!ReadNumber(s, i, 2, &h) || i >= s.size() || s.at(i) != QLatin1Char(':'))
        return false;
    ++i;
    if (!ReadNumber(s, i, 2, &m))
        return false;
    if (i < s.size() && s.at(i) == QLatin1Char(':')) {
        ++i;
        if (!ReadNumber(s, i, 2, &sec))
            return false;
        if (i < s.size() && s.at(i) == QLatin1Char('.')) {
            ++i;
            int digits = 0;
            int frac = 0;
            while (i < s.size() && s.at(i).isDigit()) {
                if (digits < 3)
                    frac = frac * 10 + (s.at(i).unicode() - '0');
                ++digits;
                ++i;
            }
            if (digits == 0)
                return false;
            for (int k = digits; k < 3; ++k)
                frac *= 10;
            ms = frac;
        }
    }
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    if (i < s.size()) {
        const QString ap = s.mid(i).toUpper();
        if (ap != QLatin1String("AM") && ap != QLatin1String("PM"))
            return false;
        if (h < 1 || h > 12)
            return false;
        if (ap == QLatin1String("AM"))
            h = h == 12 ? 0 : h;
        else
            h = h == 12 ? 12 : h + 12;
    }
    dt->hour = h;
    dt->minute = m;
    dt->second = sec;
    dt->msec = ms;
    dt->hasTime = true;
    return ValidTime(*dt);
}

QString Pad2(int v)
{
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

QString Pad(int v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

qint64 JulianMsecs(const TsqlDateTime& dt)
{
    return QDate(dt.year, dt.month, dt.day).toJulianDay() * 86400000LL
        + ((dt.hour * 60 + dt.minute) * 60 + dt.second) * 1000LL + dt.msec;
}

TsqlDateTime FromJulianMsecs(qint64 ms)
{
    qint64 day = ms / 86400000LL;
    qint64 rest = ms % 86400000LL;
    if (rest < 0) {
        rest += 86400000LL;
        --day;
    }
    const QDate d = QDate::fromJulianDay(day);
    TsqlDateTime dt;
    dt.year = d.year();
    dt.month = d.month();
    dt.day = d.day();
    dt.hour = int(rest / 3600000LL);
    dt.minute = int(rest / 60000LL % 60);
    dt.second = int(rest / 1000LL % 60);
    dt.msec = int(rest % 1000LL);
    dt.hasTime = true;
    return dt;
}

// Date-part names as T-SQL spells them, reduced to one canonical name.
QString CanonicalPart(const QString& part)
{
    const QString p = part.toLower();
    if (p == QLatin1String("year") || p == QLatin1String("yy") || p == QLatin1String("yyyy"))
        return QStringLiteral("year");
    if (p == QLatin1String("quarter") || p == QLatin1String("qq") || p == QLatin1String("q"))
        return QStringLiteral("quarter");
    if (p == QLatin1String("month") || p == QLatin1String("mm") || p == QLatin1String("m"))
        return QStringLiteral("month");
    if (p == QLatin1String("dayofyear") || p == QLatin1String("dy") || p == QLatin1String("y"))
        return QStringLiteral("dayofyear");
    if (p == QLatin1String("day") || p == QLatin1String("dd") || p == QLatin1String("d"))
        return QStringLiteral("day");
    if (p == QLatin1String("week") || p == QLatin1String("wk") || p == QLatin1String("ww"))
        return QStringLiteral("week");
    if (p == QLatin1String("weekday") || p == QLatin1String("dw") || p == QLatin1String("w"))
        return QStringLiteral("weekday");
    if (p == QLatin1String("hour") || p == QLatin1String("hh"))
        return QStringLiteral("hour");
    if (p == QLatin1String("minute") || p == QLatin1String("mi") || p == QLatin1String("n"))
        return QStringLiteral("minute");
    if (p == QLatin1String("second") || p == QLatin1String("ss") || p == QLatin1String("s"))
        return QStringLiteral("second");
    if (p == QLatin1String("millisecond") || p == QLatin1String("ms"))
        return QStringLiteral("millisecond");
    return QString();
}

// A value read as a date-time: text in any accepted form, or a number of days
// since 1900-01-01 as T-SQL reads numbers.
bool ValueDateTime(sqlite3_value* v, TsqlDateTime* dt, int style = 0)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_TEXT)
        return TsqlFunctions::ParseDateTime(ValueText(v), dt, style);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double days = sqlite3_value_double(v);
        const qint64 base = QDate(1900, 1, 1).toJulianDay() * 86400000LL;
        *dt = FromJulianMsecs(base + qint64(std::llround(days * 86400000.0)));
        return ValidDate(*dt);
    }
    return false;
}

// ---------------------------------------------------------------- functions

// T-SQL "+": text + text concatenates, numbers add, text meeting a number is
// read as a number or the statement fails, as SQL Server does.
void FnAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (ta == SQLITE_BLOB || tb == SQLITE_BLOB) {
        ResultError(ctx, QStringLiteral("operator + does not apply to binary data"));
        return;
    }
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        const int na = sqlite3_value_bytes(argv[0]);
        const int nb = sqlite3_value_bytes(argv[1]);
        QByteArray joined;
        joined.reserve(na + nb);
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), na);
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), nb);
        sqlite3_result_text(ctx, joined.constData(), joined.size(), SQLITE_TRANSIENT);
        return;
    }
    bool intA = ta == SQLITE_INTEGER, intB = tb == SQLITE_INTEGER;
    qint64 ia = 0, ib = 0;
    double da = 0, db = 0;
    if (ta == SQLITE_TEXT || tb == SQLITE_TEXT) {
        // The text converts to the other side's type: an int reads "" as 0
        // and refuses "1.5", a float reads both.
        sqlite3_value* textArg = ta == SQLITE_TEXT ? argv[0] : argv[1];
        sqlite3_value* numberArg = ta == SQLITE_TEXT ? argv[1] : argv[0];
        const bool otherInt = ta == SQLITE_TEXT ? intB : intA;
        const qint64 other = sqlite3_value_int64(numberArg);
        const TsqlConvert::Number target = !otherInt ? TsqlConvert::Number::Float
            : (other >= INT32_MIN && other <= INT32_MAX ? TsqlConvert::Number::Int : TsqlConvert::Number::BigInt);
        TsqlConvert::NumberValue n;
        QString error;
        if (!TsqlConvert::ParseNumber(ValueText(textArg), target, &n, &error)) {
            ResultError(ctx, error);
            return;
        }
        if (ta == SQLITE_TEXT) {
            intA = n.isInteger;
            ia = n.i;
            da = n.d;
            ib = sqlite3_value_int64(argv[1]);
            db = sqlite3_value_double(argv[1]);
        } else {
            intB = n.isInteger;
            ib = n.i;
            db = n.d;
            ia = sqlite3_value_int64(argv[0]);
            da = sqlite3_value_double(argv[0]);
        }
    } else {
        ia = sqlite3_value_int64(argv[0]);
        ib = sqlite3_value_int64(argv[1]);
        da = sqlite3_value_double(argv[0]);
        db = sqlite3_value_double(argv[1]);
    }
    if (intA && intB) {
        qint64 r = 0;
        if (__builtin_add_overflow(ia, ib, &r)) {
            ResultError(ctx, QStringLiteral("Arithmetic overflow"));
            return;
        }
        sqlite3_result_int64(ctx, r);
    } else {
        sqlite3_result_double(ctx, da + db);
    }
}

// "yyyy-MM-dd HH:mm:ss" of a valid date and time, as ToStored writes it.
bool IsStoredForm(const unsigned char* text, int bytes)
{
    static const char shape[] = "0000-00-00 00:00:00";
    if (!text || bytes != 19)
        return false;
    int v[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0, field = 0; i < 19; ++i) {
        if (shape[i] == '0') {
            if (text[i] < '0' || text[i] > '9')
                return false;
            v[field] = v[field] * 10 + (text[i] - '0');
        } else if (text[i] != shape[i]) {
            return false;
        } else {
            ++field;
        }
    }
    TsqlDateTime dt;
    dt.year = v[0];
    dt.month = v[1];
    dt.day = v[2];
    dt.hour = v[3];
    dt.minute = v[4];
    dt.second = v[5];
    dt.msec = 0;
    return ValidDate(dt) && ValidTime(dt);
}

// Comparison key of a value next to a date literal: date-like text in its
// stored form, anything else unchanged.
void FnDateKey(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // Stored dates are already in that form, and every row of a
        // date-bounded query asks: such a value is its own key.
        if (IsStoredForm(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])))
            return sqlite3_result_value(ctx, argv[0]);
        TsqlDateTime dt;
        if (TsqlFunctions::ParseDateTime(ValueText(argv[0]), &dt)) {
            ResultText(ctx, TsqlFunctions::ToStored(dt));
            return;
        }
    }
    sqlite3_result_value(ctx, argv[0]);
}

// qmx_to_int(value[, kind]): CAST to int, or with kind 1 to bit, 2 to bigint.
void FnToInt(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int kind = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const bool bit = kind == 1;
    const TsqlConvert::Number target = bit ? TsqlConvert::Number::Bit
                                           : (kind == 2 ? TsqlConvert::Number::BigInt : TsqlConvert::Number::Int);
    const double limit = kind == 0 ? 2147483648.0 : 9223372036854775808.0;
    const auto overflow = [&] {
        ResultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data type %1")
                             .arg(QLatin1String(kind == 2 ? "bigint" : "int")));
    };
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(argv[0]);
        if (!bit && (double(v) >= limit || double(v) < -limit))
            return overflow();
        sqlite3_result_int64(ctx, bit ? (v != 0) : v);
        return;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(argv[0]);
        if (bit)
            sqlite3_result_int(ctx, v != 0);
        else if (!(std::trunc(v) < limit && std::trunc(v) >= -limit))
            overflow();
        else
            sqlite3_result_int64(ctx, qint64(std::trunc(v)));
        return;
    }
    case SQLITE_TEXT: {
        TsqlConvert::NumberValue n;
        QString error;
        if (!TsqlConvert::ParseNumber(ValueText(argv[0]), target, &n, &error)) {
            ResultError(ctx, error);
            return;
        }
        sqlite3_result_int64(ctx, n.i);
        return;
    }
    default:
        ResultError(ctx, QStringLiteral("binary data cannot be converted to int"));
    }
}

// qmx_to_real(value[, scale[, money]]): to float, or with a scale to decimal
// (or money) rounded to it.
void FnToReal(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int scale = argc > 1 ? sqlite3_value_int(argv[1]) : -1;
    const bool money = argc > 2 && sqlite3_value_int(argv[2]) != 0;
    double v = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        v = sqlite3_value_double(argv[0]);
        break;
    case SQLITE_TEXT: {
        TsqlConvert::NumberValue n;
        QString error;
        const TsqlConvert::Number target = scale < 0 ? TsqlConvert::Number::Float
                                                     : (money ? TsqlConvert::Number::Money : TsqlConvert::Number::Decimal);
        if (!TsqlConvert::ParseNumber(ValueText(argv[0]), target, &n, &error)) {
            ResultError(ctx, error);
            return;
        }
        v = n.d;
        break;
    }
    default:
        ResultError(ctx, QStringLiteral("binary data cannot be converted to a number"));
        return;
    }
    if (scale >= 0) {
        const double f = std::pow(10.0, scale);
        v = std::round(v * f) / f; // decimal(p, s) rounds half away from zero
    }
    sqlite3_result_double(ctx, v);
}

// qmx_to_text(value, length, style[, source, scale, target]): CAST/CONVERT
// to a character type. The source (TsqlConvert::Source) is what the
// translation knew of the value's type; without it the value's own storage
// class decides (an integer is an int, a real a float).
void FnToText(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int length = sqlite3_value_int(argv[1]);
    const int style = sqlite3_value_type(argv[2]) == SQLITE_NULL ? -1 : sqlite3_value_int(argv[2]);
    const auto source = argc > 3 ? TsqlConvert::Source(sqlite3_value_int(argv[3])) : TsqlConvert::Source::Unknown;
    const int scale = argc > 4 ? sqlite3_value_int(argv[4]) : 0;
    const auto target = argc > 5 ? TsqlConvert::Target(sqlite3_value_int(argv[5])) : TsqlConvert::Target::Varchar;
    QString out;
    QString error;
    bool ok = true;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(argv[0]);
        if (source == TsqlConvert::Source::Unknown || source == TsqlConvert::Source::Int
            || source == TsqlConvert::Source::BigInt)
            ok = TsqlConvert::IntegerText(v, source, target, length, &out, &error);
        else
            ok = TsqlConvert::RealText(double(v), source, scale, style, target, length, &out, &error);
        break;
    }
    case SQLITE_FLOAT: {
        const bool integral = source == TsqlConvert::Source::Int || source == TsqlConvert::Source::BigInt;
        ok = TsqlConvert::RealText(sqlite3_value_double(argv[0]), integral ? TsqlConvert::Source::Float : source, scale,
                                   style, target, length, &out, &error);
        break;
    }
    case SQLITE_TEXT: {
        out = ValueText(argv[0]);
        TsqlDateTime dt;
        // A stored date-time converts as the date-time it is; with an explicit
        // style a stored date does too.
        const bool isDateTime = TsqlFunctions::ParseStoredDateTime(out, &dt)
            || (style >= 0 && out.size() == 10 && TsqlFunctions::ParseDateTime(out, &dt) && !dt.hasTime);
        if (isDateTime) {
            bool known = false;
            const QString formatted = TsqlFunctions::ToStyleText(dt, style < 0 ? 0 : style, &known);
            if (!known) {
                ResultError(ctx, QStringLiteral("unsupported CONVERT style %1").arg(style));
                return;
            }
            out = formatted;
        }
        out = TsqlConvert::Fit(out, target, length);
        break;
    }
    default:
        out = TsqlConvert::Fit(QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_value_blob(argv[0])),
                                                              sqlite3_value_bytes(argv[0]))),
                               target, length);
    }
    if (!ok) {
        ResultError(ctx, error);
        return;
    }
    ResultText(ctx, out);
}

void DateResult(sqlite3_context* ctx, sqlite3_value* v, int style, bool dateOnly)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    TsqlDateTime dt;
    if (sqlite3_value_type(v) == SQLITE_TEXT && ValueText(v).trimmed().isEmpty()) {
        dt.year = 1900; // "" is the first day of the date-time range
        dt.month = dt.day = 1;
    } else if (!ValueDateTime(v, &dt, style)) {
        ResultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string '%1'")
                             .arg(ValueText(v)));
        return;
    }
    ResultText(ctx, dateOnly ? TsqlFunctions::ToStoredDate(dt) : TsqlFunctions::ToStored(dt));
}

void FnToDateTime(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    DateResult(ctx, argv[0], argc > 1 ? sqlite3_value_int(argv[1]) : 0, false);
}

void FnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    DateResult(ctx, argv[0], argc > 1 ? sqlite3_value_int(argv[1]) : 0, true);
}

void FnGetDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Q_UNUSED(argv);
    const bool utc = sqlite3_user_data(ctx) != nullptr;
    const QDateTime now = utc ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTime();
    TsqlDateTime dt;
    dt.year = now.date().year();
    dt.month = now.date().month();
    dt.day = now.date().day();
    dt.hour = now.time().hour();
    dt.minute = now.time().minute();
    dt.second = now.time().second();
    dt.msec = now.time().msec();
    dt.hasTime = true;
    ResultText(ctx, TsqlFunctions::ToStored(dt));
}

void FnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString part = CanonicalPart(ValueText(argv[0]));
    const qint64 n = qint64(std::trunc(sqlite3_value_double(argv[1])));
    TsqlDateTime dt;
    if (!ValueDateTime(argv[2], &dt)) {
        ResultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string"));
        return;
    }
    // Only a stored date ("yyyy-MM-dd", a date column) stays a date; text in
    // other forms is read as a date-time, as the server reads literals.
    const bool dateOnly = sqlite3_value_type(argv[2]) == SQLITE_TEXT && sqlite3_value_bytes(argv[2]) == 10
        && !dt.hasTime && ValueText(argv[2]).at(4) == QLatin1Char('-');
    QDate d(dt.year, dt.month, dt.day);
    qint64 addMs = 0;
    if (part == QLatin1String("year"))
        d = d.addYears(int(n));
    else if (part == QLatin1String("quarter"))
        d = d.addMonths(int(n * 3));
    else if (part == QLatin1String("month"))
        d = d.addMonths(int(n));
    else if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday"))
        d = d.addDays(n);
    else if (part == QLatin1String("week"))
        d = d.addDays(n * 7);
    else if (part == QLatin1String("hour"))
        addMs = n * 3600000LL;
    else if (part == QLatin1String("minute"))
        addMs = n * 60000LL;
    else if (part == QLatin1String("second"))
        addMs = n * 1000LL;
    else if (part == QLatin1String("millisecond"))
        addMs = n;
    else {
        ResultError(ctx, QStringLiteral("unsupported date part"));
        return;
    }
    dt.year = d.year();
    dt.month = d.month();
    dt.day = d.day();
    if (addMs != 0)
        dt = FromJulianMsecs(JulianMsecs(dt) + addMs);
    if (!ValidDate(dt)) {
        ResultError(ctx, QStringLiteral("Adding a value to a 'datetime' column caused an overflow"));
        return;
    }
    ResultText(ctx, dateOnly && addMs == 0 ? TsqlFunctions::ToStoredDate(dt) : TsqlFunctions::ToStored(dt));
}

qint64 WeekIndex(const QDate& d)
{
    // Weeks start on Sunday (SET DATEFIRST 7, the us_english default).
    const qint64 jd = d.toJulianDay(); // Monday has jd % 7 == 0
    return qint64(std::floor((jd + 1) / 7.0));
}

void FnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString part = CanonicalPart(ValueText(argv[0]));
    TsqlDateTime a, b;
    if (!ValueDateTime(argv[1], &a) || !ValueDateTime(argv[2], &b)) {
        ResultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string"));
        return;
    }
    const QDate da(a.year, a.month, a.day), db(b.year, b.month, b.day);
    const qint64 ma = JulianMsecs(a), mb = JulianMsecs(b);
    auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
    qint64 r = 0;
    if (part == QLatin1String("year"))
        r = b.year - a.year;
    else if (part == QLatin1String("quarter"))
        r = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
    else if (part == QLatin1String("month"))
        r = (b.year * 12 + b.month) - (a.year * 12 + a.month);
    else if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday"))
        r = da.daysTo(db);
    else if (part == QLatin1String("week"))
        r = WeekIndex(db) - WeekIndex(da);
    else if (part == QLatin1String("hour"))
        r = floorDiv(mb, 3600000LL) - floorDiv(ma, 3600000LL);
    else if (part == QLatin1String("minute"))
        r = floorDiv(mb, 60000LL) - floorDiv(ma, 60000LL);
    else if (part == QLatin1String("second"))
        r = floorDiv(mb, 1000LL) - floorDiv(ma, 1000LL);
    else if (part == QLatin1String("millisecond"))
        r = mb - ma;
    else {
        ResultError(ctx, QStringLiteral("unsupported date part"));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString part = CanonicalPart(ValueText(argv[0]));
    TsqlDateTime dt;
    if (!ValueDateTime(argv[1], &dt)) {
        ResultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string"));
        return;
    }
    const QDate d(dt.year, dt.month, dt.day);
    qint64 r = 0;
    if (part == QLatin1String("year"))
        r = dt.year;
    else if (part == QLatin1String("quarter"))
        r = (dt.month - 1) / 3 + 1;
    else if (part == QLatin1String("month"))
        r = dt.month;
    else if (part == QLatin1String("dayofyear"))
        r = d.dayOfYear();
    else if (part == QLatin1String("day"))
        r = dt.day;
    else if (part == QLatin1String("week"))
        r = WeekIndex(d) - WeekIndex(QDate(dt.year, 1, 1)) + 1;
    else if (part == QLatin1String("weekday"))
        r = d.dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    else if (part == QLatin1String("hour"))
        r = dt.hour;
    else if (part == QLatin1String("minute"))
        r = dt.minute;
    else if (part == QLatin1String("second"))
        r = dt.second;
    else if (part == QLatin1String("millisecond"))
        r = dt.msec;
    else {
        ResultError(ctx, QStringLiteral("unsupported date part"));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

bool AnyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

void FnUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = ValueText(argv[0]);
    ResultText(ctx, sqlite3_user_data(ctx) ? s.toUpper() : s.toLower());
}

void FnSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = ValueText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (length < 0)
        return ResultError(ctx, QStringLiteral("Invalid length parameter passed to the substring function"));
    // Characters start .. start + length - 1, clipped to 1 .. size.
    const qint64 from = qMax<qint64>(start, 1);
    const qint64 to = qMin<qint64>(start + length - 1, s.size());
    ResultText(ctx, to < from ? QString() : s.mid(int(from - 1), int(to - from + 1)));
}

void FnLeftRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString s = ValueText(argv[0]);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return ResultError(ctx, QStringLiteral("Invalid length parameter passed to the left or right function"));
    ResultText(ctx, sqlite3_user_data(ctx) ? s.right(int(qMin<qint64>(n, s.size())))
                                           : s.left(int(qMin<qint64>(n, s.size()))));
}

// REPLACE and CHARINDEX compare as the server's case-insensitive collation does.
void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString s = ValueText(argv[0]);
    const QString from = ValueText(argv[1]);
    if (!from.isEmpty())
        s.replace(from, ValueText(argv[2]), Qt::CaseInsensitive);
    ResultText(ctx, s);
}

void FnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString needle = ValueText(argv[0]);
    const QString hay = ValueText(argv[1]);
    const int start = argc > 2 ? qMax(1, sqlite3_value_int(argv[2])) : 1;
    if (needle.isEmpty())
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, hay.indexOf(needle, start - 1, Qt::CaseInsensitive) + 1);
}

void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_FLOAT: // an implicit conversion writes a float in style 0
            out += TsqlConvert::FloatStyle0(sqlite3_value_double(argv[i]));
            break;
        default:
            out += ValueText(argv[i]);
        }
    }
    ResultText(ctx, out);
}

// The collation of text in the translated SQL ("qmx_text"): letter case and
// trailing blanks do not count, as in SQL Server's default collation, where
// the shorter text is padded with blanks before comparing. ASCII folds here;
// other letters fold through Qt.
int CompareText(void*, int na, const void* a, int nb, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    while (na > 0 && x[na - 1] == ' ')
        --na;
    while (nb > 0 && y[nb - 1] == ' ')
        --nb;
    const int n = qMin(na, nb);
    for (int i = 0; i < n; ++i) {
        unsigned cx = x[i], cy = y[i];
        if (cx >= 0x80 || cy >= 0x80) {
            const int c = QString::fromUtf8(reinterpret_cast<const char*>(x + i), na - i)
                              .compare(QString::fromUtf8(reinterpret_cast<const char*>(y + i), nb - i), Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (cx >= 'A' && cx <= 'Z')
            cx += 'a' - 'A';
        if (cy >= 'A' && cy <= 'Z')
            cy += 'a' - 'A';
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// AVG of whole numbers is a whole number in T-SQL (truncated); of others a real.
struct AvgState
{
    double realSum;
    qint64 intSum;
    qint64 count;
    int allIntegers; // 1 until a non-integer arrives
    int started;
};

void AvgStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* st = static_cast<AvgState*>(sqlite3_aggregate_context(ctx, sizeof(AvgState)));
    if (!st)
        return sqlite3_result_error_nomem(ctx);
    if (!st->started) {
        st->started = 1;
        st->allIntegers = 1;
    }
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_INTEGER) {
        st->intSum += sqlite3_value_int64(argv[0]);
    } else {
        st->allIntegers = 0;
    }
    st->realSum += sqlite3_value_double(argv[0]);
    ++st->count;
}

void AvgFinal(sqlite3_context* ctx)
{
    auto* st = static_cast<AvgState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || st->count == 0)
        return sqlite3_result_null(ctx);
    if (st->allIntegers)
        sqlite3_result_int64(ctx, st->intSum / st->count);
    else
        sqlite3_result_double(ctx, st->realSum / double(st->count));
}

} // namespace

bool TsqlFunctions::ParseStoredDateTime(const QString& s, TsqlDateTime* dt)
{
    const int n = s.size();
    if (n < 19 || n > 27)
        return false;
    const QChar* c = s.constData();
    if (c[4] != QLatin1Char('-') || c[7] != QLatin1Char('-') || (c[10] != QLatin1Char(' ') && c[10] != QLatin1Char('T'))
        || c[13] != QLatin1Char(':') || c[16] != QLatin1Char(':'))
        return false;
    dt->year = Digits(s, 0, 4);
    dt->month = Digits(s, 5, 2);
    dt->day = Digits(s, 8, 2);
    dt->hour = Digits(s, 11, 2);
    dt->minute = Digits(s, 14, 2);
    dt->second = Digits(s, 17, 2);
    dt->msec = 0;
    dt->hasTime = true;
    if (dt->year < 0 || dt->month < 0 || dt->day < 0 || dt->hour < 0 || dt->minute < 0 || dt->second < 0)
        return false;
    if (n > 19) {
        if (c[19] != QLatin1Char('.') || n == 20)
            return false;
        int frac = 0, digits = 0;
        for (int i = 20; i < n; ++i) {
            if (!c[i].isDigit())
                return false;
            if (digits < 3)
                frac = frac * 10 + (c[i].unicode() - '0');
            ++digits;
        }
        for (int k = digits; k < 3; ++k)
            frac *= 10;
        dt->msec = frac;
    }
    return ValidDate(*dt) && ValidTime(*dt);
}

bool TsqlFunctions::ParseDateTime(const QString& text, TsqlDateTime* out, int style)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    if (ParseStoredDateTime(s, out))
        return true;
    TsqlDateTime dt;
    int i = 0;
    int a = 0, b = 0, c = 0;
    const int firstLen = [&] {
        int k = 0;
        while (k < s.size() && s.at(k).isDigit())
            ++k;
        return k;
    }();
    if (firstLen == 8 && (s.size() == 8 || s.at(8) == QLatin1Char(' '))) { // yyyymmdd
        dt.year = Digits(s, 0, 4);
        dt.month = Digits(s, 4, 2);
        dt.day = Digits(s, 6, 2);
        i = 8;
    } else if (firstLen == 4) { // yyyy-M-d, yyyy/M/d, yyyy.M.d
        ReadNumber(s, i, 4, &a);
        if (i >= s.size())
            return false;
        const QChar sep = s.at(i);
        if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
            return false;
        ++i;
        if (!ReadNumber(s, i, 2, &b) || i >= s.size() || s.at(i) != sep)
            return false;
        ++i;
        if (!ReadNumber(s, i, 2, &c))
            return false;
        dt.year = a;
        dt.month = b;
        dt.day = c;
    } else if (firstLen == 1 || firstLen == 2) { // M/d/yyyy (or d/M/yyyy with the British styles)
        ReadNumber(s, i, 2, &a);
        if (i >= s.size())
            return false;
        const QChar sep = s.at(i);
        if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
            return false;
        ++i;
        if (!ReadNumber(s, i, 2, &b) || i >= s.size() || s.at(i) != sep)
            return false;
        ++i;
        const int yStart = i;
        if (!ReadNumber(s, i, 4, &c))
            return false;
        const int yLen = i - yStart;
        if (yLen == 2)
            c += c < 50 ? 2000 : 1900; // two-digit year cutoff 2049
        else if (yLen != 4)
            return false;
        const bool dayFirst = style == 3 || style == 103 || style == 4 || style == 104 || style == 5 || style == 105;
        dt.year = c;
        dt.month = dayFirst ? b : a;
        dt.day = dayFirst ? a : b;
    } else {
        return false;
    }
    if (dt.year < 0 || dt.month < 0 || dt.day < 0 || !ValidDate(dt))
        return false;
    if (i < s.size()) {
        if (s.at(i) != QLatin1Char(' ') && s.at(i) != QLatin1Char('T'))
            return false;
        while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('T')))
            ++i;
        if (!ParseTime(s, i, &dt))
            return false;
    }
    *out = dt;
    return true;
}

QString TsqlFunctions::ToStored(const TsqlDateTime& dt)
{
    char buf[32];
    if (dt.msec)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", dt.year, dt.month, dt.day, dt.hour,
                      dt.minute, dt.second, dt.msec);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                      dt.second);
    return QString::fromLatin1(buf);
}

QString TsqlFunctions::ToStoredDate(const TsqlDateTime& dt)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", dt.year, dt.month, dt.day);
    return QString::fromLatin1(buf);
}

QString TsqlFunctions::ToServiceText(const TsqlDateTime& dt)
{
    char buf[40];
    const int h12 = dt.hour % 12 == 0 ? 12 : dt.hour % 12;
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", dt.month, dt.day, dt.year, h12, dt.minute, dt.second,
                  dt.hour < 12 ? "AM" : "PM");
    return QString::fromLatin1(buf);
}

bool TsqlFunctions::IsKnownTextStyle(int style)
{
    static const int styles[] = {0, 100, 1, 101, 2, 102, 3, 103, 4, 104, 5, 105, 8, 108, 10, 110,
                                 11, 111, 12, 112, 20, 120, 21, 121, 23, 126};
    for (int s : styles)
        if (s == style)
            return true;
    return false;
}

bool TsqlFunctions::IsKnownParseStyle(int style)
{
    static const int styles[] = {0, 100, 1, 101, 3, 103, 4, 104, 5, 105, 10, 110, 11, 111, 12, 112,
                                 20, 120, 21, 121, 23, 126};
    for (int s : styles)
        if (s == style)
            return true;
    return false;
}

QString TsqlFunctions::ToStyleText(const TsqlDateTime& dt, int style, bool* ok)
{
    *ok = true;
    const QString yyyy = Pad(dt.year, 4), yy = Pad(dt.year % 100, 2), mm = Pad2(dt.month), dd = Pad2(dt.day);
    const QString time = Pad2(dt.hour) + QLatin1Char(':') + Pad2(dt.minute) + QLatin1Char(':') + Pad2(dt.second);
    switch (style) {
    case 0:
    case 100: {
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int h12 = dt.hour % 12 == 0 ? 12 : dt.hour % 12;
        return QLatin1String(months[dt.month - 1]) + QLatin1Char(' ')
            + QString::number(dt.day).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(' ') + yyyy + QLatin1Char(' ')
            + QString::number(h12).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(':') + Pad2(dt.minute)
            + QLatin1String(dt.hour < 12 ? "AM" : "PM");
    }
    case 1: return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yy;
    case 101: return mm + QLatin1Char('/') + dd + QLatin1Char('/') + yyyy;
    case 2: return yy + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    case 102: return yyyy + QLatin1Char('.') + mm + QLatin1Char('.') + dd;
    case 3: return dd + QLatin1Char('/') + mm + QLatin1Char('/') + yy;
    case 103: return dd + QLatin1Char('/') + mm + QLatin1Char('/') + yyyy;
    case 4: return dd + QLatin1Char('.') + mm + QLatin1Char('.') + yy;
    case 104: return dd + QLatin1Char('.') + mm + QLatin1Char('.') + yyyy;
    case 5: return dd + QLatin1Char('-') + mm + QLatin1Char('-') + yy;
    case 105: return dd + QLatin1Char('-') + mm + QLatin1Char('-') + yyyy;
    case 8:
    case 108: return time;
    case 10: return mm + QLatin1Char('-') + dd + QLatin1Char('-') + yy;
    case 110: return mm + QLatin1Char('-') + dd + QLatin1Char('-') + yyyy;
    case 11: return yy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    case 111: return yyyy + QLatin1Char('/') + mm + QLatin1Char('/') + dd;
    case 12: return yy + mm + dd;
    case 112: return yyyy + mm + dd;
    case 20:
    case 120: return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + time;
    case 21:
    case 121:
        return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char(' ') + time + QLatin1Char('.')
            + Pad(dt.msec, 3);
    case 23: return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd;
    case 126:
        return yyyy + QLatin1Char('-') + mm + QLatin1Char('-') + dd + QLatin1Char('T') + time
            + (dt.msec ? QLatin1Char('.') + Pad(dt.msec, 3) : QString());
    default:
        *ok = false;
        return QString();
    }
}

void TsqlFunctions::AppendReal(QString& out, double v)
{
    // Rows carry thousands of reals: the usual range is written in place,
    // the shortest digits that read back as v in fixed notation, as
    // QString::number gives them for FormatReal.
    const double a = std::fabs(v);
    if (a >= 1e-5 && a < 1e15) {
        char digits[64];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed);
        if (written.ec == std::errc()) {
            out += QLatin1String(digits, int(written.ptr - digits));
            return;
        }
    }
    out += FormatReal(v);
}

QString TsqlFunctions::FormatReal(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return QString();
    const double a = std::fabs(v);
    if (a == 0.0)
        return QStringLiteral("0");
    if (a >= 1e-5 && a < 1e15)
        return QString::number(v, 'f', QLocale::FloatingPointShortest);
    return QString::number(v, 'E', QLocale::FloatingPointShortest);
}

bool TsqlFunctions::Register(sqlite3* db)
{
    struct Def
    {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        void* user;
        bool deterministic;
    };
    static int flagOn = 1;
    const Def defs[] = {
        {"qmx_add", 2, FnAdd, nullptr, true},
        {"qmx_datekey", 1, FnDateKey, nullptr, true},
        {"qmx_to_int", 1, FnToInt, nullptr, true},
        {"qmx_to_int", 2, FnToInt, nullptr, true},
        {"qmx_to_real", 1, FnToReal, nullptr, true},
        {"qmx_to_real", 2, FnToReal, nullptr, true},
        {"qmx_to_real", 3, FnToReal, nullptr, true},
        {"qmx_to_text", 3, FnToText, nullptr, true},
        {"qmx_to_text", 6, FnToText, nullptr, true},
        {"qmx_to_datetime", 1, FnToDateTime, nullptr, true},
        {"qmx_to_datetime", 2, FnToDateTime, nullptr, true},
        {"qmx_to_date", 1, FnToDate, nullptr, true},
        {"qmx_to_date", 2, FnToDate, nullptr, true},
        {"qmx_getdate", 0, FnGetDate, nullptr, false},
        {"qmx_getutcdate", 0, FnGetDate, &flagOn, false},
        {"qmx_dateadd", 3, FnDateAdd, nullptr, true},
        {"qmx_datediff", 3, FnDateDiff, nullptr, true},
        {"qmx_datepart", 2, FnDatePart, nullptr, true},
        {"qmx_upper", 1, FnUpper, &flagOn, true},
        {"qmx_lower", 1, FnUpper, nullptr, true},
        {"qmx_substring", 3, FnSubstring, nullptr, true},
        {"qmx_left", 2, FnLeftRight, nullptr, true},
        {"qmx_right", 2, FnLeftRight, &flagOn, true},
        {"qmx_replace", 3, FnReplace, nullptr, true},
        {"qmx_charindex", 2, FnCharIndex, nullptr, true},
        {"qmx_charindex", 3, FnCharIndex, nullptr, true},
        {"qmx_concat", -1, FnConcat, nullptr, true},
    };
    for (const Def& d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(db, d.name, d.args, flags, d.user, d.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    if (sqlite3_create_collation_v2(db, "qmx_text", SQLITE_UTF8, nullptr, CompareText, nullptr) != SQLITE_OK)
        return false;
    return sqlite3_create_function_v2(db, "qmx_avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      AvgStep, AvgFinal, nullptr)
        == SQLITE_OK;
}
