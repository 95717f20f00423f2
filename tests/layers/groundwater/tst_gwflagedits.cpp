// Flag edits from the groundwater data tables against the local data
// service: the row changes in its database and in the record the table
// shows, the service refuses a user without the right and every other write
// to these tables, and an update that stores nothing leaves the table as it
// was and says so.
#include "charts/chartoptions.h"
#include "groundwaterfixture.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/gwproductionmodel.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/wellefficiencymodel.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/dbwellefficiencydata.h"
#include "service/xutility_service.h"

#include <QAbstractItemModelTester>

#include <memory>

namespace {
// The rights noted here are the ones the service holds for each user. They are separate from
// wells.rights, which is what the program believes; the refusal tests set the two apart on
// purpose.
const int kAdmin = 1;  // rights 14 and 15
const int kDemo = 2;   // right 14
const int kViewer = 3; // neither

// The window handed to Populate, wide enough to keep the records the tests edit. Tests that
// compare row 0 with records.first() depend on no earlier record being left out.
chartOptions Everything()
{
    chartOptions window;
    window.x0 = 0;
    window.x1 = 1.0e12;
    return window;
}
} // namespace

// All tests share one running service and one database, so an edit made by one test is still there
// for the next. That is why the tests search for a row with a clear flag, or read the stored value
// first, instead of assuming a state. Each edit is checked on both sides: through the model or the
// client, and by reading the database file directly.
class TestGWFlagEdits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void levelFlagIsStored_data();
    void levelFlagIsStored();
    void productionFlagIsStored();
    void qualityAndEfficiencyFlagsAreStored_data();
    void qualityAndEfficiencyFlagsAreStored();
    void eddFoundByRecordId();
    void refusedWithoutTheRight_data();
    void refusedWithoutTheRight();
    void updateThatStoresNothing();
    void otherWritesAreRefused_data();
    void otherWritesAreRefused();
    void needAttentionMarks_data();
    void needAttentionMarks();
    void editsMoveTheirSeriesStamp_data();
    void editsMoveTheirSeriesStamp();
    void stampThatCannotMoveUndoesTheEdit();

private:
    QSharedPointer<DBGWLElevationData> Levels(int wellId);
    QString LevelFlag(const QString& column, int id) const;
    // Opens the service's own database file anew for each call. Checks made through it see what
    // was really stored, not what the client or the model believes.
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server->DatabasePath()); }

    // Declared in the order they are built: the client needs the endpoint of the service, and the
    // user object is given a raw pointer to the client. Reordering them would change what is
    // destroyed first if cleanup did not run.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
};

// The service is started before its endpoint is read, and the client exists before the user object
// that signs in through it. kAdmin is only the starting user; the tests that depend on rights set
// their own.
void TestGWFlagEdits::initTestCase()
{
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAdmin);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

// Takes everything down in the reverse order of initTestCase, so the user object never outlives
// the client it points to, nor the client its service.
void TestGWFlagEdits::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// Loads the levels of one well afresh. The records are read as soon as run() returns, and the
// models edit these same shared records, so a test can look for its change in the returned object.
QSharedPointer<DBGWLElevationData> TestGWFlagEdits::Levels(int wellId)
{
    auto levels = QSharedPointer<DBGWLElevationData>::create(wellId, 85);
    // Has to be set before run(): a cached answer could date from before an edit made by an
    // earlier test.
    levels->useCache = false;
    levels->run();
    return levels;
}

// Reads one flag of one level as text, "0" or "1". The column name goes into the SQL text itself,
// so pass only fixed column names. An id that no longer exists does not give "0", which lets a
// comparison with "0" also show that the row is there.
QString TestGWFlagEdits::LevelFlag(const QString& column, int id) const
{
    return Database().Text(QStringLiteral("SELECT %1 FROM GroundwaterElevation WHERE GroundwaterElevationID = %2")
                               .arg(column)
                               .arg(id));
}

// Column 8 is the EDD flag and needs right 15; column 7 is the Dubious flag, for which right 14 is
// enough. The demo user therefore appears only with Dubious.
void TestGWFlagEdits::levelFlagIsStored_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("databaseColumn");
    QTest::newRow("EDD by the admin") << kAdmin << 8 << "IsEDD";
    QTest::newRow("Dubious by the demo user") << kDemo << 7 << "IsDubious";
}

// Follows one edit through every place it must reach: the database, the check state, the row
// state, the change signal and the shared record.
void TestGWFlagEdits::levelFlagIsStored()
{
    QFETCH(int, user);
    QFETCH(int, column);
    QFETCH(QString, databaseColumn);
    // The user object is shared by all tests and keeps whatever user the previous one set, so it
    // is set before anything else.
    m_user->SetUser(user);
    // Both state objects install themselves when constructed and put the previous state back when
    // destroyed. Declared before the model, they are destroyed after it, so the model has them for
    // its whole life.
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    // The program's list has to agree with the service's rights for this user, or the edit would
    // be stopped on one side.
    wells.rights = user == kAdmin ? QList<int>{14, 15} : QList<int>{14};
    const QSharedPointer<DBGWLElevationData> levels = Levels(6);
    QVERIFY(levels->records.size() > 10);
    GWLevelModel model;
    // Attached before Populate, so inconsistent model signals or indexes fail the test during the
    // filling as well as during the edits.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.Populate(levels, Everything());
    // A row whose flag is clear.
    int row = 0;
    // If every row is already flagged the loop ends at rowCount(), and the check after it fails
    // the test instead of letting it go on with an invalid index.
    while (row < model.rowCount() && model.index(row, column).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model.rowCount());
    const int id = model.index(row, 10).data(Qt::EditRole).toInt();
    // Makes sure that the database agrees with the table before the edit; otherwise the "1" read
    // later would prove nothing.
    QCOMPARE(LevelFlag(databaseColumn, id), QStringLiteral("0"));
    // Created after Populate, so only signals caused by the edit are counted.
    QSignalSpy changed(&model, &XBaseTableModel::TimeSeriesDataChanged);
    qmxtest::MessageCapture messages;
    QVERIFY(model.setData(model.index(row, column), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(LevelFlag(databaseColumn, id), QStringLiteral("1"));
    QCOMPARE(model.index(row, column).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.RowStateOf(row) & XBaseTableModel::RowEdited);
    QCOMPARE(changed.count(), 1);
    // The signal carries the well's id, here the 6 that was passed to Levels, and not the record's
    // id.
    QCOMPARE(changed.first().first().toInt(), 6);
    // Looked up by record id rather than by row, so the check does not depend on the table showing
    // records in their stored order.
    const auto record = std::find_if(levels->records.cbegin(), levels->records.cend(),
                                     [id](const GWLElevationRecord& r) { return r.RecordId == id; });
    QVERIFY(record != levels->records.cend());
    QCOMPARE(databaseColumn == QLatin1String("IsEDD") ? record->IsEDD : record->IsDubious, 1);
    QVERIFY(messages.Messages().isEmpty());
    // And cleared again.
    QVERIFY(model.setData(model.index(row, column), Qt::Unchecked, Qt::CheckStateRole));
    // The flag is 0 again, so the row is left for later tests as this one found it.
    QCOMPARE(LevelFlag(databaseColumn, id), QStringLiteral("0"));
}

// Flips the flag of the first row whichever way it stands, so no clear row has to be found. The
// flag stays flipped afterwards.
void TestGWFlagEdits::productionFlagIsStored()
{
    m_user->SetUser(kAdmin);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = {14};
    auto periods = QSharedPointer<DBGWProductionData>::create(4, 103);
    periods->useCache = false;
    periods->run();
    QVERIFY(!periods->records.isEmpty());
    GWProductionModel model;
    model.Populate(periods, Everything());
    QVERIFY(model.rowCount() > 0);
    const int id = model.index(0, 9).data(Qt::EditRole).toInt();
    const QString before = Database().Text(
        QStringLiteral("SELECT IsDubious FROM WellProduction WHERE WellProductionID = %1").arg(id));
    // A stored "1" asks for Unchecked and expects "0" back; a stored "0" asks for Checked and
    // expects "1". Either way the edit is a real change.
    const int wanted = before == QLatin1String("1") ? Qt::Unchecked : Qt::Checked;
    QVERIFY(model.setData(model.index(0, 5), wanted, Qt::CheckStateRole));
    QCOMPARE(Database().Text(QStringLiteral("SELECT IsDubious FROM WellProduction WHERE WellProductionID = %1").arg(id)),
             wanted == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    // Row 0 of the table is taken to be the first record loaded, which holds as long as Populate
    // neither reorders the records nor skips the first.
    QCOMPARE(periods->records.first().IsDubious, wanted == Qt::Checked ? 1 : 0);
}

// The two tables keep the flag and the record id in different columns, 10 and 12 for quality, 14
// and 16 for efficiency, so both positions travel with the test row.
void TestGWFlagEdits::qualityAndEfficiencyFlagsAreStored_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("flagColumn");
    QTest::addColumn<int>("idColumn");
    QTest::addColumn<QString>("idName");
    // A quality record is a SampleResult row: its id is the row's.
    QTest::newRow("quality") << "SampleResult" << 10 << 12 << "SampleResultID";
    QTest::newRow("efficiency") << "WellEfficiency" << 14 << 16 << "WellEfficiencyID";
}

// One body serves both models through their common base, GWTableModel. Only the loading and the
// final look into the records differ by table.
void TestGWFlagEdits::qualityAndEfficiencyFlagsAreStored()
{
    QFETCH(QString, table);
    QFETCH(int, flagColumn);
    QFETCH(int, idColumn);
    QFETCH(QString, idName);
    m_user->SetUser(kAdmin);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = {14};
    std::unique_ptr<GWTableModel> model;
    // Declared outside the branches so that the records can still be inspected after the edit.
    // Just one of the two gets set, and whether results is null later tells which table is being
    // tested.
    QSharedPointer<DBGWQData> results;
    QSharedPointer<DBWellEfficiencyData> tests;
    if (table == QLatin1String("SampleResult")) {
        results = QSharedPointer<DBGWQData>::create(6, 2, 85);
        results->useCache = false;
        results->run();
        auto quality = std::make_unique<GWQModel>();
        quality->Populate(results, Everything());
        model = std::move(quality);
    } else {
        tests = QSharedPointer<DBWellEfficiencyData>::create(5);
        tests->run();
        auto efficiency = std::make_unique<WellEfficiencyModel>();
        efficiency->Populate(tests, Everything());
        model = std::move(efficiency);
    }
    int row = 0;
    while (row < model->rowCount() && model->index(row, flagColumn).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model->rowCount());
    const int id = model->index(row, idColumn).data(Qt::EditRole).toInt();
    // The first arg() call fills %1 and %2 together, the second fills %3. For quality this gives
    // "SELECT IsDubious FROM SampleResult WHERE SampleResultID = ..." with the id from column 12.
    const QString sql = QStringLiteral("SELECT IsDubious FROM %1 WHERE %2 = %3").arg(table, idName).arg(id);
    QCOMPARE(Database().Text(sql), QStringLiteral("0"));
    // The analyte must be 2, the one asked for when loading. This shows that the id column names
    // the SampleResult row itself and not some other record.
    if (results) // the row the table shows is that result
        QCOMPARE(Database().Text(QStringLiteral("SELECT AnalyteID FROM SampleResult WHERE SampleResultID = %1").arg(id)),
                 QStringLiteral("2"));
    QSignalSpy changed(model.get(), &XBaseTableModel::TimeSeriesDataChanged);
    QVERIFY(model->setData(model->index(row, flagColumn), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(Database().Text(sql), QStringLiteral("1"));
    QCOMPARE(changed.count(), 1);
    // The well's id again: quality was loaded for well 6 and efficiency for well 5.
    QCOMPARE(changed.first().first().toInt(), results ? 6 : 5);
    const int recordId = id;
    if (results)
        QVERIFY(std::any_of(results->records.cbegin(), results->records.cend(),
                            [recordId](const GWQRecord& r) { return r.RecordId == recordId && r.IsDubious == 1; }));
    else
        QVERIFY(std::any_of(tests->records.cbegin(), tests->records.cend(), [recordId](const WellEfficiencyRecord& r) {
            return r.WellEfficiencyID == recordId && r.IsDubious;
        }));
}

// SetEDDCheckState is given a record id, not a row. Searching from the bottom picks the last row
// with a clear flag, so a lookup that wrongly settled on the first row would be noticed whenever
// the two differ.
void TestGWFlagEdits::eddFoundByRecordId()
{
    m_user->SetUser(kAdmin);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = {14, 15};
    const QSharedPointer<DBGWLElevationData> levels = Levels(6);
    GWLevelModel model;
    model.Populate(levels, Everything());
    int row = model.rowCount() - 1;
    while (row >= 0 && model.index(row, 8).data(Qt::EditRole).toInt() != 0)
        --row;
    QVERIFY(row >= 0);
    const int id = model.index(row, 10).data(Qt::EditRole).toInt();
    model.SetEDDCheckState(id, Qt::Checked);
    QCOMPARE(LevelFlag(QStringLiteral("IsEDD"), id), QStringLiteral("1"));
    QCOMPARE(model.index(row, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// Refusal can come from two places. With clientRights {14} the program stops the EDD edit itself,
// without a message, although the admin holds right 15 at the service. With {14, 15} the program
// lets the edit through and the service turns it down, which the user is told.
void TestGWFlagEdits::refusedWithoutTheRight_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("clientRights");
    QTest::addColumn<QString>("message");
    // The program does not offer the edit; the service refuses one that
    // claims a right the user does not hold.
    QTest::newRow("the program refuses") << kAdmin << QList<int>{14} << QString();
    QTest::newRow("the service refuses")
        << kViewer << QList<int>{14, 15} << "Failed to update a record of the GroundWaterElevation table";
    QTest::newRow("Dubious only, not EDD")
        << kDemo << QList<int>{14, 15} << "Failed to update a record of the GroundWaterElevation table";
}

// After a refusal nothing may have moved: not the database, the shown value, the row state or the
// signal count. An empty message in the test row means that no message at all is expected.
void TestGWFlagEdits::refusedWithoutTheRight()
{
    QFETCH(int, user);
    QFETCH(QList<int>, clientRights);
    QFETCH(QString, message);
    m_user->SetUser(user);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = clientRights;
    const QSharedPointer<DBGWLElevationData> levels = Levels(6);
    GWLevelModel model;
    model.Populate(levels, Everything());
    int row = 0;
    while (row < model.rowCount() && model.index(row, 8).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model.rowCount());
    const int id = model.index(row, 10).data(Qt::EditRole).toInt();
    QSignalSpy changed(&model, &XBaseTableModel::TimeSeriesDataChanged);
    qmxtest::MessageCapture messages;
    QVERIFY(!model.setData(model.index(row, 8), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(LevelFlag(QStringLiteral("IsEDD"), id), QStringLiteral("0"));
    QCOMPARE(model.index(row, 8).data(Qt::EditRole).toInt(), 0);
    QCOMPARE(model.RowStateOf(row), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(messages.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Covers an update that is allowed but matches no row. The admin holds the right on both sides, so
// the failure can only come from the missing record. The deleted level is not put back.
void TestGWFlagEdits::updateThatStoresNothing()
{
    m_user->SetUser(kAdmin);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    wells.rights = {14, 15};
    // Loaded before the delete below, so the table still shows a record that the database no
    // longer has.
    const QSharedPointer<DBGWLElevationData> levels = Levels(6);
    GWLevelModel model;
    model.Populate(levels, Everything());
    QVERIFY(model.rowCount() > 0);
    const int id = model.index(0, 10).data(Qt::EditRole).toInt();
    const int before = model.index(0, 7).data(Qt::EditRole).toInt();
    // The row is gone from the service's database meanwhile.
    QVERIFY(Database().Exec(QStringLiteral("DELETE FROM GroundwaterElevation WHERE GroundwaterElevationID = %1").arg(id)));
    qmxtest::MessageCapture messages;
    QVERIFY(!model.setData(model.index(0, 7), before ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(messages.Texts(), QStringList{"Failed to update a record of the GroundWaterElevation table"});
    QCOMPARE(model.index(0, 7).data(Qt::EditRole).toInt(), before);
    QCOMPARE(model.RowStateOf(0), 0);
    // The shared record must keep its old value too; otherwise other users of the same data would
    // see an edit that was never stored.
    QCOMPARE(levels->records.first().IsDubious, before);
}

// Each check query answers 1 as long as the refused statement has left its table alone, so a
// single comparison serves all rows.
void TestGWFlagEdits::otherWritesAreRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::newRow("another column") << "update GroundWaterElevation set GWLElevation = '1' where "
                                       "GroundWaterElevationId = 7"
                                    << "SELECT GWLElevation <> 1 FROM GroundwaterElevation WHERE "
                                       "GroundwaterElevationID = 7";
    // Had the statement run, no level of well 1 would be left with IsEDD = 0 and the count would
    // be zero.
    QTest::newRow("many rows") << "update GroundWaterElevation set IsEDD = '1' where WellID = 1"
                               << "SELECT count(*) > 0 FROM GroundwaterElevation WHERE WellID = 1 AND IsEDD = 0";
    QTest::newRow("another value") << "update WellProduction set IsDubious = '7' where WellProductionID = 3"
                                   << "SELECT IsDubious <> 7 FROM WellProduction WHERE WellProductionID = 3";
    QTest::newRow("EDD of production") << "update WellProduction set IsEDD = '1' where WellProductionID = 3"
                                       << "SELECT count(*) = 1 FROM WellProduction WHERE WellProductionID = 3";
    QTest::newRow("a delete") << "delete from WellProduction where WellProductionID = 3"
                              << "SELECT count(*) = 1 FROM WellProduction WHERE WellProductionID = 3";
    QTest::newRow("need attention of many results")
        << "Use Quillmere; Update SampleResult set NeedAttention = 1 where AnalyteID = 25"
        << "SELECT count(*) > 0 FROM SampleResult WHERE AnalyteID = 25 AND NeedAttention = 0";
    // The first statement alone has the form that needAttentionMarks expects to succeed, so it is
    // the second statement after it that must get the whole text refused.
    QTest::newRow("need attention and more")
        << "Use Quillmere; Update SampleResult set NeedAttention = 1 where SampleResultID = 5; delete from Sample"
        << "SELECT count(*) > 0 FROM Sample";
    QTest::newRow("a flag edit and more")
        << "update WellEfficiency set IsDubious = '1' where WellEfficiencyID = 1; delete from WellEfficiency"
        << "SELECT count(*) > 0 FROM WellEfficiency";
}

// Run as the admin, so that a missing right cannot be the reason for the refusal. ExecuteNonQuery
// reports a refusal as -1, which differs from 0 for no rows changed.
void TestGWFlagEdits::otherWritesAreRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, check);
    m_user->SetUser(kAdmin);
    QCOMPARE(XUtility::ExecuteNonQuery(sql), -1);
    QCOMPARE(Database().Text(check), QStringLiteral("1"));
}

// The affected column is what ExecuteNonQuery must return: 1 for the one row marked, -1 for a
// refusal. The database name is matched without regard to case, but it has to be the project's
// own.
void TestGWFlagEdits::needAttentionMarks_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("affected");
    // The administrator holds right 17; the viewer does not.
    QTest::newRow("marked") << kAdmin << "Quillmere" << 1 << 1;
    QTest::newRow("cleared, any case") << kAdmin << "quillmere" << 0 << 1;
    QTest::newRow("without right 17") << kViewer << "Quillmere" << 1 << -1;
    QTest::newRow("another project's database") << kAdmin << "SierraFoothills" << 1 << -1;
}

void TestGWFlagEdits::needAttentionMarks()
{
    QFETCH(int, user);
    QFETCH(QString, database);
    QFETCH(int, mark);
    QFETCH(int, affected);
    const QString id = Database().Text(QStringLiteral("SELECT min(SampleResultID) FROM SampleResult"));
    QVERIFY(!id.isEmpty());
    // Starts from the opposite value, so that a stored mark and a refused one look different. With
    // mark 1 the row begins at 0 and ends at 1 if accepted, or stays 0 if refused.
    const int before = 1 - mark;
    QVERIFY(Database().Exec(QStringLiteral("UPDATE SampleResult SET NeedAttention = %1 WHERE SampleResultID = %2")
                                .arg(before)
                                .arg(id)));
    m_user->SetUser(user);
    const QString sql = QStringLiteral("Use %1; Update SampleResult set NeedAttention = %2 where SampleResultID = %3")
                            .arg(database)
                            .arg(mark)
                            .arg(id);
    QCOMPARE(XUtility::ExecuteNonQuery(sql), affected);
    QCOMPARE(Database().Text(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(id)),
             QString::number(affected == 1 ? mark : before));
}

// Each row names an edit, how to find a record for it, how to get from the record to its well, and
// the stamp on that well which must move. Results have no well of their own, so theirs is reached
// through Sample. Both kinds of result edit move the same stamp, LastUpdateGWQ.
void TestGWFlagEdits::editsMoveTheirSeriesStamp_data()
{
    QTest::addColumn<QString>("edit");     // %1 the value, %2 the record
    QTest::addColumn<QString>("record");   // the record edited
    QTest::addColumn<QString>("wellOf");   // %1 the record
    QTest::addColumn<QString>("stamp");
    QTest::newRow("a level") << "update GroundWaterElevation set IsDubious = '%1' where GroundWaterElevationId = %2"
                             << "SELECT min(GroundwaterElevationID) FROM GroundwaterElevation WHERE WellID = 6"
                             << "SELECT WellID FROM GroundwaterElevation WHERE GroundwaterElevationID = %1"
                             << "LastUpdateGWL";
    QTest::newRow("a production record")
        << "update WellProduction set IsDubious = '%1' where WellProductionID = %2"
        << "SELECT min(WellProductionID) FROM WellProduction WHERE WellID = 4"
        << "SELECT WellID FROM WellProduction WHERE WellProductionID = %1"
        << "LastUpdateGWP";
    QTest::newRow("a result's dubious flag")
        << "update SampleResult set IsDubious = '%1' where SampleResultID = %2"
        << "SELECT min(r.SampleResultID) FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
           "WHERE s.WellID = 6"
        << "SELECT s.WellID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID WHERE r.SampleResultID = %1"
        << "LastUpdateGWQ";
    QTest::newRow("a result's need-attention mark")
        << "Use Quillmere; Update SampleResult set NeedAttention = %1 where SampleResultID = %2"
        << "SELECT max(r.SampleResultID) FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
           "WHERE s.WellID = 6"
        << "SELECT s.WellID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID WHERE r.SampleResultID = %1"
        << "LastUpdateGWQ";
}

void TestGWFlagEdits::editsMoveTheirSeriesStamp()
{
    QFETCH(QString, edit);
    QFETCH(QString, record);
    QFETCH(QString, wellOf);
    QFETCH(QString, stamp);
    m_user->SetUser(kAdmin);
    const QString id = Database().Text(record);
    QVERIFY(!id.isEmpty());
    const QString well = Database().Text(wellOf.arg(id));
    QVERIFY(!well.isEmpty());
    // The stamp as the program asks the service for it, in whole seconds.
    const auto answered = [&] {
        return XUtility::GetStringValue(QStringLiteral("select %1 from Well where WellID = %2").arg(stamp, well));
    };
    // The stamps of all other wells in one string, compared again at the end to show that only the
    // edited well's stamp moved. group_concat leaves out nulls, so '-' keeps a place for wells
    // without a stamp.
    const QString others = Database().Text(
        QStringLiteral("SELECT group_concat(ifnull(%1, '-')) FROM Well WHERE WellID <> %2").arg(stamp, well));
    // Edits following each other within one second each leave a stamp of
    // their own.
    QStringList seen{answered()};
    // Together with the stamp read beforehand, the four edits must give five different answers. As
    // answers are in whole seconds, four edits within the same second can have at most one stamp
    // equal to the clock; the others must be given another second.
    for (const char* value : {"1", "0", "1", "0"}) {
        // One row is expected even if the first "1" is already the stored value: an edit counts by
        // the row it matches, not by whether the value differs.
        QCOMPARE(XUtility::ExecuteNonQuery(edit.arg(QLatin1String(value), id)), 1);
        const QString now = answered();
        QVERIFY2(!now.isEmpty() && !seen.contains(now), qPrintable(seen.join(" | ") + " then " + now));
        seen << now;
    }
    QCOMPARE(Database().Text(
                 QStringLiteral("SELECT group_concat(ifnull(%1, '-')) FROM Well WHERE WellID <> %2").arg(stamp, well)),
             others);
}

// The mark and the stamp must be stored together or not at all. A trigger makes every update of
// LastUpdateGWQ fail, and the mark must then be gone as well. RAISE(ABORT) takes back only the
// statement that fired it, so a mark written by an earlier statement goes only if the service
// undoes it.
void TestGWFlagEdits::stampThatCannotMoveUndoesTheEdit()
{
    m_user->SetUser(kAdmin);
    const QString id = Database().Text(QStringLiteral("SELECT min(SampleResultID) FROM SampleResult"));
    // Starts from a known 0, so that a 0 at the end means the mark was not kept.
    QVERIFY(Database().Exec(QStringLiteral("UPDATE SampleResult SET NeedAttention = 0 WHERE SampleResultID = %1").arg(id)));
    // The well's stamp refuses to move: the mark must not be stored without it.
    QVERIFY(Database().Exec(QStringLiteral("CREATE TRIGGER test_stamp_refused BEFORE UPDATE OF LastUpdateGWQ ON Well "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The result is kept and compared only after the trigger is dropped. QCOMPARE leaves the
    // function when it fails, and the trigger would then stay and block every later edit that
    // moves this stamp.
    const int affected = XUtility::ExecuteNonQuery(
        QStringLiteral("Use Quillmere; Update SampleResult set NeedAttention = 1 where SampleResultID = %1").arg(id));
    QVERIFY(Database().Exec(QStringLiteral("DROP TRIGGER test_stamp_refused")));
    QCOMPARE(affected, -1);
    QCOMPARE(Database().Text(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(id)),
             QStringLiteral("0"));
}

QMX_TEST_MAIN(TestGWFlagEdits)
#include "tst_gwflagedits.moc"
