// The station and station-sample (SWSample, SWSampleResult) access conditions: the exact texts for
// every combination of rights, the same conditions run on the demo through
// the local data service as users x rights -> visible stations and visible
// samples (checked against an independent reading of the demo database),
// and the service's own station operations answering nothing of a station
// the signed-in user may not see.
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/dbswstationstable.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QSet>

#include <algorithm>
#include <memory>

using qmxtest::ServiceUser;

namespace {

// The fragments as the conditions are specified, for user 7 of
// organisation 3.
const QString F1 = QStringLiteral(" ( ");
// Each fragment carries its own blanks, so joined texts contain double ones: F1, F2(1) and F3
// together give " (  sws.AccessModeID = 1  or ". The tests compare whole strings, so a blank added
// or dropped here makes them fail.
const QString F3 = QStringLiteral(" or ");
const QString F4 = QStringLiteral(" and ( ");
// Closes two parentheses at once, the one F4 opens and the F1 in front of the mode. F9 closes a
// single one, the F1 around the whole condition.
const QString F8 = QStringLiteral(" )) ");
const QString F9 = QStringLiteral(" ) ");
QString F2(int mode) { return QStringLiteral(" sws.AccessModeID = %1 ").arg(mode); }
const QString F5 = QStringLiteral("sws.datatrackingid in (select distinct datatrackingid from DataTracking where "
                                  "AddedBy = 7 or DataManager = 7 or DataProcessor = 7)");
const QString F6 =
    QStringLiteral("sws.swstationid in (select distinct swstationid from swstationaccesscontrolpro where userid = 7)");
const QString F7 = QStringLiteral(" sws.OwnerOrganizationId = 3");
// The G fragments test the station's second mode column, SWQAccessModeID, so a station can be open
// itself while its samples are restricted, or the other way round.
QString G2(int mode) { return QStringLiteral(" sws.SWQAccessModeID = %1 ").arg(mode); }
const QString G5 = QStringLiteral(" s.datatrackingid in (select distinct datatrackingid from DataTracking where "
                                  "AddedBy = 7 or DataManager = 7 or DataProcessor = 7)");
const QString G6 = QStringLiteral(" sr.SourceOrganizationID = 3 ");
// This fragment depends on the organisation alone: data tracked by a user of organisation 3
// counts, whoever is signed in, but only for tracking rows of data type 104. G5 has no such type
// limit.
const QString G7 = QStringLiteral(" s.datatrackingid in (select distinct dt.datatrackingid from DataTracking as dt, "
                                  "[user] as u where u.OrganizationID = 3 and (dt.AddedBy = u.UserID or "
                                  "dt.DataManager=u.userID or dt.DataProcessor = u.userID) and dt.DataTypeID = 104) ");
const QString G8 = QStringLiteral(" s.datatrackingid in (select distinct pdt.datatrackingid from ProjectDataTracking "
                                  "as pdt, ProjectUser as puser where pdt.ProjectID = puser.ProjectID and "
                                  "puser.UserID = 7)");

// Makes the row tags readable: {41, 43} becomes "41,43" and an empty list "none".
QString Named(const QList<int>& rights)
{
    QStringList names;
    for (int r : rights)
        names << QString::number(r);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

// Takes the list by value so the caller's list keeps its order. Both sides of a comparison go
// through here, because neither a QSet nor a query without an order by promises an order.
QList<int> Sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Keeps the first column alone and folds duplicates. A null value becomes 0, as QVariant::toInt
// gives for it.
QSet<int> Column(const QList<QVariantList>& rows)
{
    QSet<int> values;
    for (const QVariantList& row : rows)
        values << row.value(0).toInt();
    return values;
}

// The demo database read directly, and the rules applied here in plain code.
class DemoAccess
{
public:
    // Stations and organisations are read once and kept, while rights, tracking and grants are
    // queried again on each call. A station without tracking gets -1, which stands in for SQL's
    // rule that a null matches no "in" list.
    explicit DemoAccess(const QString& file) : m_file(file)
    {
        for (const QVariantList& r : m_file.Rows(QStringLiteral(
                 "SELECT SWStationID, AccessModeID, SWQAccessModeID, DataTrackingID, OwnerOrganizationId FROM SWStation")))
            m_stations << Station{r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].isNull() ? -1 : r[3].toInt(),
                                  r[4].toInt()};
        for (const QVariantList& r : m_file.Rows(QStringLiteral("SELECT UserID, OrganizationID FROM \"User\"")))
            m_organisation.insert(r[0].toInt(), r[1].toInt());
    }
    // A user who is not in the table gets 0, the default of QMap::value.
    int Organisation(int user) const { return m_organisation.value(user); }
    QList<int> Rights(int user) const
    {
        return Sorted(Column(m_file.Rows(QStringLiteral("SELECT UserRoleID FROM UserInRole WHERE UserID = %1").arg(user)))
                          .values());
    }
    // The one arg call fills all three places, since QString::arg replaces each occurrence of the
    // lowest place marker.
    QSet<int> Tracked(int user) const
    {
        return Column(m_file.Rows(QStringLiteral("SELECT DataTrackingID FROM DataTracking WHERE AddedBy = %1 OR "
                                                 "DataManager = %1 OR DataProcessor = %1")
                                      .arg(user)));
    }
    // The rights are passed in and not read here, so a real user's tracking, grants and
    // organisation can be combined with rights that user does not hold.
    QList<int> VisibleStations(int user, const QList<int>& rights) const
    {
        const QSet<int> tracked = Tracked(user);
        const QSet<int> granted = Column(
            m_file.Rows(QStringLiteral("SELECT SWStationID FROM SWStationAccessControlPro WHERE UserID = %1").arg(user)));
        QList<int> visible;
        for (const Station& s : m_stations) {
            bool open = s.mode == 1;
            // Mode 1 is open to everyone, and a mode other than 1, 2 or 3 stays closed. With
            // rights {41}, a mode 2 station of the user's organisation opens, but a mode 3 one of
            // the same organisation needs 42 or 44, or else tracking or a grant.
            if (s.mode == 2 || s.mode == 3) {
                const bool every = rights.contains(s.mode == 2 ? 43 : 44);
                const bool organisation = rights.contains(s.mode == 2 ? 41 : 42);
                open = every || tracked.contains(s.tracking) || granted.contains(s.id)
                       || (organisation && s.owner == Organisation(user));
            }
            if (open)
                visible << s.id;
        }
        return Sorted(visible);
    }
    // One visible result is enough to make its sample visible. The set folds the several results
    // of a sample into one id, as "select distinct" does in the query this is compared with.
    QList<int> VisibleSamples(int user, const QList<int>& rights) const
    {
        QSet<int> visible;
        for (const VisibleResult& r : VisibleResults(user, rights))
            visible << r.sample;
        return Sorted(visible.values());
    }
    // The results the sample rule lets through, each with its sample,
    // station and analyte (the station's own visibility aside).
    struct VisibleResult
    {
        int sample, station, analyte;
    };
    // Gives one entry per result row, so a sample with three visible results appears three times.
    // Callers that count samples must fold the entries first.
    QList<VisibleResult> VisibleResults(int user, const QList<int>& rights) const
    {
        const int organisation = Organisation(user);
        const QSet<int> tracked = Tracked(user);
        const QSet<int> organisationTracked = Column(m_file.Rows(
            QStringLiteral("SELECT dt.DataTrackingID FROM DataTracking AS dt, \"User\" AS u WHERE u.OrganizationID = %1 "
                           "AND dt.DataTypeID = 104 AND u.UserID IN (dt.AddedBy, dt.DataManager, dt.DataProcessor)")
                .arg(organisation)));
        const QSet<int> project = Column(
            m_file.Rows(QStringLiteral("SELECT pdt.DataTrackingID FROM ProjectDataTracking AS pdt JOIN ProjectUser AS pu "
                                       "ON pu.ProjectID = pdt.ProjectID WHERE pu.UserID = %1")
                            .arg(user)));
        // Maps station id to SWQAccessModeID. A sample whose station is not in the map gets mode 0
        // below and stays hidden.
        QHash<int, int> quality;
        for (const Station& s : m_stations)
            quality.insert(s.id, s.quality);
        QList<VisibleResult> visible;
        // The inner join leaves out samples without results, because the rule needs the source
        // organisation of a result.
        for (const QVariantList& r : m_file.Rows(QStringLiteral(
                 "SELECT s.ID, s.SWStationID, s.DataTrackingID, sr.SourceOrganizationID, sr.AnalyteID FROM SWSample "
                 "AS s JOIN SWSampleResult AS sr ON sr.SWSampleID = s.ID"))) {
            const int mode = quality.value(r[1].toInt());
            const int tracking = r[2].isNull() ? -1 : r[2].toInt();
            // The organisation test looks at the single result, not the sample, so in a restricted
            // mode one sample can have both visible and hidden results.
            const bool own = tracked.contains(tracking) || r[3].toInt() == organisation;
            bool open = mode == 1;
            if (mode == 2)
                open = rights.contains(203) || own || organisationTracked.contains(tracking) || project.contains(tracking);
            // Mode 3 is narrower than mode 2: tracking by colleagues and shared projects do not
            // count. A sample known to the user only through a project is visible at mode 2 and
            // hidden at mode 3 unless right 204 is held.
            if (mode == 3)
                open = rights.contains(204) || own;
            if (open)
                visible.append({r[0].toInt(), r[1].toInt(), r[4].toInt()});
        }
        return visible;
    }
    int StationCount() const { return m_stations.size(); }

private:
    struct Station
    {
        // The constructor fills these by position from its select, and all are int, so a changed
        // order in either place would still compile. Here mode is AccessModeID and quality is
        // SWQAccessModeID.
        int id, mode, quality, tracking, owner;
    };
    qmxtest::SqliteFile m_file;
    QList<Station> m_stations;
    QMap<int, int> m_organisation;
};

// Makes the given user the current wells state for as long as the object lives. The condition
// builders without arguments read their user from there, so a test creates one before calling
// them.
class UserState : public XWellsState
{
public:
    UserState(int user, int organisation, const QList<int>& userRights)
    {
        userID = user;
        organizationID = organisation;
        rights = userRights;
        m_previous = XWellsState::Install(this);
    }
    // Puts the earlier state back, also when a failed check returns from the test early. Nested
    // objects must therefore end in reverse order, as locals do.
    ~UserState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// The service operations take their user from the account passed with the call, not from
// UserState. The remaining fields stay as in the defaults.
DataServiceAccount Account(int user)
{
    DataServiceAccount account = XServiceContext::Defaults().Account();
    account.userID = user;
    account.databaseName = "Quillmere";
    return account;
}

// Besides none, single rights and matching pairs, the crossed pairs {41,44} and {42,43} catch a
// right applied to the wrong mode: with {41,44}, mode 2 opens by organisation while mode 3 opens
// whole.
const QList<QList<int>> kStationRightSets = {{}, {41}, {42}, {43}, {44}, {41, 42}, {43, 44}, {41, 44}, {42, 43}};
const QList<QList<int>> kSampleRightSets = {{}, {203}, {204}, {203, 204}};

} // namespace

// The condition text tests and the failed query test work without the local service. The others
// start with QMX_REQUIRE, because initTestCase may leave the members below empty. Qt Test runs
// initTestCase before all tests, wherever it is declared, and pairs each test with its _data slot
// by name.
class TestSWStationAccess : public QObject
{
    Q_OBJECT
private slots:
    void stationConditionTexts_data();
    void stationConditionTexts();
    void rights43And44GiveTheThreeModesAlone();
    void sampleConditionTexts_data();
    void sampleConditionTexts();

    void initTestCase();
    void cleanupTestCase();
    void demoUsersSeeDifferentStations();
    void visibleStationsOnDemo_data();
    void visibleStationsOnDemo();
    void visibleSamplesOnDemo_data();
    void visibleSamplesOnDemo();
    void failedQueryIsNotAnEmptyList();
    void stationOperationsAnswerNothingForHiddenStations_data();
    void stationOperationsAnswerNothingForHiddenStations();
    void sqlSeesOnlyVisibleStations_data();
    void sqlSeesOnlyVisibleStations();

private:
    bool Started() const { return m_client != nullptr; }
    // Members are destroyed in reverse order, so the signed-in user goes before the client it was
    // given by raw pointer, and the client before the server it talks to. Keep this order.
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<DemoAccess> m_demo;
    std::unique_ptr<ServiceUser> m_signedIn;
};

void TestSWStationAccess::stationConditionTexts_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("expected");
    // Each bit of the mask stands for one right, starting at 41. Mask 5 has bits 0 and 2 set and
    // gives {41, 43}; the 16 masks cover all combinations.
    for (int mask = 0; mask < 16; ++mask) {
        QList<int> rights;
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                rights << 41 + bit;
        // Mode 2 with 43 whole, else tracked and granted, and with 41 the
        // organisation; mode 3 likewise with 44 and 42.
        QString text = F1 + F2(1) + F3;
        // With 43 the mode test stands alone and 41 adds nothing, so {43} and {41, 43} expect the
        // same text.
        if (rights.contains(43))
            text += F2(2);
        else
            text += F1 + F2(2) + F4 + F5 + F3 + F6 + (rights.contains(41) ? F3 + F7 : QString()) + F8;
        text += F3;
        // This branch ends the condition, so both of its forms add F9 for the outer parenthesis.
        // In the long form three are closed in all: two by F8 and the last by F9.
        if (rights.contains(44))
            text += F2(3) + F9;
        else
            text += F1 + F2(3) + F4 + F5 + F3 + F6 + (rights.contains(42) ? F3 + F7 : QString()) + F8 + F9;
        QTest::newRow(qPrintable(Named(rights))) << rights << text;
    }
    // These rights must give the same text as an empty list.
    QTest::newRow("sample and well rights do not count")
        << QList<int>{31, 32, 33, 34, 203, 204}
        << F1 + F2(1) + F3 + F1 + F2(2) + F4 + F5 + F3 + F6 + F8 + F3 + F1 + F2(3) + F4 + F5 + F3 + F6 + F8 + F9;
}

// Checks both forms of the builder against one text: first with rights, user and organisation
// passed in, then with the same values taken from the installed state.
void TestSWStationAccess::stationConditionTexts()
{
    QFETCH(QList<int>, rights);
    QTEST(ZSWStationData::BuildStationAccessCondition(rights, 7, 3), "expected");
    UserState state(7, 3, rights);
    QTEST(ZSWStationData::BuildStationAccessCondition(), "expected");
}

// Spelled out as one literal, so a mistake in the fragments above cannot hide in both the expected
// and the built text.
void TestSWStationAccess::rights43And44GiveTheThreeModesAlone()
{
    QCOMPARE(ZSWStationData::BuildStationAccessCondition({43, 44}, 7, 3),
             QStringLiteral(" (  sws.AccessModeID = 1  or  sws.AccessModeID = 2  or  sws.AccessModeID = 3  ) "));
}

void TestSWStationAccess::sampleConditionTexts_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("expected");
    // Mode 2 has four alternatives and mode 3 only the first two. The mode3 text already includes
    // the closing F9, so rows that replace it by G2(3) must add F9 themselves.
    const QString mode2 = F1 + G2(2) + F4 + G5 + F3 + G6 + F3 + G7 + F3 + G8 + F8;
    const QString mode3 = F1 + G2(3) + F4 + G5 + F3 + G6 + F8 + F9;
    const QString open = F1 + G2(1) + F3;
    QTest::newRow("none") << QList<int>{} << open + mode2 + F3 + mode3;
    QTest::newRow("203") << QList<int>{203} << open + G2(2) + F3 + mode3;
    QTest::newRow("204") << QList<int>{204} << open + mode2 + F3 + G2(3) + F9;
    QTest::newRow("203,204") << QList<int>{203, 204} << open + G2(2) + F3 + G2(3) + F9;
    QTest::newRow("station rights do not count") << QList<int>{41, 42, 43, 44} << open + mode2 + F3 + mode3;
}

void TestSWStationAccess::sampleConditionTexts()
{
    QFETCH(QList<int>, rights);
    QTEST(ZSWStationData::BuildSampleAccessCondition(rights, 7, 3), "expected");
    UserState state(7, 3, rights);
    QTEST(ZSWStationData::BuildSampleAccessCondition(), "expected");
}

void TestSWStationAccess::initTestCase()
{
    // Returning without a failure leaves m_client null. Started() then reports false, and the
    // tests that need no service still run.
    if (!qmxtest::DataService::Built())
        return;
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
    m_client.reset(new DataServiceClient(m_server.Endpoint()));
    m_demo.reset(new DemoAccess(m_server.DatabasePath()));
    // The client must exist first, as ServiceUser is given a plain pointer to it.
    m_signedIn.reset(new ServiceUser(m_client.get(), 2));
}

// The signed-in user is released while its client still exists, and the provider is cleared
// afterwards. Both steps also run when the service was never started, where the reset has nothing
// to release.
void TestSWStationAccess::cleanupTestCase()
{
    m_signedIn.reset();
    RetrieverContext::SetProvider(nullptr);
}

// Tests the demo data and not the service: if two users saw the same stations or samples, an
// answer made for the wrong one of them would go unnoticed in the tests below. The lists serve as
// set keys, which works because they come sorted.
void TestSWStationAccess::demoUsersSeeDifferentStations()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QSet<QList<int>> stations, samples;
    for (int user = 1; user <= 4; ++user) {
        const QList<int> rights = m_demo->Rights(user);
        const QList<int> visible = m_demo->VisibleStations(user, rights);
        QVERIFY2(!stations.contains(visible), qPrintable(QStringLiteral("user %1 sees another's stations").arg(user)));
        stations << visible;
        const QList<int> seenSamples = m_demo->VisibleSamples(user, rights);
        QVERIFY2(!samples.contains(seenSamples), qPrintable(QStringLiteral("user %1 sees another's samples").arg(user)));
        samples << seenSamples;
    }
    // User 2 sees all stations with the rights stored for him; the hidden station test builds on
    // this.
    QCOMPARE(m_demo->VisibleStations(2, m_demo->Rights(2)).size(), m_demo->StationCount());
}

void TestSWStationAccess::visibleStationsOnDemo_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<bool>("ownRights");
    for (int user = 1; user <= 4; ++user) {
        // The rights column stays empty and a flag is set, since m_demo is null here when the
        // service is not built. The test reads the real rights after its QMX_REQUIRE. With nine
        // right sets each user gets 10 rows, 40 in all.
        QTest::newRow(qPrintable(QStringLiteral("user %1, own rights").arg(user))) << user << QList<int>{} << true;
        for (const QList<int>& rights : kStationRightSets)
            QTest::newRow(qPrintable(QStringLiteral("user %1, rights {%2}").arg(user).arg(Named(rights))))
                << user << rights << false;
    }
}

void TestSWStationAccess::visibleStationsOnDemo()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    QFETCH(QList<int>, rights);
    QFETCH(bool, ownRights);
    if (ownRights)
        rights = m_demo->Rights(user);
    UserState state(user, m_demo->Organisation(user), rights);
    // The caller owns the returned list. A null pointer means the query failed, which is different
    // from a user who may see nothing.
    std::unique_ptr<QList<int>> accessible(ZSWStationData::GetAccessibleStationIDs());
    QVERIFY(accessible);
    QCOMPARE(QSet<int>(accessible->begin(), accessible->end()).size(), accessible->size()); // each once
    const QList<int> expected = m_demo->VisibleStations(user, rights);
    // An empty expectation would be met by an empty answer and prove nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Sorted(*accessible), expected);
}

void TestSWStationAccess::visibleSamplesOnDemo_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("rights");
    for (int user = 1; user <= 4; ++user)
        for (const QList<int>& rights : kSampleRightSets)
            QTest::newRow(qPrintable(QStringLiteral("user %1, rights {%2}").arg(user).arg(Named(rights))))
                << user << rights;
}

void TestSWStationAccess::visibleSamplesOnDemo()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    QFETCH(QList<int>, rights);
    UserState state(user, m_demo->Organisation(user), rights);
    QStringList rows;
    // The condition names its tables s, sr and sws, so the query has to use these aliases. The
    // station condition is left out on purpose, as VisibleSamples does not look at the station's
    // own visibility either.
    QVERIFY(XWellsState::Current().Rows(
        QStringLiteral("select distinct s.ID from SWSample as s, SWSampleResult as sr, SWStation as sws where "
                       "sr.SWSampleID = s.ID and s.SWStationID = sws.SWStationID and ")
            + ZSWStationData::BuildSampleAccessCondition(),
        1, &rows));
    QList<int> samples;
    for (const QString& row : rows)
        samples << row.toInt();
    const QList<int> expected = m_demo->VisibleSamples(user, rights);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Sorted(samples), expected);
}

// Rights 43 and 44 open all three modes, so a missing list can only come from the failed
// connection. The client is declared before the user that points to it and so outlives it.
void TestSWStationAccess::failedQueryIsNotAnEmptyList()
{
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/");
    ServiceUser signedIn(&dead, 2);
    UserState state(2, 1, {43, 44});
    std::unique_ptr<QList<int>> accessible(ZSWStationData::GetAccessibleStationIDs());
    QVERIFY(!accessible);
}

void TestSWStationAccess::stationOperationsAnswerNothingForHiddenStations_data()
{
    QTest::addColumn<int>("user");
    QTest::newRow("admin") << 1;
    QTest::newRow("demo (every station)") << 2;
    QTest::newRow("viewer") << 3;
}

void TestSWStationAccess::stationOperationsAnswerNothingForHiddenStations()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    const DataServiceAccount account = Account(user);
    const QList<int> visibleList = m_demo->VisibleStations(user, m_demo->Rights(user));
    const QSet<int> visible(visibleList.begin(), visibleList.end());
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    // Runs a query on the database file, past the service, and reads its answer as a number.
    const auto stored = [&](const QString& sql) { return file.Text(sql).toInt(); };
    // Samples and results of a visible station as the sample rule lets
    // them through (every demo sample has results).
    const QList<DemoAccess::VisibleResult> visibleResults = m_demo->VisibleResults(user, m_demo->Rights(user));
    // Counts distinct samples, whereas resultsOf below counts result rows, since one sample can
    // have several results.
    const auto samplesOf = [&](int station) {
        QSet<int> samples;
        for (const auto& r : visibleResults)
            if (r.station == station)
                samples << r.sample;
        return samples.size();
    };
    const auto resultsOf = [&](int station, int analyte) {
        int n = 0;
        for (const auto& r : visibleResults)
            n += r.station == station && r.analyte == analyte ? 1 : 0;
        return n;
    };
    // Here hidden counts the station numbers from 1 to 40 the user may not see, and ruled counts
    // visible stations with fewer samples let through than stored.
    int hidden = 0, ruled = 0;
    QStringList ids;
    for (int station = 1; station <= 40; ++station) {
        ids << QString::number(station);
        const bool may = visible.contains(station);
        hidden += may ? 0 : 1;
        // Starting at -1 shows that a 0 was really written by the call. The operations must report
        // Ok for a hidden station as well: the answer is a successful zero, not an error.
        int flows = -1, results = -1, samples = -1;
        QCOMPARE(m_client->GetNumberofSWFlowRecords(account, station, &flows), DataServiceClient::Outcome::Ok);
        QCOMPARE(m_client->GetNumberofSWSamples(account, station, &samples), DataServiceClient::Outcome::Ok);
        const int analyte = file.Text(QStringLiteral("SELECT min(AnalyteID) FROM SWSampleResult")).toInt();
        QCOMPARE(m_client->GetNumberofSWQRecords(account, station, analyte, &results), DataServiceClient::Outcome::Ok);
        // Gives 0 for a hidden station without reading the file, which is the answer the service
        // has to give.
        const auto count = [&](const QString& sql) { return may ? stored(sql.arg(station)) : 0; };
        QCOMPARE(flows, count(QStringLiteral("SELECT count(*) FROM Flow WHERE SWStationID = %1")));
        QCOMPARE(samples, may ? samplesOf(station) : 0);
        QCOMPARE(results, may ? resultsOf(station, analyte) : 0);
        QVector<DataServiceClient::PiperSample> piper;
        QCOMPARE(m_client->GetSWSampleResultsForPiperDiagram2(account, station, 0, 0, 0, 1000, &piper),
                 DataServiceClient::Outcome::Ok);
        QCOMPARE(piper.size(), samples);
        // A visible station with 5 stored samples of which 3 pass the rule adds one. Hidden
        // stations add nothing, so ruled measures the sample rule alone.
        ruled += may && samples < count(QStringLiteral("SELECT count(*) FROM SWSample WHERE SWStationID = %1")) ? 1 : 0;
    }
    // The sample rule hides samples of visible stations from the users
    // without rights 203 and 204.
    const QList<int> rights = m_demo->Rights(user);
    // Lacking either right is enough to demand a hidden sample. User 2 is excused from this check.
    if (!rights.contains(203) || !rights.contains(204))
        QVERIFY2(user == 2 || ruled > 0, "the sample rule hides some samples of visible stations");
    // For user 2 this also shows that all 40 numbers are real stations, since a number without a
    // station would count as hidden.
    if (user == 2)
        QCOMPARE(hidden, 0);
    else
        QVERIFY2(hidden > 0, "some stations are hidden from this user");

    // Station records and the flow network: only the visible stations'.
    const QByteArray list = ids.join(QLatin1Char(',')).toLatin1();
    QVector<DataServiceClient::Station> records;
    QCOMPARE(m_client->getStationsFromIDs(account, list, 0, 1000, &records), DataServiceClient::Outcome::Ok);
    QList<int> fetched;
    for (const auto& r : records)
        fetched << r.SWStationID;
    QList<int> visibleAsked; // the first 40 stations were asked for
    for (int station : visibleList)
        if (station <= 40)
            visibleAsked << station;
    QCOMPARE(Sorted(fetched), visibleAsked);
    QVector<DataServiceClient::FlowLink> links;
    QCOMPARE(m_client->GetFlowNetwork(account, list, 0, &links), DataServiceClient::Outcome::Ok);
    // A link counts only when both of its ends are visible; one from a visible to a hidden station
    // must not be answered, as it would reveal the hidden one.
    int expectedLinks = 0;
    for (const QVariantList& r : file.Rows(QStringLiteral("SELECT FromSWStationID, ToSWStationID FROM SWStationLink")))
        expectedLinks += visible.contains(r[0].toInt()) && visible.contains(r[1].toInt()) ? 1 : 0;
    QVERIFY(expectedLinks > 0);
    QCOMPARE(links.size(), expectedLinks);
    // Equal counts alone could hide a wrong link in place of a right one, so each answered link is
    // checked too.
    for (const auto& link : links)
        QVERIFY(visible.contains(link.FromSWStationID) && visible.contains(link.ToSWStationID));
}

// SQL that leaves the program's conditions out still sees only the stations
// the user may see, in every station-keyed table.
void TestSWStationAccess::sqlSeesOnlyVisibleStations_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("sql");    // through the service: station ids
    QTest::addColumn<QString>("stored"); // on the database file: the same, unfiltered
    const struct
    {
        const char* name;
        const char* sql;
    } tables[] = {
        {"stations", "select SWStationID from SWStation"},
        {"flows", "select distinct SWStationID from Flow"},
        {"samples", "select distinct SWStationID from SWSample"},
        {"grants", "select distinct SWStationID from SWStationAccessControlPro"},
    };
    const char* const results = "select distinct SWSampleID from SWSampleResult";
    // Results carry no station id of their own, so the query on the file goes through the sample
    // to find the station. The service is asked for sample ids instead, and the test builds its
    // expectation for them separately.
    const char* const resultStations = "select distinct s.SWStationID from SWSampleResult as r join SWSample as s "
                                       "on s.ID = r.SWSampleID";
    // User 2 is left out because no station is hidden from him. Each user gets six rows: the four
    // tables, the results and the links.
    for (int user : {1, 3}) {
        for (const auto& t : tables)
            QTest::newRow(qPrintable(QStringLiteral("user %1, %2").arg(user).arg(QLatin1String(t.name))))
                << user << QString::fromLatin1(t.sql) << QString::fromLatin1(t.sql);
        QTest::newRow(qPrintable(QStringLiteral("user %1, results").arg(user)))
            << user << QString::fromLatin1(results) << QString::fromLatin1(resultStations);
        QTest::newRow(qPrintable(QStringLiteral("user %1, links").arg(user)))
            << user << QStringLiteral("select FromSWStationID, ToSWStationID from SWStationLink")
            << QStringLiteral("select FromSWStationID, ToSWStationID from SWStationLink");
    }
}

void TestSWStationAccess::sqlSeesOnlyVisibleStations()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    QFETCH(QString, sql);
    QFETCH(QString, stored);
    const QList<int> visibleList = m_demo->VisibleStations(user, m_demo->Rights(user));
    const QSet<int> visible(visibleList.begin(), visibleList.end());
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    // The kind of row is read from the SQL text itself, so a new table in the data function must
    // not contain these names by accident.
    const bool links = sql.contains(QLatin1String("SWStationLink"));
    const bool results = sql.contains(QLatin1String("SWSampleResult"));
    QStringList rows;
    QCOMPARE(m_client->getContent(Account(user), XUtility::ScrambledContent(sql), links ? 2 : 1, &rows),
             DataServiceClient::Outcome::Ok);
    // What the file holds of the user's stations, in the reply's terms.
    QSet<QString> expected;
    int hidden = 0;
    for (const QVariantList& r : file.Rows(stored)) {
        // The second column is read only for links; the other queries return one column.
        const bool seen = visible.contains(r[0].toInt()) && (!links || visible.contains(r[1].toInt()));
        hidden += seen ? 0 : 1;
        if (seen && !results)
            expected << (links ? r[0].toString() + QLatin1Char('\t') + r[1].toString() : r[0].toString());
    }
    // Samples and results also follow the sample rule.
    const bool samples = !results && sql.contains(QLatin1String("from SWSample"));
    // The station check alone would expect too much here. A samples row expects a station once at
    // least one of its results passes the rule, and a results row expects the sample ids. The set
    // folds the repeats.
    if (results || samples) {
        expected.clear();
        for (const auto& r : m_demo->VisibleResults(user, m_demo->Rights(user)))
            if (visible.contains(r.station))
                expected << QString::number(results ? r.sample : r.station);
    }
    QSet<QString> answered;
    for (const QString& row : qAsConst(rows))
        answered << row.trimmed();
    // Equal sizes show that no row came twice, which the comparison of the two sets could not
    // tell.
    QCOMPARE(answered.size(), rows.size());
    QCOMPARE(answered, expected);
    // The ending matches the plain stations query alone, as the grants and links queries continue
    // after "SWStation".
    if (user == 3 && sql.endsWith(QLatin1String("from SWStation")))
        QVERIFY2(hidden > 0, "the viewer has stations hidden from him");
}

// The Q_OBJECT class is declared in a .cpp file, so the moc output must be included below it;
// without that the class does not link.
QMX_TEST_MAIN_CORE(TestSWStationAccess)
#include "tst_swstationaccess.moc"
