// The well and sample access conditions: the exact texts for every
// combination of rights, then the same conditions run on the demo through
// the local data service, giving for each demo user and set of rights the
// wells (and samples) an independent reading of the demo database says that
// user may see; and the service's own well-record operations answering
// nothing of a well the signed-in user may not see.
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/xwellsstate.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/dbstationstable.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// The fragments as the conditions are specified, for user 7 of
// organisation 3.
const QString A1 = QStringLiteral(" ws.AccessModeID = 1 ");
// The blanks at either end belong to the expected text. The tests compare whole strings, so
// trimming one here makes the cases built from this fragment fail.
const QString A2 = QStringLiteral(" ws.AccessModeID = 2 ");
const QString A3 = QStringLiteral(" ws.AccessModeID = 3 ");
// No blank in front, unlike DS, which puts the same subselect on the sample's tracking entry
// instead of the well site's.
const QString DW = QStringLiteral("ws.datatrackingid in (select distinct datatrackingid from DataTracking where "
                                  "AddedBy = 7 or DataManager = 7 or DataProcessor = 7)");
const QString PW = QStringLiteral("w.wellid in (select distinct wellid from wellaccesscontrolpro where userid = 7)");
const QString MZ = QStringLiteral(" ws.managementzoneid in (select distinct ManagementZoneID from wellaccesscontrol "
                                  "where userid = 7)");
// A blank in front but none behind, so in the widest well text it meets the closing brackets as "=
// 3 )) ".
const QString OW = QStringLiteral(" ws.OwnerOrganizationId = 3");
const QString Q1 = QStringLiteral(" w.GWQAccessModeID = 1 ");
const QString Q2 = QStringLiteral(" w.GWQAccessModeID = 2 ");
const QString Q3 = QStringLiteral(" w.GWQAccessModeID = 3 ");
const QString DS = QStringLiteral(" s.datatrackingid in (select distinct datatrackingid from DataTracking where "
                                  "AddedBy = 7 or DataManager = 7 or DataProcessor = 7)");
const QString SO = QStringLiteral(" sr.SourceOrganizationID = 3 ");
// Reaches the organisation through its users: a tracking entry counts if one of its three people
// belongs to organisation 3, and only if its DataTypeID is 1.
const QString OD = QStringLiteral(" s.datatrackingid in (select distinct dt.datatrackingid from DataTracking as dt, "
                                  "[user] as u where u.OrganizationID = 3 and (dt.AddedBy = u.UserID or "
                                  "dt.DataManager=u.userID or dt.DataProcessor = u.userID) and dt.DataTypeID = 1) ");
const QString PD = QStringLiteral(" s.datatrackingid in (select distinct pdt.datatrackingid from ProjectDataTracking "
                                  "as pdt, ProjectUser as puser where pdt.ProjectID = puser.ProjectID and "
                                  "puser.UserID = 7)");

// Gathers one column as integers. Repeated values collapse in the set, and a NULL or a missing
// column comes out as 0.
QSet<int> Column(const QList<QVariantList>& rows, int column = 0)
{
    QSet<int> values;
    for (const QVariantList& row : rows)
        values << row.value(column).toInt();
    return values;
}

// Takes its list by value, so the caller's order stays as it was. Comparing two QLists depends on
// order, which is why ids are sorted before they are compared.
QList<int> Sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QList<int> Sorted(const QSet<int>& set) { return Sorted(set.values()); }

// The demo database read directly, and the rules applied here in plain
// code: who may see which well and which sample.
class DemoAccess
{
public:
    // Wells and organisations are read once here and kept, while rights, tracking entries and
    // grants are queried again on each call.
    explicit DemoAccess(const QString& file) : m_file(file)
    {
        // The access mode, tracking entry, zone and owner come from the well site, the quality
        // mode from the well itself. A NULL tracking entry becomes -1 rather than the 0 that
        // toInt() would give, so it stays distinct from a stored id of 0.
        for (const QVariantList& r : Rows(QStringLiteral("SELECT w.WellID, ws.AccessModeID, ws.DataTrackingID, "
                                                         "ws.ManagementZoneID, ws.OwnerOrganizationID, "
                                                         "w.GWQAccessModeID FROM Well AS w JOIN WellSite AS ws "
                                                         "ON ws.WellSiteID = w.WellSiteID")))
            m_wells << Well{r[0].toInt(), r[1].toInt(), r[2].isNull() ? -1 : r[2].toInt(), r[3].toInt(), r[4].toInt(),
                            r[5].toInt()};
        for (const QVariantList& r : Rows(QStringLiteral("SELECT UserID, OrganizationID FROM \"User\"")))
            m_organisation.insert(r[0].toInt(), r[1].toInt());
    }

    // Gives 0 for a user the demo does not have.
    int Organisation(int user) const { return m_organisation.value(user); }
    // The role numbers in UserInRole serve directly as the rights the conditions test for, such as
    // 31 or 103. Going through a set drops a role listed twice.
    QList<int> Rights(int user) const
    {
        return Sorted(Column(Rows(QStringLiteral("SELECT UserRoleID FROM UserInRole WHERE UserID = %1").arg(user))));
    }

    // One arg() call fills all three places, since QString replaces each occurrence of the same
    // marker.
    QSet<int> Tracked(int user) const
    {
        return Column(Rows(QStringLiteral("SELECT DataTrackingID FROM DataTracking WHERE AddedBy = %1 OR "
                                          "DataManager = %1 OR DataProcessor = %1")
                               .arg(user)));
    }

    // The well rules in plain code, sorted for comparison. For example, a mode 2 well in a zone
    // granted to the user opens with right 31, but the same well in mode 3 needs 32 for that, or
    // 34, which opens the whole mode. A mode other than 1, 2 or 3 stays hidden.
    QList<int> VisibleWells(int user, const QList<int>& rights) const
    {
        const QSet<int> tracked = Tracked(user);
        const QSet<int> granted =
            Column(Rows(QStringLiteral("SELECT WellID FROM WellAccessControlPro WHERE UserID = %1").arg(user)));
        // Zone grants count only together with the wider right of the well's mode, unlike the
        // grants for single wells above, which need no right.
        const QSet<int> zones =
            Column(Rows(QStringLiteral("SELECT ManagementZoneID FROM WellAccessControl WHERE UserID = %1").arg(user)));
        QList<int> visible;
        for (const Well& w : m_wells) {
            bool open = w.mode == 1;
            // A well matches at most one of the two modes, so open is assigned at most once. A
            // mode 1 well skips both rounds and stays open.
            for (int mode : {2, 3}) {
                if (w.mode != mode)
                    continue;
                // Rights pair up by mode: 33 and 31 belong to mode 2, 34 and 32 to mode 3. Neither
                // pair has an effect on the other mode.
                const bool every = rights.contains(mode == 2 ? 33 : 34);
                const bool wider = rights.contains(mode == 2 ? 31 : 32);
                open = every || tracked.contains(w.tracking) || granted.contains(w.id)
                       || (wider && (zones.contains(w.zone) || w.owner == Organisation(user)));
            }
            if (open)
                visible << w.id;
        }
        return Sorted(visible);
    }

    // The sample rules in plain code, going by the quality mode of the sample's well, not by the
    // site's access mode. The join gives one row per result, and one qualifying row is enough to
    // show the sample. Samples without a result or without a well do not appear.
    QList<int> VisibleSamples(int user, const QList<int>& rights) const
    {
        const int organisation = Organisation(user);
        const QSet<int> tracked = Tracked(user);
        // Tracking entries of DataTypeID 1 in which a user of the same organisation holds one of
        // the three roles. This opens samples in mode 2 only.
        QSet<int> organisationType1;
        for (const QVariantList& r :
             Rows(QStringLiteral("SELECT dt.DataTrackingID FROM DataTracking AS dt, \"User\" AS u WHERE "
                                 "u.OrganizationID = %1 AND dt.DataTypeID = 1 AND u.UserID IN (dt.AddedBy, "
                                 "dt.DataManager, dt.DataProcessor)")
                      .arg(organisation)))
            organisationType1 << r[0].toInt();
        // Tracking entries of the projects the user belongs to, which also count in mode 2 only.
        const QSet<int> project = Column(
            Rows(QStringLiteral("SELECT pdt.DataTrackingID FROM ProjectDataTracking AS pdt JOIN ProjectUser AS pu "
                                "ON pu.ProjectID = pdt.ProjectID WHERE pu.UserID = %1")
                     .arg(user)));
        // Looks up the quality mode by well id. A well not in the map gives mode 0, which matches
        // no rule and leaves its samples hidden.
        QHash<int, int> quality;
        for (const Well& w : m_wells)
            quality.insert(w.id, w.quality);
        QSet<int> visible;
        for (const QVariantList& r : Rows(QStringLiteral("SELECT s.SampleID, s.WellID, s.DataTrackingID, "
                                                         "sr.SourceOrganizationID FROM Sample AS s JOIN "
                                                         "SampleResult AS sr ON sr.SampleID = s.SampleID "
                                                         "WHERE s.WellID IS NOT NULL"))) {
            const int mode = quality.value(r[1].toInt());
            const int tracking = r[2].isNull() ? -1 : r[2].toInt();
            // What opens a sample in both restricted modes without any right: the user's own
            // tracking entry, or a result whose source organisation is the user's.
            const bool own = tracked.contains(tracking) || r[3].toInt() == organisation;
            bool open = mode == 1;
            if (mode == 2)
                open = rights.contains(103) || own || organisationType1.contains(tracking) || project.contains(tracking);
            // Mode 3 is narrower than mode 2: neither the organisation's tracking entries nor the
            // user's projects help here.
            if (mode == 3)
                open = rights.contains(104) || own;
            if (open)
                visible << r[0].toInt();
        }
        return Sorted(visible);
    }

    // Goes by the site's access mode alone, whoever the user is, so tests can compare what a user
    // sees with all there is in a mode.
    QSet<int> WellIdsInMode(int mode) const
    {
        QSet<int> ids;
        for (const Well& w : m_wells)
            if (w.mode == mode)
                ids << w.id;
        return ids;
    }

private:
    struct Well
    {
        // The constructor fills these by position, so their order must match the braces there.
        // mode is the site's access mode, quality the well's own mode for its samples.
        int id, mode, tracking, zone, owner, quality;
    };
    QList<QVariantList> Rows(const QString& sql) const { return m_file.Rows(sql); }

    qmxtest::SqliteFile m_file;
    QList<Well> m_wells;
    QMap<int, int> m_organisation;
};

// A signed-in user as the wells state describes it.
class UserState : public XWellsState
{
public:
    // Makes itself the current wells state for as long as it lives, so the conditions built
    // without arguments use this user. Objects of this class must be destroyed in the reverse
    // order of their creation, or the wrong state is put back.
    UserState(int user, int organisation, const QList<int>& userRights)
    {
        userID = user;
        organizationID = organisation;
        rights = userRights;
        // Installed last, when user, organisation and rights are already set. Install hands back
        // the state that was current before.
        m_previous = XWellsState::Install(this);
    }
    ~UserState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// The default service account with only the user and the database replaced, for calls made
// straight on the client.
DataServiceAccount Account(int user)
{
    DataServiceAccount account = XServiceContext::Defaults().Account();
    account.userID = user;
    account.databaseName = "Quillmere";
    return account;
}

} // namespace

// The text tests need no service. Most of the demo tests share one service and one reading of its
// database, set up once, and begin by checking Started(); the failed query test brings its own
// client instead.
class TestWellAccessConditions : public QObject
{
    Q_OBJECT
private slots:
    void wellConditionTexts_data();
    void wellConditionTexts();
    void wellConditionWithRights33And34();
    void wellConditionWithoutRights();
    void sampleConditionTexts_data();
    void sampleConditionTexts();
    void conditionOfSignedInUser();

    // Qt Test runs this slot by its name before the first test, and cleanupTestCase after the last
    // one.
    void initTestCase();
    void cleanupTestCase();
    void demoUsersSeeDifferentWells();
    void accessibleWellsOnDemo_data();
    void accessibleWellsOnDemo();
    void visibleSamplesOnDemo_data();
    void visibleSamplesOnDemo();
    void failedQueryMeansNoAccessibleWell();
    void recordOperationsAnswerNothingForHiddenWells_data();
    void recordOperationsAnswerNothingForHiddenWells();

private:
    // The client is created only after the service has started, so a null pointer means that the
    // service was not built.
    bool Started() const { return m_client != nullptr; }
    // Members are destroyed in reverse order, so the service outlives the client, and the client
    // outlives the signed-in user that was given a plain pointer to it.
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<DemoAccess> m_demo;
    std::unique_ptr<ServiceUser> m_signedIn;
};

// Builds the expected text for all sixteen combinations of the rights 31 to 34 from the fragments
// above.
void TestWellAccessConditions::wellConditionTexts_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("expected");
    // Each restricted mode: everything with its right (33/34), otherwise
    // tracked data and grants, plus zones and organisation with 31/32.
    const QString base = DW + QStringLiteral(" or ") + PW;
    const QString wide = QStringLiteral(" or ") + MZ + QStringLiteral(" or ") + OW;
    for (int mask = 0; mask < 16; ++mask) {
        QList<int> rights;
        // Bit 0 stands for right 31 and bit 3 for 34. Mask 5, for instance, has bits 0 and 2 set
        // and gives the rights 31 and 33.
        for (int bit = 0; bit < 4; ++bit)
            if (mask & (1 << bit))
                rights << 31 + bit;
        // The right to everything is tested first and leaves the bare mode fragment. With 31 and
        // 33 together, mode 2 is therefore just A2, without zone or organisation, while mode 3
        // keeps only tracked data and grants.
        const auto mode = [&](const QString& a, int every, int wider) {
            if (rights.contains(every))
                return a;
            return QStringLiteral(" ( ") + a + QStringLiteral(" and ( ") + base
                   + (rights.contains(wider) ? wide : QString()) + QStringLiteral(" )) ");
        };
        QString name = QStringLiteral("rights");
        for (int r : rights)
            name += QLatin1Char(' ') + QString::number(r);
        QTest::newRow(qPrintable(rights.isEmpty() ? QStringLiteral("no rights") : name))
            << rights
            << QStringLiteral(" ( ") + A1 + QStringLiteral(" or ") + mode(A2, 33, 31) + QStringLiteral(" or ")
                   + mode(A3, 34, 32) + QStringLiteral(" ) ");
    }
}

void TestWellAccessConditions::wellConditionTexts()
{
    QFETCH(QList<int>, rights);
    // QTEST compares with the named column of the current row, so the expected text needs no
    // QFETCH.
    QTEST(BuildWellAccessCondition(rights, 7, 3), "expected");
}

// The text is written out in one piece here and in the next test, so a slip in the way the table
// assembles its expectations cannot pass unnoticed in these two cases.
void TestWellAccessConditions::wellConditionWithRights33And34()
{
    // The blanks where joiner and fragment meet stay doubled.
    QCOMPARE(BuildWellAccessCondition({33, 34}, 7, 3),
             QStringLiteral(" (  ws.AccessModeID = 1  or  ws.AccessModeID = 2  or  ws.AccessModeID = 3  ) "));
}

// With no rights at all, both restricted modes still open through tracked data and grants for
// single wells.
void TestWellAccessConditions::wellConditionWithoutRights()
{
    QCOMPARE(BuildWellAccessCondition({}, 7, 3),
             QStringLiteral(
                 " (  ws.AccessModeID = 1  or  (  ws.AccessModeID = 2  and ( ws.datatrackingid in (select distinct "
                 "datatrackingid from DataTracking where AddedBy = 7 or DataManager = 7 or DataProcessor = 7) or "
                 "w.wellid in (select distinct wellid from wellaccesscontrolpro where userid = 7) ))  or  (  "
                 "ws.AccessModeID = 3  and ( ws.datatrackingid in (select distinct datatrackingid from DataTracking "
                 "where AddedBy = 7 or DataManager = 7 or DataProcessor = 7) or w.wellid in (select distinct wellid "
                 "from wellaccesscontrolpro where userid = 7) ))  ) "));
}

// Here one right, 103 or 104, lifts the limits of one mode; there is no wider right in between as
// there is for wells.
void TestWellAccessConditions::sampleConditionTexts_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("expected");
    const QString or_ = QStringLiteral(" or ");
    // Mode 2 lets a sample through on four grounds, mode 3 below on the first two of them only.
    const QString mode2 = QStringLiteral(" ( ") + Q2 + QStringLiteral(" and ( ") + DS + or_ + SO + or_ + OD + or_ + PD
                          + QStringLiteral(" )) ");
    const QString mode3 = QStringLiteral(" ( ") + Q3 + QStringLiteral(" and ( ") + DS + or_ + SO + QStringLiteral(" )) ");
    const QString open = QStringLiteral(" ( ") + Q1 + or_;
    const QString close = QStringLiteral(" ) ");
    QTest::newRow("no rights") << QList<int>{} << open + mode2 + or_ + mode3 + close;
    QTest::newRow("103") << QList<int>{103} << open + Q2 + or_ + mode3 + close;
    QTest::newRow("104") << QList<int>{104} << open + mode2 + or_ + Q3 + close;
    QTest::newRow("103 104") << QList<int>{103, 104} << open + Q2 + or_ + Q3 + close;
    // Expects the same text as without rights: the numbers 31 to 34 must not open samples.
    QTest::newRow("well rights do not count") << QList<int>{31, 32, 33, 34} << open + mode2 + or_ + mode3 + close;
}

void TestWellAccessConditions::sampleConditionTexts()
{
    QFETCH(QList<int>, rights);
    QTEST(BuildSampleAccessCondition(rights, 7, 3), "expected");
}

// Checks that the overloads without arguments take user, organisation and rights from the current
// state. Of the two rights, 31 changes only the well text and 104 only the sample text, so each
// comparison depends on the rights being passed on.
void TestWellAccessConditions::conditionOfSignedInUser()
{
    UserState user(7, 3, {31, 104});
    QCOMPARE(BuildWellAccessCondition(), BuildWellAccessCondition({31, 104}, 7, 3));
    QCOMPARE(BuildSampleAccessCondition(), BuildSampleAccessCondition({31, 104}, 7, 3));
}

// Leaves all three pointers null when the service is not built, which is what Started() reports to
// the demo tests.
void TestWellAccessConditions::initTestCase()
{
    if (!qmxtest::DataService::Built())
        return; // the service tests say so themselves
    // Must come before the lines below, which use the running service's endpoint and the path of
    // its database.
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
    m_client.reset(new DataServiceClient(m_server.Endpoint()));
    m_demo.reset(new DemoAccess(m_server.DatabasePath()));
    // User 2 is set up once for the whole run. Tests that need other rights put a UserState in
    // place for their own duration.
    m_signedIn.reset(new ServiceUser(m_client.get(), 2));
}

void TestWellAccessConditions::cleanupTestCase()
{
    // Released here while the client it points to still exists.
    m_signedIn.reset();
    RetrieverContext::SetProvider(nullptr);
}

// Checks the demo data rather than the conditions: if all users saw the same wells, the
// comparisons in the later tests would show little.
void TestWellAccessConditions::demoUsersSeeDifferentWells()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    // Each demo user with the rights the demo gives them sees a set of wells
    // of their own, and each restricted mode is partly visible to someone
    // and partly hidden from someone.
    QSet<QList<int>> seen;
    // VisibleWells returns sorted ids, so two users with the same wells give equal lists and the
    // set finds the repeat.
    for (int user = 1; user <= 4; ++user) {
        const QList<int> visible = m_demo->VisibleWells(user, m_demo->Rights(user));
        QVERIFY2(!seen.contains(visible), qPrintable(QStringLiteral("user %1 sees the same wells as another").arg(user)));
        seen << visible;
    }
    // User 3 must see some but not all wells of each restricted mode, so that both outcomes of the
    // rules occur in the data.
    for (int mode : {2, 3}) {
        const QSet<int> inMode = m_demo->WellIdsInMode(mode);
        QVERIFY(!inMode.isEmpty());
        const QList<int> viewer = m_demo->VisibleWells(3, m_demo->Rights(3));
        // intersect() changes the set it is called on, so it works on a copy and inMode keeps its
        // full size for the comparison.
        const QSet<int> seenByViewer = QSet<int>(inMode).intersect(QSet<int>(viewer.begin(), viewer.end()));
        QVERIFY2(!seenByViewer.isEmpty() && seenByViewer.size() < inMode.size(),
                 qPrintable(QStringLiteral("mode %1: %2 of %3").arg(mode).arg(seenByViewer.size()).arg(inMode.size())));
    }
}

// Gives 36 rows: four users, each with their own rights and with eight fixed sets.
void TestWellAccessConditions::accessibleWellsOnDemo_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("rights"); // empty row name "demo": the user's own
    // Tells the row for the user's own rights from the row without rights, as both carry an empty
    // list. The own rights are read in the test itself, because m_demo is null here when the
    // service is not built.
    QTest::addColumn<bool>("ownRights");
    // The pair 31 and 34 mixes the levels: the wider rule for mode 2, everything for mode 3.
    const QList<QList<int>> sets = {{}, {31}, {32}, {33}, {34}, {31, 32}, {33, 34}, {31, 34}};
    for (int user = 1; user <= 4; ++user) {
        QTest::newRow(qPrintable(QStringLiteral("user %1, own rights").arg(user))) << user << QList<int>{} << true;
        for (const QList<int>& rights : sets) {
            QStringList names;
            for (int r : rights)
                names << QString::number(r);
            QTest::newRow(qPrintable(QStringLiteral("user %1, rights {%2}").arg(user).arg(names.join(QLatin1Char(',')))))
                << user << rights << false;
        }
    }
}

// Runs the condition through the service and compares the ids with those the plain-code rules give
// for the same user and rights.
void TestWellAccessConditions::accessibleWellsOnDemo()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    QFETCH(QList<int>, rights);
    QFETCH(bool, ownRights);
    if (ownRights)
        rights = m_demo->Rights(user);
    // Must be in place before GetAccessibleWellIds(), which takes no arguments and so depends on
    // the current state.
    UserState state(user, m_demo->Organisation(user), rights);
    const QList<int> accessible = GetAccessibleWellIds();
    QCOMPARE(QSet<int>(accessible.begin(), accessible.end()).size(), accessible.size()); // each once
    const QList<int> expected = m_demo->VisibleWells(user, rights);
    QCOMPARE(Sorted(accessible), expected);
    // Every open well is there, whoever asks.
    for (int id : m_demo->WellIdsInMode(1))
        QVERIFY(accessible.contains(id));
}

// Nine rows: three users, each with no right, with the one for mode 2 and with the one for mode 3.
void TestWellAccessConditions::visibleSamplesOnDemo_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("rights");
    for (int user : {1, 2, 3}) {
        QTest::newRow(qPrintable(QStringLiteral("user %1, none").arg(user))) << user << QList<int>{};
        QTest::newRow(qPrintable(QStringLiteral("user %1, 103").arg(user))) << user << QList<int>{103};
        QTest::newRow(qPrintable(QStringLiteral("user %1, 104").arg(user))) << user << QList<int>{104};
    }
}

void TestWellAccessConditions::visibleSamplesOnDemo()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    QFETCH(QList<int>, rights);
    UserState state(user, m_demo->Organisation(user), rights);
    // The aliases s, sr and w must stay as they are, since the condition's text refers to them.
    // Joining Well supplies the quality mode and leaves out samples without a well, as
    // VisibleSamples does. The condition brings its own outer brackets, so it can follow "and"
    // directly.
    const QStringList rows = XWellsState::Current().Content(
        QStringLiteral("select distinct s.SampleID from Sample as s, SampleResult as sr, Well as w where sr.SampleID = "
                       "s.SampleID and s.WellID = w.WellID and ")
            + BuildSampleAccessCondition(),
        1, true);
    QList<int> samples;
    for (const QString& row : rows)
        samples << row.toInt();
    const QList<int> expected = m_demo->VisibleSamples(user, rights);
    // Without this, an empty answer would match an empty expectation and the row would prove
    // nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Sorted(samples), expected);
}

// The client points at a port where nothing answers, so the query fails. The test needs no running
// service and does not check for one.
void TestWellAccessConditions::failedQueryMeansNoAccessibleWell()
{
    DataServiceClient dead(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort()) + "/");
    ServiceUser signedIn(&dead, 2);
    // Rights 33 and 34 open every well of modes 2 and 3, so an empty list here comes from the
    // failed query and not from missing rights.
    UserState state(2, 1, {33, 34});
    const QList<int> accessible = GetAccessibleWellIds();
    QVERIFY(accessible.isEmpty());
}

// The rows use each user's own demo rights. User 2 is the counter-check, for whom none of the
// wells tried may be hidden.
void TestWellAccessConditions::recordOperationsAnswerNothingForHiddenWells_data()
{
    QTest::addColumn<int>("user");
    QTest::newRow("admin") << 1;
    QTest::newRow("demo (every well)") << 2;
    QTest::newRow("viewer") << 3;
}

// Calls the service's own operations for wells 1 to 60 and compares each answer with the database:
// the stored count for a visible well, 0 for a hidden one.
void TestWellAccessConditions::recordOperationsAnswerNothingForHiddenWells()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(int, user);
    const DataServiceAccount account = Account(user);
    // The lambda is called on the spot, so the set can be const although it is built from a list.
    const QSet<int> visible = [&] {
        const QList<int> v = m_demo->VisibleWells(user, m_demo->Rights(user));
        return QSet<int>(v.begin(), v.end());
    }();
    const qmxtest::SqliteFile file(m_server.DatabasePath());
    const auto stored = [&](const QString& sql) { return file.Text(sql).toInt(); };
    int hidden = 0;
    QStringList ids;
    for (int well = 1; well <= 60; ++well) {
        ids << QString::number(well);
        const bool may = visible.contains(well);
        // A number with no well in the demo would count as hidden too, so the later check that
        // user 2 has none hidden also shows that all sixty exist.
        hidden += may ? 0 : 1;
        // Starting at -1 keeps a value the call never wrote from passing as a count of 0.
        int levels = -1, production = -1, quality = -1, tests = -1, samples = -1;
        // The outcome must be Ok for a hidden well as well: the service answers with 0, not with
        // an error.
        QCOMPARE(m_client->GetNumberofGWLRecords(account, well, &levels), DataServiceClient::Outcome::Ok);
        QCOMPARE(m_client->GetNumberofGWPRecords(account, well, &production), DataServiceClient::Outcome::Ok);
        QCOMPARE(m_client->GetNumberofGWQRecords(account, well, 25, &quality), DataServiceClient::Outcome::Ok);
        QCOMPARE(m_client->GetNumberofWellEfficiencyRecords(account, well, &tests), DataServiceClient::Outcome::Ok);
        QCOMPARE(m_client->GetNumberofSamples(account, well, &samples), DataServiceClient::Outcome::Ok);
        // Expects 0 for a hidden well without looking at what is stored, so its existing records
        // must not show in the answer.
        const auto count = [&](const char* table, const QString& extra = QString()) {
            return may ? stored(QStringLiteral("SELECT count(*) FROM %1 WHERE WellID = %2%3")
                                    .arg(QLatin1String(table)).arg(well).arg(extra))
                       : 0;
        };
        QCOMPARE(levels, count("GroundwaterElevation"));
        QCOMPARE(production, count("WellProduction"));
        // Results are tied to a well through their sample, hence the join. Analyte 25 is the one
        // asked for in the call above.
        QCOMPARE(quality, may ? stored(QStringLiteral("SELECT count(*) FROM SampleResult AS r JOIN Sample AS s ON "
                                                      "r.SampleID = s.SampleID WHERE s.WellID = %1 AND r.AnalyteID = 25")
                                           .arg(well))
                              : 0);
        QCOMPARE(tests, count("WellEfficiency"));
        QCOMPARE(samples, count("Sample"));
        // A count of 0 does not show that the records themselves are held back, so the levels of a
        // hidden well are requested too.
        if (!may) {
            QByteArray payload;
            QCOMPARE(m_client->GetGWLRecordsGZip(account, well, 0, 100, &payload), DataServiceClient::Outcome::Ok);
            QByteArray plain;
            // Either no payload at all or one that unpacks to nothing is accepted. A payload that
            // cannot be unpacked fails the test.
            QVERIFY(payload.isEmpty() || XUtility::inflater(payload, &plain));
            QVERIFY2(plain.isEmpty(), "a hidden well's levels travel");
        }
    }
    // For users 1 and 3 at least one well must be hidden, or the loop would have tried visible
    // wells only.
    if (user != 2)
        QVERIFY2(hidden > 0, "some of the first wells are hidden from this user");
    else
        QCOMPARE(hidden, 0);

    // Perforations and well records by id list: only the visible wells'.
    const QByteArray list = ids.join(QLatin1Char(',')).toLatin1();
    // The list names all sixty wells, hidden ones included, so the service has to leave those out
    // itself.
    QVector<DataServiceClient::WellPerforation> perforations;
    QCOMPARE(m_client->getWellPerforationFromIDs(account, list, 0, 10000, &perforations), DataServiceClient::Outcome::Ok);
    QSet<int> perforated;
    for (const auto& p : perforations)
        perforated << p.WellID;
    QSet<int> expected;
    for (int well = 1; well <= 60; ++well)
        if (visible.contains(well))
            expected << well;
    // Equality works both ways: no hidden well appears, and each visible one of the sixty has at
    // least one perforation.
    QCOMPARE(Sorted(perforated), Sorted(expected));
    int counted = -1;
    QCOMPARE(m_client->GetNumberofWellPerforations(account, list, &counted), DataServiceClient::Outcome::Ok);
    // Counts perforations, not wells: a well with three of them adds three to both sides.
    QCOMPARE(counted, perforations.size());

    // A plain pointer that the provider can capture by value, leaving the ownership with the test
    // class.
    DataServiceClient* client = m_client.get();
    // Gives the retriever the test's client and user. The empty wait function makes any wait it
    // asks for return at once.
    RetrieverContext::SetProvider([client, user] {
        RetrieverContext context = RetrieverContext::Defaults();
        context.client = client;
        context.userID = user;
        context.databaseName = "Quillmere";
        context.wait = [](qint64) {};
        return context;
    });
    DBStationsTable wells;
    wells.wellIDs = ids;
    wells.run();
    // Removed before the comparisons, because a failing QCOMPARE returns from the test at once and
    // would leave the provider in place for later tests.
    RetrieverContext::SetProvider(nullptr);
    QCOMPARE(wells.status, int(dataRetriever::Done));
    QSet<int> fetched;
    for (const WellData& w : wells.wells)
        fetched << w.WellID;
    // The retriever was given all sixty ids and must come back with the visible ones only.
    QCOMPARE(Sorted(fetched), Sorted(expected));
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included below it.
QMX_TEST_MAIN_CORE(TestWellAccessConditions)
#include "tst_wellaccessconditions.moc"
