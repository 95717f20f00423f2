/*
 * Checks the date, number and length helpers of XUtility against fixed tables. Qt Test runs a slot
 * once for each row that the slot's _data partner adds, and QFETCH reads the columns back by name,
 * so a column's name and type must agree in both. The date tests build on one another: text
 * becomes a QDateTime, a QDateTime becomes seconds counted from 1900-01-01, and those seconds
 * become an Excel serial number. Dates with a time are built in local time on both sides, so the
 * results do not depend on the machine's zone.
 */
#include "data/xutility.h"
#include "qmxtest.h"

#include <cmath>

class TestXUtilityDates : public QObject
{
    Q_OBJECT
private slots:
    void parseDateTime_data();
    void parseDateTime();
    void secondsRoundTrip_data();
    void secondsRoundTrip();
    void secondsDropFraction();
    void excelSerialDate_data();
    void excelSerialDate();
    void secondsToExcelDate_data();
    void secondsToExcelDate();
    void round_data();
    void round();
    void fuzzyEqual_data();
    void fuzzyEqual();
    void convertLength_data();
    void convertLength();
    void convertLengthRefusesUnknownCodes();
    void isValidDouble_data();
    void isValidDouble();
};

void TestXUtilityDates::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDateTime>("expected");
    const auto dt = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    };
    QTest::newRow("afternoon") << "3/7/2016 2:05:09 PM" << true << dt(2016, 3, 7, 14, 5, 9);
    QTest::newRow("morning") << "3/7/2016 2:05:09 AM" << true << dt(2016, 3, 7, 2, 5, 9);
    QTest::newRow("midnight") << "3/7/2021 12:00:00 AM" << true << dt(2021, 3, 7, 0, 0, 0);
    QTest::newRow("noon") << "3/7/2021 12:00:00 PM" << true << dt(2021, 3, 7, 12, 0, 0);
    // Hour 12 is the special case of the 12-hour clock: 12:30 AM is 00:30 and 12 PM stays 12,
    // while 2 PM becomes 14.
    QTest::newRow("half past midnight") << "3/7/2021 12:30:00 AM" << true << dt(2021, 3, 7, 0, 30, 0);
    QTest::newRow("lower case pm") << "12/31/1999 11:59:59 pm" << true << dt(1999, 12, 31, 23, 59, 59);
    QTest::newRow("leap day") << "2/29/2020 1:00:00 AM" << true << dt(2020, 2, 29, 1, 0, 0);
    // Pins the month-first order: read day-first, this text would be a valid 13 July.
    QTest::newRow("month 13") << "13/7/2021 1:00:00 AM" << false << QDateTime();
    QTest::newRow("no leap day") << "2/29/2021 1:00:00 AM" << false << QDateTime();
    QTest::newRow("no time part") << "3/7/2021" << false << QDateTime();
    // An AM/PM marker alone does not stand in for a time.
    QTest::newRow("date only and marker") << "3/7/2021 PM" << false << QDateTime();
    QTest::newRow("bad minutes") << "3/7/2021 1:61:00 AM" << false << QDateTime();
    QTest::newRow("empty") << "" << false << QDateTime();
    QTest::newRow("garbage") << "not a date at all" << false << QDateTime();
}

void TestXUtilityDates::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QDateTime, expected);
    // Starts as the opposite of the expected flag, so a call that never writes it fails the row.
    bool parsedOk = !ok;
    const QDateTime parsed = XUtility::ParseDateTime(text, &parsedOk);
    QCOMPARE(parsedOk, ok);
    // A refused text must also give an invalid QDateTime, so callers may test either the flag or
    // the value.
    QCOMPARE(parsed.isValid(), ok);
    if (ok)
        QCOMPARE(parsed, expected);
}

void TestXUtilityDates::secondsRoundTrip_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("seconds");
    const auto dt = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    };
    QTest::newRow("origin") << dt(1900, 1, 1, 0, 0, 0) << 0.0;
    QTest::newRow("30 hours") << dt(1900, 1, 2, 6, 0, 0) << 30.0 * 3600;
    QTest::newRow("day before origin") << dt(1899, 12, 31, 0, 0, 0) << -86400.0;
    // Negative seconds count back from the origin: -21600 is one day back (-86400) plus 64800,
    // which is 18:00.
    QTest::newRow("evening before origin") << dt(1899, 12, 31, 18, 0, 0) << -6.0 * 3600;
    // daysTo is negative here, but the time of day is still added forwards: 12:30:15 is 43200 +
    // 1800 + 15 = 45015.
    QTest::newRow("1850") << dt(1850, 6, 15, 12, 30, 15) << double(QDate(1900, 1, 1).daysTo(QDate(1850, 6, 15))) * 86400 + 45015;
    // 36524 is 100 * 365 plus the 24 leap days from 1904 to 1996; 1900 was not a leap year.
    QTest::newRow("2000") << dt(2000, 1, 1, 0, 0, 1) << 36524.0 * 86400 + 1;
}

void TestXUtilityDates::secondsRoundTrip()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, seconds);
    QCOMPARE(XUtility::DateTimeToSeconds(dateTime), seconds);
    // The overload for a separate date and time must agree with the QDateTime one.
    QCOMPARE(XUtility::DateAndTimeToSeconds(dateTime.date(), dateTime.time()), seconds);
    QCOMPARE(XUtility::SecondsToDateTime(seconds), dateTime);
}

void TestXUtilityDates::secondsDropFraction()
{
    const QDateTime expected(QDate(1900, 1, 2), QTime(6, 0, 0), Qt::LocalTime);
    // The fraction is cut off, not rounded: 108000.9 s would otherwise become 06:00:01.
    QCOMPARE(XUtility::SecondsToDateTime(30.0 * 3600 + 0.9), expected);
    // Before 1900 the day count is floored, so a fraction still lands on the same second.
    QCOMPARE(XUtility::SecondsToDateTime(-0.5), QDateTime(QDate(1899, 12, 31), QTime(23, 59, 59), Qt::LocalTime));
}

void TestXUtilityDates::excelSerialDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("serial");
    QTest::newRow("1899-12-31") << QDate(1899, 12, 31) << 0;
    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << 1;
    QTest::newRow("1900-02-28") << QDate(1900, 2, 28) << 59;
    // The serial jumps from 59 to 61 because 60 is taken by 29 February 1900. From here on the
    // serial is one higher than a true day count: 2000-01-01 is 36524 + 1 + 1 = 36526.
    QTest::newRow("1900-03-01") << QDate(1900, 3, 1) << 61;
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << 36526;
    QTest::newRow("2016-03-07") << QDate(2016, 3, 7) << 42436;
}

void TestXUtilityDates::excelSerialDate()
{
    QFETCH(QDate, date);
    QFETCH(int, serial);
    // Day, month and year go in as plain numbers, in that order, because a QDate cannot hold the
    // 29 February 1900 used below.
    QCOMPARE(XUtility::ToExcelSerialDate(date.day(), date.month(), date.year()), serial);
    // The fictitious leap day of the 1900 date system has its own number.
    QCOMPARE(XUtility::ToExcelSerialDate(29, 2, 1900), 60);
}

void TestXUtilityDates::secondsToExcelDate_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("serial");
    const auto dt = [](int y, int mo, int d, int h) {
        return QDateTime(QDate(y, mo, d), QTime(h, 0, 0), Qt::LocalTime);
    };
    QTest::newRow("1900-01-01") << dt(1900, 1, 1, 0) << 1.0;
    // The time of day is the fraction: 18 / 24 = 0.75 on top of serial 59.
    QTest::newRow("1900-02-28 18h") << dt(1900, 2, 28, 18) << 59.75;
    QTest::newRow("noon 1900-03-01") << dt(1900, 3, 1, 12) << 61.5;
    QTest::newRow("2000-01-01 6h") << dt(2000, 1, 1, 6) << 36526.25;
    QTest::newRow("1899-12-31") << dt(1899, 12, 31, 0) << 0.0;
}

void TestXUtilityDates::secondsToExcelDate()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, serial);
    // Goes through DateTimeToSeconds first, so when secondsRoundTrip fails too, look there before
    // blaming the Excel step.
    QCOMPARE(XUtility::SecondsToExcelDate(XUtility::DateTimeToSeconds(dateTime)), serial);
}

void TestXUtilityDates::round_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.5") << 2.5 << 0 << 3.0;
    // Halves go up towards positive infinity, not away from zero: -2.5 gives -2, and -1.25 to one
    // decimal gives -1.2.
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("1.25 one") << 1.25 << 1 << 1.3;
    QTest::newRow("-1.25 one") << -1.25 << 1 << -1.2;
    QTest::newRow("two decimals") << 3.14159 << 2 << 3.14;
    // Negative decimals round to the left of the point: 1234 is 12.34 hundreds, which becomes 12
    // hundreds.
    QTest::newRow("negative decimals") << 1234.0 << -2 << 1200.0;
}

void TestXUtilityDates::round()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // qFuzzyCompare is relative and useless near zero, hence the 1.0 added to both sides.
    QVERIFY(qFuzzyCompare(XUtility::Round(value, decimals) + 1.0, expected + 1.0));
}

void TestXUtilityDates::fuzzyEqual_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("expected");
    QTest::newRow("equal zeros") << 0.0 << 0.0 << 0.0 << true;
    QTest::newRow("against zero") << 1.0 << 0.0 << 0.5 << false;
    // The limit itself still counts as equal: the difference is 1 and 0.01 * 100 allows exactly 1.
    QTest::newRow("within") << 101.0 << 100.0 << 0.01 << true;
    QTest::newRow("outside") << 102.0 << 100.0 << 0.01 << false;
    // The tolerance scales with the second argument, so the order matters: 0.00991 * 101 allows
    // about 1.0009, but the swapped row allows only 0.991 for the same difference of 1.
    QTest::newRow("relative to b") << 100.0 << 101.0 << 0.00991 << true;
    QTest::newRow("relative to b, swapped") << 101.0 << 100.0 << 0.00991 << false;
    // The magnitude of b is what scales the tolerance; a negative allowance would reject this
    // pair.
    QTest::newRow("negative b") << -99.0 << -100.0 << 0.01 << true;
}

void TestXUtilityDates::fuzzyEqual()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, tolerance);
    QFETCH(bool, expected);
    QCOMPARE(XUtility::FuzzyEqual(a, b, tolerance), expected);
}

void TestXUtilityDates::convertLength_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // The rows define the unit codes: 0 metres, 1 kilometres, 2 feet, 3 miles.
    QTest::newRow("m to km") << 0 << 1 << 1500.0 << 1.5;
    QTest::newRow("m to ft") << 0 << 2 << 1.0 << 3.2808399;
    QTest::newRow("ft to m") << 2 << 0 << 10.0 << 3.048;
    QTest::newRow("mi to ft") << 3 << 2 << 2.0 << 10560.0;
    QTest::newRow("mi to km") << 3 << 1 << 1.0 << 1.609344;
    QTest::newRow("km to mi") << 1 << 3 << 10.0 << 6.21371192;
    // Not exactly 1, because the expected value follows a rounded factor. It lies 2e-9 below 1,
    // outside the 1e-9 tolerance, so switching to a more exact factor fails this row.
    QTest::newRow("ft to mi") << 2 << 3 << 5280.0 << 0.999999998;
    QTest::newRow("same code") << 2 << 2 << 7.0 << 7.0;
}

void TestXUtilityDates::convertLength()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, value);
    QFETCH(double, expected);
    // The conversion happens in place: value goes in as the length to convert and comes back as
    // the result.
    QVERIFY(XUtility::ConvertLength(from, to, &value));
    // The tolerance is relative for results above 1 and a flat 1e-9 below that.
    QVERIFY2(std::fabs(value - expected) < 1e-9 * std::max(1.0, std::fabs(expected)),
             qPrintable(QString::number(value, 'g', 17)));
}

void TestXUtilityDates::convertLengthRefusesUnknownCodes()
{
    double v = 12.5;
    // 4 is just past the highest code used above and -1 just below the lowest, so both ends of the
    // range are tried.
    QVERIFY(!XUtility::ConvertLength(0, 4, &v));
    QVERIFY(!XUtility::ConvertLength(-1, 0, &v));
    // A refused conversion must leave the caller's number untouched.
    QCOMPARE(v, 12.5);
}

void TestXUtilityDates::isValidDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("expected");
    QTest::newRow("plain") << "12.5" << 0.0 << 100.0 << true;
    QTest::newRow("blanks") << "  12.5  " << 0.0 << 100.0 << true;
    QTest::newRow("scientific") << "1e1" << 0.0 << 100.0 << true;
    // An unfinished number, as seen while someone is still typing, counts as invalid even though
    // one more digit would complete it.
    QTest::newRow("intermediate") << "1e" << 0.0 << 100.0 << false;
    QTest::newRow("above") << "101" << 0.0 << 100.0 << false;
    QTest::newRow("below") << "-1" << 0.0 << 100.0 << false;
    QTest::newRow("text") << "abc" << 0.0 << 100.0 << false;
    QTest::newRow("empty") << "" << 0.0 << 100.0 << false;
}

void TestXUtilityDates::isValidDouble()
{
    QFETCH(QString, text);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, expected);
    QCOMPARE(XUtility::IsValidDouble(text, min, max), expected);
}

// Q_OBJECT in a .cpp needs the generated .moc file included after the class, as on the next line;
// without it the class does not link.
QMX_TEST_MAIN_CORE(TestXUtilityDates)
#include "tst_xutilitydates.moc"
