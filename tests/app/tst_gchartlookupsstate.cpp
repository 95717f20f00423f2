// The charts' lookups of the running program on the local data service: the
// main window's states install them, so a water-quality chart fills its
// "Measurement Method:" selector from the project's methods and finds the
// upper limit of its analyte in the standard of the user's preferences.
#include "app/gchartlookupsstate.h"
#include "app/preferencesdata.h"
#include "charts/xchart.h"
#include "charts/xchartlookups.h"
#include "charts/xcharttype.h"
#include "qmxtest.h"
#include "tests/app/demoprogram.h"

class TestGChartLookupsState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void installedWithTheWindow();
    void methodsOfTheProject();
    void thresholdOfThePreferredStandard_data();
    void thresholdOfThePreferredStandard();
    void qualityChartShowsMethodsAndLimit_data();
    void qualityChartShowsMethodsAndLimit();

private:
    apptest::DemoProgram m_program;
    int m_standard = 0;
};

void TestGChartLookupsState::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString why;
    QVERIFY2(m_program.Start(&why), qPrintable(why));
    m_standard = gPreferencesData.WQStandardID;
}

void TestGChartLookupsState::cleanupTestCase()
{
    gPreferencesData.WQStandardID = m_standard;
    m_program.Stop();
    QVERIFY(!dynamic_cast<GChartLookupsState*>(XChartLookups::Instance()));
}

void TestGChartLookupsState::installedWithTheWindow()
{
    QVERIFY(dynamic_cast<GChartLookupsState*>(XChartLookups::Instance()));
    const QCursor grab = XChartLookups::Instance()->GrabCursor();
    QCOMPARE(grab.shape(), Qt::BitmapCursor);
    QVERIFY(!grab.pixmap().isNull());
}

void TestGChartLookupsState::methodsOfTheProject()
{
    const QMap<QString, QString> methods = XChartLookups::Instance()->MeasurementMethods();
    QCOMPARE(methods.value(QStringLiteral("0")), QStringLiteral("All"));
    QCOMPARE(methods.value(QStringLiteral("1")), QStringLiteral("EPA 300.0 (ion chromatography)"));
    QCOMPARE(methods.size(), 6);
}

void TestGChartLookupsState::thresholdOfThePreferredStandard_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("analyte");
    QTest::addColumn<double>("threshold");
    QTest::newRow("nitrate, California MCL (a new user's)") << 3 << 25 << 10.0;
    QTest::newRow("uranium, California MCL") << 3 << 13 << 20.0;
    QTest::newRow("uranium, federal MCL") << 1 << 13 << 30.0;
    QTest::newRow("boron, notification level") << 2 << 12 << 1000.0;
    QTest::newRow("boron has no MCL") << 3 << 12 << -999999.0;
    QTest::newRow("calcium has no limit") << 3 << 7 << -999999.0;
}

void TestGChartLookupsState::thresholdOfThePreferredStandard()
{
    QFETCH(int, standard);
    QFETCH(int, analyte);
    QFETCH(double, threshold);
    gPreferencesData.WQStandardID = standard;
    QCOMPARE(XChartLookups::Instance()->WQStandardThreshold(analyte), threshold);
}

void TestGChartLookupsState::qualityChartShowsMethodsAndLimit_data()
{
    QTest::addColumn<int>("chartType");
    QTest::newRow("groundwater quality") << int(XChartType::ctGWQ);
    QTest::newRow("surface-water quality") << int(XChartType::ctSWQ);
}

void TestGChartLookupsState::qualityChartShowsMethodsAndLimit()
{
    QFETCH(int, chartType);
    gPreferencesData.WQStandardID = 3;
    XChart chart(nullptr, chartType);
    QVERIFY(chart.cbMeasurementMethod);
    QCOMPARE(chart.cbMeasurementMethod->count(), 6);
    QCOMPARE(chart.cbMeasurementMethod->itemText(0), QStringLiteral("All"));
    QCOMPARE(chart.cbMeasurementMethod->itemData(1).toString(), QStringLiteral("1"));
    chart.analyteId = QStringLiteral("25");
    chart.UpdateThresholdValue();
    QCOMPARE(chart.threshold, 10.0);
}

QMX_TEST_MAIN(TestGChartLookupsState)
#include "tst_gchartlookupsstate.moc"
