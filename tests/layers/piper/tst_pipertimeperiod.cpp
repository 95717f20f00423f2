// Which samples the Piper diagrams show: those of the application's current
// period, both bounds included to the millisecond; every sample when no
// period is current.
#include "qmxtest.h"

#include "charts/xchartcontext.h"
#include "layers/piper/pipertimeperiod.h"

#include <limits>

namespace {
// The demo's "Fall 2022": 09/01/2022 00:00:00 to 11/30/2022 23:59:59, in
// milliseconds since 1900-01-01 00:00.
const double Start = 3870979200000.0;
const double End = 3878841599000.0;

// Holds a context provider in place while it lives. SetProvider returns the one it replaces and
// the destructor puts that back, so no row's period reaches the next row.
class CurrentPeriod
{
public:
    explicit CurrentPeriod(bool known)
    {
        m_previous = XChartContext::SetProvider([known] {
            XChartContext context;
            // The bounds are written even when the result is false. The rows without a period can
            // therefore pass only if the return value decides, not the bounds.
            context.currentTimePeriod = [known](double* start, double* end) {
                *start = Start;
                *end = End;
                return known;
            };
            return context;
        });
    }
    ~CurrentPeriod() { XChartContext::SetProvider(m_previous); }

private:
    XChartContext::Provider m_previous;
};
} // namespace

class TestPiperTimePeriod : public QObject
{
    Q_OBJECT
private slots:
    void inPeriod_data();
    void inPeriod();
};

void TestPiperTimePeriod::inPeriod_data()
{
    QTest::addColumn<bool>("periodKnown");
    QTest::addColumn<double>("sample");
    QTest::addColumn<bool>("inside");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("at the start") << true << Start << true;
    QTest::newRow("at the end") << true << End << true;
    QTest::newRow("inside") << true << (Start + End) / 2 << true;
    // Near 3.9e12 a double still holds whole milliseconds exactly, so Start - 1 is a different
    // value from Start.
    QTest::newRow("a millisecond before") << true << Start - 1 << false;
    QTest::newRow("a millisecond after") << true << End + 1 << false;
    // NaN compares false with both bounds; it has to count as outside while a period is current.
    QTest::newRow("no date") << true << nan << false;
    QTest::newRow("no period, long before") << false << 0.0 << true;
    QTest::newRow("no period, after") << false << End + 1 << true;
}

void TestPiperTimePeriod::inPeriod()
{
    QFETCH(bool, periodKnown);
    QFETCH(double, sample);
    QFETCH(bool, inside);
    const CurrentPeriod period(periodKnown);
    QCOMPARE(IsInTimePeriod(sample), inside);
    // Taken while the provider is installed. The free function and the object must agree on the
    // same sample.
    const PiperTimePeriod current = PiperTimePeriod::Current();
    QCOMPARE(current.IsOpen(), !periodKnown);
    QCOMPARE(current.Contains(sample), inside);
}

QMX_TEST_MAIN_CORE(TestPiperTimePeriod)
#include "tst_pipertimeperiod.moc"
