// Flag edits from the flow and water-parameter data tables against the
// local data service: the row and its station's last-update time change in
// the service's database and the record the table shows follows; the model
// refuses a user without right 14 and the service refuses him too; an
// update the service does not store leaves cell, row state and record as
// they were and answers false; the next fetch shows the new flag; a table
// whose station the collection dropped still writes the right row.
#include "charts/chartoptions.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/wells/xwellsstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"
#include "service/xutility_service.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>

namespace {
const int kDemo = 2;   // right 14, every station
const int kViewer = 3; // no right 14
// The flow and the result fetches both use this station, and the last-update checks read its row
// in SWStation.
const int kStation = 2514;
// Nitrate as N in the demo's analyte table.
constexpr int kNitrate = 25;

// A chart window wide enough to keep the date limits out of these tests. The limits are in
// seconds, and item "0" lets results of all methods through.
chartOptions Everything()
{
    chartOptions window;
    window.x0 = 0;
    window.x1 = 1.0e12;
    window.itemId = QStringLiteral("0");
    return window;
}

// Installs itself as the current state for its lifetime and puts the former one back when
// destroyed. Instances must therefore end in the reverse order of their creation, as locals do, or
// a dead state could be left installed.
class Wells : public XWellsState
{
public:
    Wells() { m_previous = XWellsState::Install(this); }
    ~Wells() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Calls run directly instead of starting it elsewhere, so the caller can use the records as soon
// as this returns.
QSharedPointer<DBSWFlowData> Flows()
{
    auto flows = QSharedPointer<DBSWFlowData>::create(kStation, 19, 16);
    flows->run();
    return flows;
}

// As Flows, but the caller chooses whether the local cache may answer. UseCache has to be set
// before run, which does the fetch.
QSharedPointer<DBSWQData> Results(bool useCache)
{
    auto results = QSharedPointer<DBSWQData>::create(kStation, kNitrate);
    results->UseCache = useCache;
    results->run();
    return results;
}
} // namespace

class TestSWTableFlagEdits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void flagIsStoredAndShown_data();
    void flagIsStoredAndShown();
    void refusedWithoutTheRight();
    void updateThatStoresNothing();
    void nextFetchShowsTheFlag();
    void droppedStationStillEditsItsRow();

private:
    // Reads the service's database file directly, past the client and the models, so a check sees
    // what was really stored and not what a table shows.
    QString Text(const QString& sql) const { return qmxtest::SqliteFile(m_server->DatabasePath()).Text(sql); }

    // The user is given the client's raw pointer and the client is built from the server's
    // endpoint. Declared in this order, the members are also destroyed user first and server last.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
};

void TestSWTableFlagEdits::initTestCase()
{
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemo);
}

// Reverse order of creation, so that the user goes while its client exists and the client while
// the server still runs.
void TestSWTableFlagEdits::cleanupTestCase()
{
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// One test body serves both tables: each row gives the model's flag and ID columns and the
// matching SQL names. The two must agree, since the ID read from the model goes into the query.
void TestSWTableFlagEdits::flagIsStoredAndShown_data()
{
    QTest::addColumn<bool>("flows");
    QTest::addColumn<int>("flagColumn");
    QTest::addColumn<int>("idColumn");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("idName");
    QTest::addColumn<QString>("lastUpdate");
    QTest::newRow("a flow") << true << 5 << 7 << "Flow"
                            << "FlowID"
                            << "LastUpdateFlow";
    QTest::newRow("a result") << false << 9 << 11 << "SWSampleResult"
                              << "ID"
                              << "LastUpdateSWQ";
}

void TestSWTableFlagEdits::flagIsStoredAndShown()
{
    QFETCH(bool, flows);
    QFETCH(int, flagColumn);
    QFETCH(int, idColumn);
    QFETCH(QString, table);
    QFETCH(QString, idName);
    QFETCH(QString, lastUpdate);
    m_user->SetUser(kDemo);
    Wells wells;
    wells.rights = {14};
    QSharedPointer<DBSWFlowData> flowData;
    QSharedPointer<DBSWQData> results;
    QMFlowModel flowModel;
    // Set before loading, because the flow type decides which records become rows.
    flowModel.SetFlowType(1);
    QMSWQModel resultModel;
    // The two model pointers have no common type of their own, so one is cast to the base and the
    // other then converts by itself.
    GWTableModel* model = flows ? static_cast<GWTableModel*>(&flowModel) : &resultModel;
    // Attached before the load, so it also checks the signals and indexes during the reset and the
    // edits.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (flows) {
        flowData = Flows();
        flowModel.LoadRecords(flowData, Everything());
    } else {
        results = Results(false);
        resultModel.LoadRecords(results, Everything());
    }
    // Looks for a row whose flag is still 0, so that checking it is a real change. If every row is
    // flagged the loop stops at rowCount and the next check fails.
    int row = 0;
    while (row < model->rowCount() && model->index(row, flagColumn).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model->rowCount());
    const QString id = model->index(row, idColumn).data(Qt::EditRole).toString();
    // This lambda and the next query the database on every call, so the same call gives the value
    // before and after an edit.
    const auto stored = [&] {
        return Text(QStringLiteral("SELECT IsDubious FROM %1 WHERE %2 = %3").arg(table, idName, id));
    };
    const auto touched = [&] {
        return Text(QStringLiteral("SELECT %1 FROM SWStation WHERE SWStationID = %2").arg(lastUpdate).arg(kStation));
    };
    QCOMPARE(stored(), QStringLiteral("0"));
    const QString before = touched();
    QSignalSpy changed(model, &XBaseTableModel::TimeSeriesDataChanged);
    qmxtest::MessageCapture messages;
    QVERIFY(model->setData(model->index(row, flagColumn), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(stored(), QStringLiteral("1"));
    // A text comparison: the stored time must sort strictly after the old one, so a time left
    // unchanged fails as well.
    QVERIFY(touched() > before);
    QCOMPARE(model->index(row, flagColumn).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model->RowStateOf(row) & XBaseTableModel::RowEdited);
    // One edit sends one signal, with the station as its first argument.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), kStation);
    // flowData and results are the objects the model was given, so the edit has to be visible
    // through them without a new fetch.
    if (flows) {
        const auto r = std::find_if(flowData->Records.cbegin(), flowData->Records.cend(),
                                    [&](const FlowRecord& f) { return f.FlowID == id.toInt(); });
        QCOMPARE(r->IsDubious, 1);
    } else {
        const auto r = std::find_if(results->Records.cbegin(), results->Records.cend(),
                                    [&](const SWQRecord& q) { return q.SampleResultID == id.toInt(); });
        QCOMPARE(r->IsDubious, 1);
    }
    QVERIFY(messages.Messages().isEmpty());
    // Clears the flag again, which also leaves the database, shared by all tests here, as it was
    // found.
    QVERIFY(model->setData(model->index(row, flagColumn), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(stored(), QStringLiteral("0"));
}

void TestSWTableFlagEdits::refusedWithoutTheRight()
{
    // The model refuses before sending; the service refuses what is sent.
    m_user->SetUser(kViewer);
    Wells wells;
    // Two separate barriers are tested: the empty rights list stops the model, the viewer as
    // service user stops the service.
    wells.rights = {};
    QMFlowModel model;
    model.SetFlowType(1);
    const QSharedPointer<DBSWFlowData> flows = Flows();
    model.LoadRecords(flows, Everything());
    QVERIFY(model.rowCount() > 0);
    const QString id = model.index(0, 7).data(Qt::EditRole).toString();
    // Flagged rows are not listed without right 14, so this is expected to be 0, and a stored 1
    // would show up in the last comparison.
    const QString before = Text(QStringLiteral("SELECT IsDubious FROM Flow WHERE FlowID = %1").arg(id));
    QVERIFY(!model.setData(model.index(0, 5), Qt::Checked, Qt::CheckStateRole));
    // Called directly, past the model's own check, so this refusal has to come from the service.
    QVERIFY(!XUtility::UpdateRecord(QStringLiteral("Flow"), QStringLiteral("IsDubious"), QStringLiteral("1"),
                                    QStringLiteral(" where FlowID = ") + id, false));
    QCOMPARE(Text(QStringLiteral("SELECT IsDubious FROM Flow WHERE FlowID = %1").arg(id)), before);
}

void TestSWTableFlagEdits::updateThatStoresNothing()
{
    m_user->SetUser(kDemo);
    Wells wells;
    wells.rights = {14};
    const QSharedPointer<DBSWQData> results = Results(false);
    QVERIFY(!results->Records.isEmpty());
    // A record the service no longer holds: the update stores no row.
    results->Records.first().SampleResultID = Text(QStringLiteral("SELECT max(ID) + 1 FROM SWSampleResult")).toInt();
    // Starts from an unset flag, so the edit is a change and a record altered too early would be
    // noticed below.
    results->Records.first().IsDubious = 0;
    QMSWQModel model;
    model.LoadRecords(results, Everything());
    int row = 0;
    // The row is found by its ID, as the table need not list the records in their stored order.
    while (model.index(row, 11).data(Qt::EditRole).toInt() != results->Records.first().SampleResultID)
        ++row;
    QSignalSpy changed(&model, &XBaseTableModel::TimeSeriesDataChanged);
    qmxtest::MessageCapture messages;
    QVERIFY(!model.setData(model.index(row, 9), Qt::Checked, Qt::CheckStateRole));
    // Compares the whole list, so a second message would fail too.
    QCOMPARE(messages.Texts(), QStringList{"Failed to update a record of the SWSampleResult table"});
    // Cell, row state, record and signal are checked one by one: a model that changed any of them
    // before the service answered would fail here.
    QCOMPARE(model.index(row, 9).data(Qt::EditRole).toInt(), 0);
    QVERIFY(!(model.RowStateOf(row) & XBaseTableModel::RowEdited));
    QCOMPARE(results->Records.first().IsDubious, 0);
    QCOMPARE(changed.count(), 0);
}

void TestSWTableFlagEdits::nextFetchShowsTheFlag()
{
    m_user->SetUser(kDemo);
    Wells wells;
    wells.rights = {14};
    // The first fetch fills the local cache; the edit moves the station's
    // last update on, so the next cached fetch asks the service again.
    const QSharedPointer<DBSWQData> first = Results(true);
    QMSWQModel model;
    model.LoadRecords(first, Everything());
    int row = 0;
    while (row < model.rowCount() && model.index(row, 9).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model.rowCount());
    // Kept because the next fetch builds a new list of records, in which only the ID identifies
    // the result.
    const int id = model.index(row, 11).data(Qt::EditRole).toInt();
    QVERIFY(model.setData(model.index(row, 9), Qt::Checked, Qt::CheckStateRole));
    const QSharedPointer<DBSWQData> next = Results(true);
    const auto r = std::find_if(next->Records.cbegin(), next->Records.cend(),
                                [id](const SWQRecord& q) { return q.SampleResultID == id; });
    QVERIFY(r != next->Records.cend());
    QCOMPARE(r->IsDubious, 1);
    // Loads the second fetch into the same model, so that the uncheck starts from a set flag and
    // clears it in the database.
    model.LoadRecords(next, Everything());
    QVERIFY(model.setData(model.index(row, 9), Qt::Unchecked, Qt::CheckStateRole));
}

void TestSWTableFlagEdits::droppedStationStillEditsItsRow()
{
    m_user->SetUser(kDemo);
    Wells wells;
    wells.rights = {14};
    QMFlowModel model;
    model.SetFlowType(2);
    {
        // The collection's reference goes; the table's stays.
        const QSharedPointer<DBSWFlowData> collection = Flows();
        model.LoadRecords(collection, Everything());
    }
    QVERIFY(model.rowCount() > 0);
    // The local pointer is gone by now, so this and the edits below work on records held through
    // the model.
    const QString id = model.index(0, 7).data(Qt::EditRole).toString();
    QVERIFY(model.setData(model.index(0, 5), Qt::Checked, Qt::CheckStateRole));
    // Joins the flag and the flow type in one text: "1/2" means the flag was stored on a row of
    // type 2, the type this table lists.
    QCOMPARE(Text(QStringLiteral("SELECT IsDubious || '/' || FlowTypeID FROM Flow WHERE FlowID = %1").arg(id)),
             QStringLiteral("1/2"));
    QCOMPARE(model.Source()->Records.size() > 0, true);
    QVERIFY(model.setData(model.index(0, 5), Qt::Unchecked, Qt::CheckStateRole));
}

QMX_TEST_MAIN(TestSWTableFlagEdits)
#include "tst_swtableflagedits.moc"
