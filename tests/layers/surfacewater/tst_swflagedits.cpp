// Dubious flags of station flows and water-quality results set through the
// program's own update against the local data service: the row and its
// station's last-update time change in the service's database, and the
// service refuses a user without right 14, a station the user may not see
// and every other write to these tables.
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xutility_service.h"

#include <memory>

namespace {
// Each test function signs in the user it needs through SetUser, so none depends on the user the
// test before it left behind.
const int kAdmin = 1;  // right 14, some stations hidden
const int kDemo = 2;   // right 14, every station
const int kViewer = 3; // no right 14
} // namespace

// Edits go through XUtility and so through the service under the signed-in user, while the outcome
// is read from the database file itself. A refusal is therefore checked twice: by what the service
// answers and by what is stored.
class TestSWFlagEdits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void flagIsStoredAndStationTouched_data();
    void flagIsStoredAndStationTouched();
    void refusedWithoutTheRight_data();
    void refusedWithoutTheRight();
    void refusedForAHiddenStation();
    void updateThatStoresNothing();
    void otherWritesAreRefused_data();
    void otherWritesAreRefused();

private:
    // A new reader is made from the server's path for every query, so no result is kept between an
    // edit and the check after it. It needs m_server to exist.
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server->DatabasePath()); }
    QString Text(const QString& sql) const { return Database().Text(sql); }

    // Declared in order of dependence: the client is built on the server's endpoint and the user
    // holds a plain pointer to the client. Members are destroyed in reverse, which keeps that
    // order sound even if cleanupTestCase has not run.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
};

void TestSWFlagEdits::initTestCase()
{
    m_server = std::make_unique<qmxtest::DataService>();
    QMX_START_DATASERVICE(*m_server);
    // The endpoint is asked for only after the service has been started.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemo);
}

// The reverse of initTestCase: the user goes before the client it points to, and the client before
// the service it talks to.
void TestSWFlagEdits::cleanupTestCase()
{
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

// In stationOf, %1 takes the record's id. A flow names its station directly, while a result
// reaches it through its sample, hence the join. The last column names the stamp in SWStation that
// an edit of this table has to move.
void TestSWFlagEdits::flagIsStoredAndStationTouched_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("idColumn");
    QTest::addColumn<QString>("stationOf");
    QTest::addColumn<QString>("lastUpdate");
    QTest::newRow("a flow") << "Flow"
                            << "FlowID"
                            << "SELECT SWStationID FROM Flow WHERE FlowID = %1"
                            << "LastUpdateFlow";
    QTest::newRow("a water-quality result")
        << "SWSampleResult"
        << "ID"
        << "SELECT s.SWStationID FROM SWSample AS s JOIN SWSampleResult AS r ON r.SWSampleID = s.ID WHERE r.ID = %1"
        << "LastUpdateSWQ";
}

// Sets the flag and clears it again on one record, and after each edit compares the row, its own
// station's stamp and the stamps of the other stations.
void TestSWFlagEdits::flagIsStoredAndStationTouched()
{
    QFETCH(QString, table);
    QFETCH(QString, idColumn);
    QFETCH(QString, stationOf);
    QFETCH(QString, lastUpdate);
    m_user->SetUser(kDemo);
    // The lowest id whose flag is clear, so that the first edit, to 1, is a real change. If there
    // is no such row, min yields NULL, and the check below ends the test before an empty id gets
    // into the later statements.
    const QString id =
        Text(QStringLiteral("SELECT min(%1) FROM %2 WHERE IsDubious = 0").arg(idColumn, table));
    QVERIFY(!id.isEmpty());
    const QString station = Text(stationOf.arg(id));
    QVERIFY(!station.isEmpty());
    // Reads the stamp afresh at each call, so it can be used both before and after an edit.
    const auto touched = [&] {
        return Text(QStringLiteral("SELECT %1 FROM SWStation WHERE SWStationID = %2").arg(lastUpdate, station));
    };
    QString before = touched();
    // group_concat folds the stamps of all the other stations into one string, taken before the
    // first edit, so one comparison at the end covers them all.
    const QString others = Text(QStringLiteral("SELECT group_concat(%1) FROM SWStation WHERE SWStationID <> %2")
                                    .arg(lastUpdate, station));
    // Each edit moves the stamp on, also the second within the same second.
    for (const char* value : {"1", "0"}) {
        // The second pass writes 0, which leaves the flag as it was found; only the station's
        // stamp stays changed.
        QVERIFY(XUtility::UpdateRecord(table, QStringLiteral("IsDubious"), QLatin1String(value),
                                       QStringLiteral(" where %1 = %2").arg(idColumn, id), true));
        QCOMPARE(Text(QStringLiteral("SELECT IsDubious FROM %1 WHERE %2 = %3").arg(table, idColumn, id)),
                 QLatin1String(value));
        // The stamps are compared as text. As before is moved on after each edit, the second stamp
        // must exceed the first edit's and not merely the original one.
        QVERIFY2(touched() > before, qPrintable(before + " then " + touched()));
        before = touched();
    }
    // Only the edited record's station counts as updated.
    QCOMPARE(Text(QStringLiteral("SELECT group_concat(%1) FROM SWStation WHERE SWStationID <> %2")
                      .arg(lastUpdate, station)),
             others);
}

void TestSWFlagEdits::refusedWithoutTheRight_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("idColumn");
    QTest::newRow("a flow") << "Flow"
                            << "FlowID";
    QTest::newRow("a water-quality result") << "SWSampleResult"
                                            << "ID";
}

// The same kind of edit as above, sent by a user without the right. It goes through
// ExecuteNonQuery so that the service's bare -1 can be compared.
void TestSWFlagEdits::refusedWithoutTheRight()
{
    QFETCH(QString, table);
    QFETCH(QString, idColumn);
    m_user->SetUser(kViewer);
    const QString id = Text(QStringLiteral("SELECT min(%1) FROM %2 WHERE IsDubious = 0").arg(idColumn, table));
    QVERIFY(!id.isEmpty());
    // Both stamps of a station are joined, so one string serves the flow row and the water-quality
    // row alike.
    const QString stations = Text(QStringLiteral("SELECT group_concat(LastUpdateFlow || LastUpdateSWQ) FROM SWStation"));
    QCOMPARE(XUtility::ExecuteNonQuery(
                 QStringLiteral("update %1 set IsDubious = '1' where %2 = %3").arg(table, idColumn, id)),
             -1);
    // The row was chosen with its flag at 0, so a 0 here means that nothing was stored.
    QCOMPARE(Text(QStringLiteral("SELECT IsDubious FROM %1 WHERE %2 = %3").arg(table, idColumn, id)),
             QStringLiteral("0"));
    QCOMPARE(Text(QStringLiteral("SELECT group_concat(LastUpdateFlow || LastUpdateSWQ) FROM SWStation")), stations);
}

void TestSWFlagEdits::refusedForAHiddenStation()
{
    // A station the admin may not see: the service counts none of its flows
    // for him while its database holds some.
    m_user->SetUser(kAdmin);
    QString hidden;
    // Tries stations 1 to 40 and stops at the first that fits, as the loop also ends once hidden
    // is filled.
    for (int station = 1; station <= 40 && hidden.isEmpty(); ++station) {
        const QString count = QStringLiteral("SELECT count(*) FROM Flow WHERE SWStationID = %1").arg(station);
        // The same count is taken twice: Text reads the file and sees everything, GetIntValue asks
        // the service as the admin. The file's count must be above 0, or a station that has no
        // flows at all would pass for a hidden one.
        if (Text(count).toInt() > 0 && XUtility::GetIntValue(count) == 0)
            hidden = QString::number(station);
    }
    QVERIFY2(!hidden.isEmpty(), "a station hidden from the admin has flows");
    const QString id = Text(QStringLiteral("SELECT min(FlowID) FROM Flow WHERE SWStationID = %1").arg(hidden));
    const QString before = Text(QStringLiteral("SELECT LastUpdateFlow FROM SWStation WHERE SWStationID = %1").arg(hidden));
    // Has to exist before the update, as it collects the message that UpdateRecord gives on
    // failure.
    qmxtest::MessageCapture messages;
    QVERIFY(!XUtility::UpdateRecord(QStringLiteral("Flow"), QStringLiteral("IsDubious"), QStringLiteral("1"),
                                    QStringLiteral(" where FlowID = %1").arg(id), true));
    QCOMPARE(messages.Texts(), QStringList{"Failed to update a record of the Flow table"});
    // The flow was picked without regard to its flag, so this needs a demo flow whose flag is 0 to
    // begin with.
    QCOMPARE(Text(QStringLiteral("SELECT IsDubious FROM Flow WHERE FlowID = %1").arg(id)), QStringLiteral("0"));
    QCOMPARE(Text(QStringLiteral("SELECT LastUpdateFlow FROM SWStation WHERE SWStationID = %1").arg(hidden)), before);
}

void TestSWFlagEdits::updateThatStoresNothing()
{
    m_user->SetUser(kDemo);
    // One past the highest id matches no flow: with a highest id of 120 the update would name 121.
    // The demo user has the right, so the failure comes from the missing row alone, and it must be
    // reported with the same message as a refusal.
    const QString id = Text(QStringLiteral("SELECT max(FlowID) + 1 FROM Flow"));
    const QString stations = Text(QStringLiteral("SELECT group_concat(LastUpdateFlow) FROM SWStation"));
    qmxtest::MessageCapture messages;
    QVERIFY(!XUtility::UpdateRecord(QStringLiteral("Flow"), QStringLiteral("IsDubious"), QStringLiteral("1"),
                                    QStringLiteral(" where FlowID = %1").arg(id), true));
    QCOMPARE(messages.Texts(), QStringList{"Failed to update a record of the Flow table"});
    QCOMPARE(Text(QStringLiteral("SELECT group_concat(LastUpdateFlow) FROM SWStation")), stations);
}

// Each check is a query that yields 1 as long as the write has not happened. It reads the demo's
// rows as they are, so for example flow 7 must not already have the value 1.
void TestSWFlagEdits::otherWritesAreRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::newRow("another column") << "update Flow set FlowValue = '1' where FlowID = 7"
                                    << "SELECT FlowValue <> 1 FROM Flow WHERE FlowID = 7";
    QTest::newRow("many rows") << "update Flow set IsDubious = '1' where SWStationID = 2"
                               << "SELECT count(*) > 0 FROM Flow WHERE SWStationID = 2 AND IsDubious = 0";
    QTest::newRow("another value") << "update Flow set IsDubious = '7' where FlowID = 3"
                                   << "SELECT IsDubious <> 7 FROM Flow WHERE FlowID = 3";
    // The quotes round the id are the point here; the flag edits in the other tests give it as a
    // bare number.
    QTest::newRow("a text id") << "update Flow set IsDubious = '1' where FlowID = '3'"
                               << "SELECT IsDubious = 0 FROM Flow WHERE FlowID = 3";
    QTest::newRow("a delete") << "delete from Flow where FlowID = 3"
                              << "SELECT count(*) = 1 FROM Flow WHERE FlowID = 3";
    // The insert names no Comments, so the check looks for a flow of 5 without any.
    QTest::newRow("an insert") << "insert into Flow (SWStationID, FlowTypeID, FlowValue) values (2, 1, 5)"
                               << "SELECT count(*) = 0 FROM Flow WHERE FlowValue = 5 AND Comments IS NULL";
    // IS NOT also yields 1 when the stored value is NULL, where <> would yield NULL and fail the
    // check.
    QTest::newRow("a result's value") << "update SWSampleResult set ConvertedResultValue = '1' where ID = 3"
                                      << "SELECT ConvertedResultValue IS NOT 1 FROM SWSampleResult WHERE ID = 3";
    // The first statement alone has the form of a flag edit. The check looks at the second one,
    // which would empty the table.
    QTest::newRow("a flag edit and more")
        << "update Flow set IsDubious = '1' where FlowID = 4; delete from Flow"
        << "SELECT count(*) > 0 FROM Flow";
}

void TestSWFlagEdits::otherWritesAreRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, check);
    m_user->SetUser(kDemo);
    QCOMPARE(XUtility::ExecuteNonQuery(sql), -1);
    QCOMPARE(Text(check), QStringLiteral("1"));
}

QMX_TEST_MAIN(TestSWFlagEdits)
#include "tst_swflagedits.moc"
