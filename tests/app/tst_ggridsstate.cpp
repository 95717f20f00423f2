// The application's gridded-map state on the local data service, with the
// program's own main window, map and tree: the user's unit system, the
// project's grid types and the unit-conversion table come from the project
// data, and a gridded map downloads into the document the program has open.
#include "layers/grids/xgridsstate.h"
#include "layers/grids/zrm.h"
#include "qmxtest.h"
#include "service/ztimeperiod.h"
#include "store/objectstore.h"
#include "tests/app/demoprogram.h"

#include <QTemporaryDir>

#include <memory>

class TestGGridsState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unitSystemOfTheUser_data();
    void unitSystemOfTheUser();
    void gridTypesOfTheProject_data();
    void gridTypesOfTheProject();
    void unitFactorsOfTheService();
    void newGridSpansTheCurrentPeriod();
    void gridLoadsIntoTheOpenDocument();

private:
    apptest::DemoProgram m_program;
};

void TestGGridsState::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    QString why;
    QVERIFY2(m_program.Start(&why), qPrintable(why));
}

void TestGGridsState::cleanupTestCase()
{
    m_program.Stop();
}

void TestGGridsState::unitSystemOfTheUser_data()
{
    QTest::addColumn<int>("system");
    QTest::newRow("US customary") << 1;
    QTest::newRow("metric") << 2;
}

void TestGGridsState::unitSystemOfTheUser()
{
    QFETCH(int, system);
    m_program.app->userData->unitSystemID = system;
    QCOMPARE(XGridsState::Current().UnitSystem(), system);
}

void TestGGridsState::gridTypesOfTheProject_data()
{
    QTest::addColumn<int>("gridType");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("aggregateSum");
    QTest::newRow("precipitation") << 601 << true << 1;
    QTest::newRow("depth to groundwater") << 602 << true << 0;
    QTest::newRow("another project's") << 604 << false << 0;
}

void TestGGridsState::gridTypesOfTheProject()
{
    QFETCH(int, gridType);
    QFETCH(bool, found);
    QFETCH(int, aggregateSum);
    GridTypeRecord record;
    QCOMPARE(XGridsState::Current().GridType(gridType, &record), found);
    if (found) {
        QCOMPARE(record.AggregateSum, aggregateSum);
        QCOMPARE(record.DataTypeID, QStringLiteral("603"));
    }
}

void TestGGridsState::unitFactorsOfTheService()
{
    QCOMPARE(XGridsState::Current().UnitFactor(85, 86), 0.3048);
    QCOMPARE(XGridsState::Current().UnitFactor(93, 105), 25.4);
    // Depths below ground convert to nothing.
    QCOMPARE(XGridsState::Current().UnitFactor(98, 105), -1.0);
}

void TestGGridsState::newGridSpansTheCurrentPeriod()
{
    m_program.app->currentTimePeriodID = 2; // the demo's "Fall 2020"
    const ZTimePeriod* period = m_program.app->m_DBTimePeriod.GetTimePeriod(2);
    QVERIFY(period);
    QCOMPARE(period->Start.date(), QDate(2020, 9, 1));
    const ZRM rm;
    QCOMPARE(rm.timeSpanStart, QDateTime(period->Start.date(), QTime(0, 0)));
    QCOMPARE(rm.timeSpanEnd, QDateTime(period->End.date(), QTime(23, 59, 59, 999)));
}

void TestGGridsState::gridLoadsIntoTheOpenDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.quill"));
    {
        ObjectStore store(path);
    }
    m_program.app->documentPath = path;
    m_program.app->userData->unitSystemID = 2;
    ZRM rm;
    rm.gridTypeId = 601;
    rm.timeSpanStart = QDateTime(QDate(2014, 1, 1), QTime(0, 0));
    rm.timeSpanEnd = QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59, 999));
    rm.areaBounds[0] = -123;
    rm.areaBounds[1] = -121;
    rm.areaBounds[2] = 38;
    rm.areaBounds[3] = 40;
    const bool loaded = rm.LoadData();
    m_program.app->documentPath.clear();
    QVERIFY(loaded);
    QVERIFY(rm.aggregateSum);
    QCOMPARE(rm.CountTimeSteps(), 0); // the document is closed again
    ObjectStore store(path);
    QCOMPARE(store.Count(QString(), QStringLiteral("tempRasters")), 12);
    // The grid's millimetres in the user's units: kept for a metric user,
    // inches for a US one, through the service's factors.
    QCOMPARE(rm.grid.unitId, 105);
    double value = 12.5;
    QString label;
    rm.ToUserUnits(value, rm.grid.unitId, label);
    QCOMPARE(value, 12.5);
    QCOMPARE(label, QStringLiteral("mm"));
    m_program.app->userData->unitSystemID = 1;
    rm.ToUserUnits(value, rm.grid.unitId, label);
    QVERIFY2(qAbs(value - 12.5 / 25.4) < 1e-12, qPrintable(QString::number(value, 'g', 17)));
    QCOMPARE(label, QStringLiteral("inch"));
}

QMX_TEST_MAIN(TestGGridsState)
#include "tst_ggridsstate.moc"
