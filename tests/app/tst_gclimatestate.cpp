// The weather-station collections' state of the running program on the local
// data service: the project's length and speed units and its unit table
// carry the climate viewer's conversions, so precipitation shows in inches
// or millimetres and wind speeds in mph or m/s, never as temperatures.
#include "layers/climate/cdviewerscaling.h"
#include "layers/climate/xclimatestate.h"
#include "qmxtest.h"
#include "tests/app/demoprogram.h"

class TestGClimateState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unitListsOfTheProject();
    void viewerConversions_data();
    void viewerConversions();

private:
    apptest::DemoProgram m_program;
};

void TestGClimateState::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString why;
    QVERIFY2(m_program.Start(&why), qPrintable(why));
}

void TestGClimateState::cleanupTestCase()
{
    m_program.Stop();
}

void TestGClimateState::unitListsOfTheProject()
{
    const XClimateState& state = XClimateState::Current();
    QCOMPARE(state.SpeedUnits(), (QSet<int>{304, 306}));
    const QSet<int> lengths = state.LengthUnits();
    for (int unit : {85, 86, 93, 105})
        QVERIFY2(lengths.contains(unit), qPrintable(QString::number(unit)));
    QVERIFY(!lengths.contains(304) && !lengths.contains(306));
}

void TestGClimateState::viewerConversions_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("after");
    QTest::newRow("precipitation in mm, US user") << 1 << 105 << "in" << 1 / 25.4 << 0.0;
    QTest::newRow("precipitation in inches, metric user") << 2 << 93 << "mm" << 25.4 << 0.0;
    QTest::newRow("precipitation in inches, US user") << 1 << 93 << "in" << 1.0 << 0.0;
    QTest::newRow("wind in m/s, US user") << 1 << 306 << "mph" << 1 / 0.44704 << 0.0;
    QTest::newRow("gusts in mph, metric user") << 2 << 304 << "m/s" << 0.44704 << 0.0;
    QTest::newRow("wind in m/s, metric user") << 2 << 306 << "m/s" << 1.0 << 0.0;
    QTest::newRow("temperature in Celsius, US user") << 1 << 9 << QString(QChar(0xB0)) + "F" << 1.8 << 32.0;
}

void TestGClimateState::viewerConversions()
{
    QFETCH(int, system);
    QFETCH(int, unit);
    QFETCH(QString, label);
    QFETCH(double, scale);
    QFETCH(double, after);
    const XClimateState& state = XClimateState::Current();
    const CDViewerScaling::Conversion c = CDViewerScaling::UnitConversion(
        system, unit, state.LengthUnits(), state.SpeedUnits(),
        [&state](int from, int to) { return state.UnitFactor(from, to); }, [](int) { return QString(); });
    QVERIFY(c.converted);
    QCOMPARE(c.label, label);
    QVERIFY2(qAbs(c.scale - scale) <= 1e-9 * scale, qPrintable(QString::number(c.scale, 'g', 17)));
    QCOMPARE(c.before, 0.0);
    QCOMPARE(c.after, after);
}

QMX_TEST_MAIN(TestGClimateState)
#include "tst_gclimatestate.moc"
