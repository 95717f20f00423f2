// The animation toolbar's date rules: cutting the displayed period at a
// slider date, single steps forward and backward, and slider positions.
#include "app/timesteps.h"
#include "qmxtest.h"

using namespace TimeSteps;

namespace {
// A text that does not match the pattern gives an invalid QDate, so a mistyped date in a table
// shows up as a failed comparison, not as a parse error.
QDate D(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Qt Test runs each slot once per row of the function with the same name plus _data. The rows hold
// input and expected result side by side, so a new case is a new row and the slot stays as it is.
class TestTimeSteps : public QObject
{
    Q_OBJECT
private slots:
    void cutAtDate_data();
    void cutAtDate();
    void snapToStep_data();
    void snapToStep();
    void stepForward_data();
    void stepForward();
    void stepBackward_data();
    void stepBackward();
    void sliderPositions_data();
    void sliderPositions();
    void oneDayPeriodHasNoScale();
};

// p0 and p1 are the limits of the whole period, from and to the block expected around the date.
// The wide default period leaves most blocks uncut, so the rows that pass their own limit show
// what a limit does.
void TestTimeSteps::cutAtDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("p0");
    QTest::addColumn<QDate>("p1");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QDate p0 = D("1990-01-01"), p1 = D("2030-12-31");
    QTest::newRow("day") << D("2004-02-29") << int(Day) << p0 << p1 << D("2004-02-29") << D("2004-02-29");
    QTest::newRow("month, leap February") << D("2004-02-10") << int(Month) << p0 << p1 << D("2004-02-01")
                                          << D("2004-02-29");
    QTest::newRow("month, December") << D("2003-12-31") << int(Month) << p0 << p1 << D("2003-12-01")
                                     << D("2003-12-31");
    QTest::newRow("quarter 20 May") << D("2010-05-20") << int(Quarter) << p0 << p1 << D("2010-04-01")
                                    << D("2010-06-30");
    // Quarters are counted in threes from the month in which the period starts, here May to July,
    // and not from January. The block would open on 1 May, so its start is raised to 15 May, while
    // its end stays on the last day of July.
    QTest::newRow("quarter, period from 15 May") << D("2010-05-20") << int(Quarter) << D("2010-05-15") << p1
                                                 << D("2010-05-15") << D("2010-07-31");
    // The same count across a year's end: November, December and January, so the block ends on 31
    // January 2011.
    QTest::newRow("quarter, period from 15 November") << D("2010-11-20") << int(Quarter) << D("2010-11-15") << p1
                                                      << D("2010-11-15") << D("2011-01-31");
    // This row and the next sit on both sides of the boundary: 30 June still belongs to the first
    // half, 1 July opens the second.
    QTest::newRow("6-month, first half") << D("2010-06-30") << int(SixMonth) << p0 << p1 << D("2010-01-01")
                                         << D("2010-06-30");
    QTest::newRow("6-month, second half") << D("2010-07-01") << int(SixMonth) << p0 << p1 << D("2010-07-01")
                                          << D("2010-12-31");
    QTest::newRow("year") << D("2010-07-04") << int(Year) << p0 << p1 << D("2010-01-01") << D("2010-12-31");
    QTest::newRow("5-year") << D("2010-07-04") << int(FiveYear) << p0 << p1 << D("2010-01-01") << D("2014-12-31");
    QTest::newRow("decade") << D("2010-07-04") << int(Decade) << p0 << p1 << D("2010-01-01") << D("2019-12-31");
    // A decade starts with the year of the date itself, 2025 and not 2020. It would run to the end
    // of 2034, so the period's end cuts it to 2030.
    QTest::newRow("decade cut at period end") << D("2025-03-01") << int(Decade) << p0 << p1 << D("2025-01-01")
                                              << D("2030-12-31");
    QTest::newRow("year, period starts mid-year") << D("1990-08-01") << int(Year) << D("1990-06-15") << p1
                                                  << D("1990-06-15") << D("1990-12-31");
}

void TestTimeSteps::cutAtDate()
{
    QFETCH(QDate, date);
    QFETCH(int, step);
    QFETCH(QDate, p0);
    QFETCH(QDate, p1);
    const Range range = CutAtDate(date, step, p0, p1);
    QTEST(range.from, "from");
    QTEST(range.to, "to");
}

// No period is passed here, so quarters and half-years are those of the calendar: 17 August falls
// back to 1 July for both.
void TestTimeSteps::snapToStep_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("snapped");
    QTest::newRow("day") << D("2010-08-17") << int(Day) << D("2010-08-17");
    QTest::newRow("month") << D("2010-08-17") << int(Month) << D("2010-08-01");
    QTest::newRow("quarter") << D("2010-08-17") << int(Quarter) << D("2010-07-01");
    QTest::newRow("quarter, March") << D("2010-03-31") << int(Quarter) << D("2010-01-01");
    QTest::newRow("6-month") << D("2010-08-17") << int(SixMonth) << D("2010-07-01");
    QTest::newRow("decade") << D("2010-08-17") << int(Decade) << D("2010-01-01");
}

void TestTimeSteps::snapToStep()
{
    QFETCH(QDate, date);
    QFETCH(int, step);
    QTEST(SnapToStep(date, step), "snapped");
}

// The new block opens on the first day of a month or year, whatever day the old one started on.
// moved is the return value, atEnd tells that the new block reaches the period's end.
void TestTimeSteps::stepForward_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("p1");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QDate>("newFrom");
    QTest::addColumn<QDate>("newTo");
    QTest::addColumn<bool>("atEnd");
    const QDate p1 = D("2030-12-31");
    QTest::newRow("day") << D("2010-12-31") << int(Day) << p1 << true << D("2011-01-01") << D("2011-01-01") << false;
    QTest::newRow("month from 15 March") << D("2010-03-15") << int(Month) << p1 << true << D("2010-04-01")
                                         << D("2010-04-30") << false;
    QTest::newRow("month from December") << D("2010-12-15") << int(Month) << p1 << true << D("2011-01-01")
                                         << D("2011-01-31") << false;
    // Three months are added to the month of the start, with no snapping to calendar quarters: May
    // gives August to October.
    QTest::newRow("quarter from May") << D("2010-05-15") << int(Quarter) << p1 << true << D("2010-08-01")
                                      << D("2010-10-31") << false;
    QTest::newRow("quarter from October") << D("2010-10-01") << int(Quarter) << p1 << true << D("2011-01-01")
                                          << D("2011-03-31") << false;
    QTest::newRow("6-month from July") << D("2010-07-01") << int(SixMonth) << p1 << true << D("2011-01-01")
                                       << D("2011-06-30") << false;
    QTest::newRow("6-month from February") << D("2010-02-01") << int(SixMonth) << p1 << true << D("2010-08-01")
                                           << D("2011-01-31") << false;
    QTest::newRow("year") << D("2010-06-01") << int(Year) << p1 << true << D("2011-01-01") << D("2011-12-31") << false;
    QTest::newRow("5-year") << D("2010-06-01") << int(FiveYear) << p1 << true << D("2015-01-01") << D("2019-12-31")
                            << false;
    // The step lands on 2025 to 2034 and is shortened to the end of 2030. It still counts as a
    // move, but atEnd tells the caller that nothing follows.
    QTest::newRow("decade, shortened at the end") << D("2015-01-01") << int(Decade) << p1 << true << D("2025-01-01")
                                                  << D("2030-12-31") << true;
    QTest::newRow("year, shortened") << D("2029-01-01") << int(Year) << D("2030-06-30") << true << D("2030-01-01")
                                     << D("2030-06-30") << true;
    // The next year would open on 1 January 2031, after the last day of the period. The step is
    // refused, the range stays unset and atEnd stays false, so a caller has to look at the return
    // value as well.
    QTest::newRow("refused past the end") << D("2030-01-01") << int(Year) << D("2030-06-30") << false << QDate()
                                          << QDate() << false;
    QTest::newRow("unset date refused") << QDate() << int(Day) << p1 << false << QDate() << QDate() << false;
}

void TestTimeSteps::stepForward()
{
    QFETCH(QDate, from);
    QFETCH(int, step);
    QFETCH(QDate, p1);
    // Starts out with unset dates, which is what the refused rows compare against.
    Range range;
    bool atEnd = false;
    QTEST(StepForward(from, step, p1, &range, &atEnd), "moved");
    QTEST(range.from, "newFrom");
    QTEST(range.to, "newTo");
    QTEST(atEnd, "atEnd");
}

// Backward differs from forward: steps in months keep the day of the month, steps in years go to
// whole calendar years, and a block that would start before p0 is refused instead of shortened.
void TestTimeSteps::stepBackward_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("p0");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QDate>("newFrom");
    QTest::addColumn<QDate>("newTo");
    const QDate p0 = D("1990-01-01");
    QTest::newRow("day") << D("2010-01-01") << int(Day) << p0 << true << D("2009-12-31") << D("2009-12-31");
    QTest::newRow("month from 15 March") << D("2010-03-15") << int(Month) << p0 << true << D("2010-02-15")
                                         << D("2010-03-14");
    // February has no 31st, so the start falls on the 28th. The end is counted from that new
    // start, one month on and one day back, which gives 27 March and not the 30th.
    QTest::newRow("month from 31 March") << D("2010-03-31") << int(Month) << p0 << true << D("2010-02-28")
                                         << D("2010-03-27");
    QTest::newRow("quarter") << D("2010-05-20") << int(Quarter) << p0 << true << D("2010-02-20") << D("2010-05-19");
    QTest::newRow("6-month") << D("2010-05-20") << int(SixMonth) << p0 << true << D("2009-11-20") << D("2010-05-19");
    QTest::newRow("year") << D("2010-05-20") << int(Year) << p0 << true << D("2009-01-01") << D("2009-12-31");
    QTest::newRow("5-year") << D("2010-05-20") << int(FiveYear) << p0 << true << D("2005-01-01") << D("2009-12-31");
    QTest::newRow("decade") << D("2010-05-20") << int(Decade) << p0 << true << D("2000-01-01") << D("2009-12-31");
    // One month back is 10 January, five days before the period starts, so there is no move at
    // all.
    QTest::newRow("never shortened: refused") << D("1990-02-10") << int(Month) << D("1990-01-15") << false << QDate()
                                              << QDate();
    QTest::newRow("year before the start refused") << D("1990-06-01") << int(Year) << D("1989-06-01") << false
                                                   << QDate() << QDate();
}

void TestTimeSteps::stepBackward()
{
    QFETCH(QDate, from);
    QFETCH(int, step);
    QFETCH(QDate, p0);
    Range range;
    QTEST(StepBackward(from, step, p0, &range), "moved");
    QTEST(range.from, "newFrom");
    QTEST(range.to, "newTo");
}

// A position is days since the start times 99999 / 3653, with the fraction dropped. 1 July 2005 is
// day 2008, which gives 54967.97 and so 54967. Going back, 54967 is 2007.96 days, so day 2007, 30
// June: a round trip can lose a day.
void TestTimeSteps::sliderPositions_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("dateOfValue");
    // 1 January 2000 to 1 January 2010: 3653 days on 0 .. 99999.
    QTest::newRow("start") << D("2000-01-01") << 0 << D("2000-01-01");
    QTest::newRow("end") << D("2010-01-01") << 99999 << D("2010-01-01");
    QTest::newRow("inside") << D("2005-07-01") << 54967 << D("2005-06-30");
    // Dates outside the period are not clamped. One day before the start gives -27.4, cut towards
    // zero to -27, and the way back gives -0.99 days, cut to 0 and so to the start itself.
    QTest::newRow("before the period") << D("1999-12-31") << -27 << D("2000-01-01");
    QTest::newRow("past the period") << D("2011-01-01") << 109990 << D("2010-12-31");
}

void TestTimeSteps::sliderPositions()
{
    QFETCH(QDate, date);
    QFETCH(int, value);
    const QDate p0 = D("2000-01-01"), p1 = D("2010-01-01");
    QCOMPARE(SliderValue(date, p0, p1, 0, 99999), value);
    QTEST(SliderDate(value, p0, p1, 0, 99999), "dateOfValue");
}

// With start and end on the same day the span is 0 days and cannot serve as a divisor. Every date
// asked for here maps to the slider's minimum, and a slider value maps back to that one day.
void TestTimeSteps::oneDayPeriodHasNoScale()
{
    const QDate day = D("2012-05-05");
    QCOMPARE(SliderValue(day, day, day, 0, 99999), 0);
    QCOMPARE(SliderValue(day.addDays(30), day, day, 0, 99999), 0);
    QCOMPARE(SliderDate(77777, day, day, 0, 99999), day);
    // Neither direction steps within a period of one day.
    Range range;
    bool atEnd = false;
    // Relies on the step constants being consecutive integers from Day to Decade. A step added
    // between them is covered without a change here.
    for (int step = Day; step <= Decade; ++step) {
        QVERIFY(!StepForward(day, step, day, &range, &atEnd));
        QVERIFY(!StepBackward(day, step, day, &range));
    }
}

// The class is declared in a source file, so its moc output has to be included below, after the
// class definition.
QMX_TEST_MAIN_CORE(TestTimeSteps)
#include "tst_timesteps.moc"
