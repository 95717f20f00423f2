// The raster map dialog against the local data service: interval entries,
// formats and default span by a grid type's reporting flags, the span and
// grid-type checks on OK, and the region handed over.

#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/rastermapdialog.h"
#include "layers/grids/zrm.h"
#include "map/xmapstate.h"
#include "service/xutility_service.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace gridstest;

namespace {
// The data type id is stored as text in the record, while the tests pass it as a number.
GridTypeRecord Type(int id, const QString& name, int dataType)
{
    GridTypeRecord r;
    r.GridTypeID = id;
    r.Name = name;
    r.DataTypeID = QString::number(dataType);
    return r;
}

} // namespace

// Only the service and its client are shared by the tests. User, state and message capture are
// renewed around each test and data row, so a test may change grid types or replace the content
// hook without affecting the next.
class TestRasterMapDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void intervalsFollowReportingFlags_data();
    void intervalsFollowReportingFlags();
    void startAfterEndStaysOpen();
    void okWithoutGridTypeIsRefused();
    void chosenEntryKeepsItsOwnId();
    void projectAreaPolygon_data();
    void projectAreaPolygon();

private:
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<State> m_state;
    // Set up before the dialog is created, so messages raised during initialize() count in the
    // comparisons too.
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

void TestRasterMapDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
}

void TestRasterMapDialog::cleanupTestCase()
{
    m_client.reset();
    // The server is missing if initTestCase() returned before creating it, and this function is
    // called all the same.
    if (m_server)
        m_server->Stop();
}

void TestRasterMapDialog::init()
{
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
    m_state = std::make_unique<State>();
    // 603 appears here as a data type id and below also as a grid type id. The two are separate
    // numbers: grid types 601, 602 and 603 all belong to data type 603.
    m_state->dataTypes.insert(603, QStringLiteral("Monthly gridded data"));
    m_state->gridTypes.insert(601, Type(601, QStringLiteral("Sacramento Valley PRISM precipitation"), 603));
    m_state->gridTypes.insert(602, Type(602, QStringLiteral("Sacramento Valley water-table depth"), 603));
    m_state->gridTypes.insert(603, Type(603, QStringLiteral("Sacramento Valley reference evapotranspiration"), 603));
    m_messages = std::make_unique<qmxtest::MessageCapture>();
}

void TestRasterMapDialog::cleanup()
{
    // Taken down in the reverse of the order in which init() built them.
    m_messages.reset();
    m_state.reset();
    m_user.reset();
}

void TestRasterMapDialog::intervalsFollowReportingFlags_data()
{
    QTest::addColumn<int>("gridType");
    // The flags are added bits: 32 stands for monthly and 16 for daily data, and 96 is 64 + 32,
    // annual and monthly.
    QTest::addColumn<QString>("flagsAnswer"); // empty: the service's own
    QTest::addColumn<QStringList>("intervals");
    // The interval list can be used only where there is a choice: two entries enable it, a single
    // entry does not.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("latest"); // the end date's maximum
    // The demo's monthly steps run from January 2013 to November 2022.
    QTest::newRow("annual and monthly (96)") << 601 << QString()
                                             << QStringList{QStringLiteral("Annual Data"), QStringLiteral("Monthly Data")}
                                             << true << QStringLiteral("M/yyyy") << QDate(2022, 1, 1)
                                             << QDate(2022, 12, 31) << QDate(2022, 12, 31);
    // The default span is the last whole step of the first interval offered. For monthly data that
    // is November 1 to 30, 2022; for annual data the row above expects all of 2022, with the
    // maximum moved to December 31 although the steps end in November.
    QTest::newRow("monthly (32)") << 603 << QString() << QStringList{QStringLiteral("Monthly Data")} << false
                                  << QStringLiteral("M/yyyy") << QDate(2022, 11, 1) << QDate(2022, 11, 30)
                                  << QDate(2022, 11, 30);
    QTest::newRow("daily (16)") << 602 << QStringLiteral("16") << QStringList{QStringLiteral("Daily Data")} << false
                                << QStringLiteral("MM/dd/yyyy") << QDate(2022, 11, 1) << QDate(2022, 11, 1)
                                << QDate(2022, 11, 1);
}

void TestRasterMapDialog::intervalsFollowReportingFlags()
{
    QFETCH(int, gridType);
    QFETCH(QString, flagsAnswer);
    QFETCH(QStringList, intervals);
    QFETCH(bool, enabled);
    QFETCH(QString, format);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QDate, latest);
    if (!flagsAnswer.isEmpty()) {
        // Only the query for the flags gets the prepared answer; the rest still goes to the
        // service. The text is captured by value because the hook is kept in m_state, which lives
        // on until cleanup().
        m_state->content = [flagsAnswer](const QString& sql, int n) {
            if (sql.startsWith(QLatin1String("select AvailableData")))
                return QStringList{flagsAnswer};
            return XUtility::GetContent(sql, n, true);
        };
    }
    RasterMapDialog dialog;
    dialog.initialize();
    // Looks the entry up by id, so the test does not depend on the order of the list.
    const int index = dialog.cbGridType->findData(gridType);
    QVERIFY(index >= 0);
    dialog.cbGridType->setCurrentIndex(index);
    dialog.GridTypeChanged(index); // the same answer when the index did not move
    QStringList shown;
    for (int i = 0; i < dialog.cbInterval->count(); ++i)
        shown << dialog.cbInterval->itemText(i);
    QCOMPARE(shown, intervals);
    QCOMPARE(dialog.cbInterval->isEnabled(), enabled);
    QCOMPARE(dialog.deStartDate->displayFormat(), format);
    QCOMPARE(dialog.deEndDate->displayFormat(), format);
    QCOMPARE(dialog.deStartDate->date(), start);
    QCOMPARE(dialog.deEndDate->date(), end);
    QCOMPARE(dialog.deStartDate->minimumDate(), QDate(2013, 1, 1));
    QCOMPARE(dialog.deEndDate->maximumDate(), latest);
    // The tool tip gives the date in full even where the fields show only month and year.
    QVERIFY(dialog.deStartDate->toolTip().contains(dialog.deEndDate->maximumDate().toString(QStringLiteral("MM/dd/yyyy"))));
}

void TestRasterMapDialog::startAfterEndStaysOpen()
{
    // Each test that presses OK sets up a project map first. Being declared before the dialog, it
    // also outlives it.
    ProjectMap map;
    RasterMapDialog dialog;
    dialog.initialize();
    dialog.show();
    // One day apart, the smallest span that is the wrong way round. Both days lie within the
    // available range that begins in January 2013.
    dialog.deStartDate->setDate(QDate(2019, 5, 1));
    dialog.deEndDate->setDate(QDate(2019, 4, 30));
    dialog.pbOK->click();
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Start Date may not be later than End Date.")});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A dialog that was never closed has the result Rejected as well, so only its visibility shows
    // that OK was refused.
    QVERIFY(dialog.isVisible());
    // Still 0, so the refused OK has not taken over the chosen grid type.
    QCOMPARE(dialog.gridTypeId, 0);
}

void TestRasterMapDialog::okWithoutGridTypeIsRefused()
{
    ProjectMap map;
    // Must come before initialize(), which fills the list from these records.
    m_state->gridTypes.clear();
    RasterMapDialog dialog;
    dialog.initialize();
    dialog.show();
    QCOMPARE(dialog.cbGridType->count(), 0);
    dialog.pbOK->click();
    // The number of messages is checked here, not the wording.
    QCOMPARE(m_messages->Texts().size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestRasterMapDialog::chosenEntryKeepsItsOwnId()
{
    ProjectMap map;
    // Two grid types of one name: the second entry is the one handed over.
    m_state->gridTypes[603].Name = m_state->gridTypes[601].Name;
    RasterMapDialog dialog;
    dialog.initialize();
    const int second = dialog.cbGridType->findData(603);
    QVERIFY(second >= 0);
    // Makes sure that the two entries really read the same; otherwise a lookup by name would pass
    // this test too.
    QCOMPARE(dialog.cbGridType->itemText(second), dialog.cbGridType->itemText(dialog.cbGridType->findData(601)));
    dialog.cbGridType->setCurrentIndex(second);
    dialog.pbOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.gridTypeId, 603);
    ZRM rm;
    dialog.FillData(&rm);
    QCOMPARE(rm.gridTypeId, 603);
    // 32 is the monthly flag. The span is the default one for November 2022, widened to run from
    // midnight of the first day to the last millisecond of the last.
    QCOMPARE(rm.timeInterval, 32);
    QCOMPARE(rm.timeSpanStart, QDateTime(QDate(2022, 11, 1), QTime(0, 0)));
    QCOMPARE(rm.timeSpanEnd, QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59, 999)));
    QCOMPARE(rm.availableStart, QDateTime(QDate(2013, 1, 1), QTime(0, 0)));
}

void TestRasterMapDialog::projectAreaPolygon_data()
{
    QTest::addColumn<int>("dataType");
    // Number of polygon vertices expected after OK; 0 means that just the bounds are handed over.
    QTest::addColumn<int>("points");
    QTest::newRow("rectilinear grid") << 607 << 4;
    QTest::newRow("service grid of projection 3") << 603 << 0;
}

void TestRasterMapDialog::projectAreaPolygon()
{
    QFETCH(int, dataType);
    QFETCH(int, points);
    ProjectMap map;
    m_state->dataTypes.insert(607, QStringLiteral("Rectilinear grid"));
    m_state->gridTypes.insert(611, Type(611, QStringLiteral("Custom grid"), 607));
    RasterMapDialog dialog;
    dialog.initialize();
    // Choosing the data type refills the grid type list, which must hold an entry before OK can
    // succeed.
    dialog.cbDataType->setCurrentIndex(dialog.cbDataType->findData(dataType));
    QVERIFY(dialog.cbGridType->count() > 0);
    dialog.cbArea->setCurrentIndex(0);
    dialog.pbOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.dataTypeId, dataType);
    // The bounds are in the order west, east, south, north, so 0 and 1 are longitudes and 2 and 3
    // latitudes.
    QVERIFY(qAbs(dialog.bounds[0] - -122.4) < 1e-6);
    QVERIFY(qAbs(dialog.bounds[1] - -121.4) < 1e-6);
    QVERIFY(qAbs(dialog.bounds[2] - 38.3) < 1e-6);
    QVERIFY(qAbs(dialog.bounds[3] - 39.5) < 1e-6);
    QCOMPARE(dialog.polygon.vertices.size(), points);
    if (points == 4) {
        // Vertex 0 is the north-west corner (-122.4, 39.5) and vertex 2 the opposite one,
        // south-east (-121.4, 38.3). The single part starts at vertex 0.
        QCOMPARE(dialog.polygon.vertices.at(0).x, dialog.bounds[0]);
        QCOMPARE(dialog.polygon.vertices.at(0).y, dialog.bounds[3]);
        QCOMPARE(dialog.polygon.vertices.at(2).x, dialog.bounds[1]);
        QCOMPARE(dialog.polygon.vertices.at(2).y, dialog.bounds[2]);
        QCOMPARE(dialog.polygon.partStarts, QList<int>{0});
    }
}

QTEST_MAIN(TestRasterMapDialog)
#include "tst_rastermapdialog.moc"
