/*
 * Converts between local date-times, seconds counted from 1900-01-01 00:00 and Excel serial dates,
 * with small helpers for rounding, comparison, length units and number input. Seconds link the
 * formats: a date-time becomes days times 86400 plus the time of day, and the reverse conversions
 * split that sum again. The count follows the wall clock, so daylight saving never shifts it.
 */
#include "data/xutility.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {
constexpr qint64 kSecondsPerDay = 86400;

// Unreadable text becomes 0. For ParseDateTime a 0 as day, month or year makes the date invalid,
// but an unreadable hour, minute or second passes as 0.
int ToInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}
} // namespace

QDateTime XUtility::ReferenceDateTime()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::LocalTime);
}

// Expects month/day/year, a time and a third part, as in "1/31/2020 12:05:00 AM". The split keeps
// empty parts, so a doubled space after the date makes the parse fail.
QDateTime XUtility::ParseDateTime(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() < 3)
        return QDateTime();
    const QStringList date = parts.at(0).split(QLatin1Char('/'));
    const QStringList time = parts.at(1).split(QLatin1Char(':'));
    if (date.size() < 3 || time.size() < 3)
        return QDateTime();

    const QDate d(ToInt(date.at(2)), ToInt(date.at(0)), ToInt(date.at(1)));
    if (!d.isValid())
        return QDateTime();

    const QString ampm = parts.at(2).toLower();
    int hour = ToInt(time.at(0));
    // 12 counts as hour 0: 12:05 AM is 00:05, and 12:05 PM becomes 00:05 until the 43200 seconds
    // below make it 12:05.
    if (hour == 12 && (ampm == QLatin1String("pm") || ampm == QLatin1String("am")))
        hour = 0;
    QTime t(hour, ToInt(time.at(1)), ToInt(time.at(2)), 0);
    if (!t.isValid())
        return QDateTime();
    if (ampm == QLatin1String("pm"))
        t = t.addSecs(43200);
    if (ok)
        *ok = true;
    return QDateTime(d, t, Qt::LocalTime);
}

double XUtility::DateTimeToSeconds(const QDateTime& dateTime)
{
    return DateAndTimeToSeconds(dateTime.date(), dateTime.time());
}

double XUtility::DateAndTimeToSeconds(const QDate& date, const QTime& time)
{
    // The day numbers and the time of day straight from the values, as
    // QDate::daysTo and QTime::secsTo from 1900-01-01 00:00 give them (0 for
    // an invalid date or time): making the local date-time asks the time
    // zone, which costs more than the rest for every value of a series.
    constexpr qint64 kReferenceDay = 2415021; // QDate(1900, 1, 1).toJulianDay()
    const qint64 days = date.isValid() ? date.toJulianDay() - kReferenceDay : 0;
    const int seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
    return double(days * kSecondsPerDay + seconds);
}

QDateTime XUtility::SecondsToDateTime(double seconds)
{
    // Rounding down keeps the rest non-negative before 1900 too: -1 gives day -1 and rest 86399,
    // which is 1899-12-31 23:59:59.
    const qint64 days = qint64(std::floor(seconds / kSecondsPerDay));
    const qint64 rest = qint64(seconds - double(days * kSecondsPerDay));
    const QDateTime ref = ReferenceDateTime();
    // Wall-clock arithmetic: the day count moves the date, the rest is the time of day.
    return QDateTime(ref.date().addDays(days), ref.time().addSecs(int(rest)), Qt::LocalTime);
}

int XUtility::ToExcelSerialDate(int day, int month, int year)
{
    if (day == 29 && month == 2 && year == 1900)
        return 60;
    const int a = year + (month - 14) / 12;
    const int c = (1461 * (a + 4800)) / 4
                + (367 * (month - 2 - 12 * ((month - 14) / 12))) / 12
                - (3 * ((a + 4900) / 100)) / 4 + day - 2447094;
    // For 1900-01-01 c is 2 and for 1900-02-28 it is 60, giving 1 and 59; 1900-03-01 keeps its 61,
    // because 60 is taken by the fictitious leap day.
    return c > 60 ? c : c - 1;
}

double XUtility::SecondsToExcelDate(double seconds)
{
    const qint64 d = qint64(std::floor(seconds / kSecondsPerDay));
    const qint64 rest = qint64(seconds - double(d * kSecondsPerDay));
    double result = double(rest) / double(kSecondsPerDay) + double(d) + 1.0;
    // Day 58 is 1900-02-28 and gives 59, day 59 is 1900-03-01 and gives 61, matching
    // ToExcelSerialDate.
    if (d >= 59)
        result += 1.0; // the fictitious 1900-02-29 of the 1900 date system
    return result;
}

double XUtility::Round(double value, int decimals)
{
    const double m = decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    // Halves go up, also below zero: with no decimals 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(m * value + 0.5) / m;
}

bool XUtility::FuzzyEqual(double a, double b, double tolerance)
{
    // Settles 0 against 0, where the division below would give NaN.
    if (a == b)
        return true;
    return std::fabs((a - b) / b) <= tolerance;
}

bool XUtility::ConvertLength(int fromCode, int toCode, double* value)
{
    static const double kFactor[4][4] = {
        // to:  m          km            ft             mi
        {1.0, 1.0 / 1000.0, 3.2808399, 0.000621371192},    // from m
        {1000.0, 1.0, 3280.8399, 0.621371192},             // from km
        {0.3048, 0.0003048, 1.0, 0.000189393939},          // from ft
        {1609.344, 1.609344, 5280.0, 1.0},                 // from mi
    };
    if (fromCode < 0 || fromCode > 3 || toCode < 0 || toCode > 3 || !value)
        return false;
    // The row is the source unit and the column the target: 2 mi in km is 2 * 1.609344 = 3.218688.
    if (fromCode != toCode)
        *value *= kFactor[fromCode][toCode];
    return true;
}

bool XUtility::IsValidDouble(const QString& text, double minimum, double maximum)
{
    QDoubleValidator validator(minimum, maximum, 99);
    validator.setNotation(QDoubleValidator::ScientificNotation);
    validator.setLocale(QLocale());
    QString input = text.simplified();
    int pos = 0;
    return validator.validate(input, pos) == QValidator::Acceptable;
}
