// The station selection dialog's filter query: the where-text of each filter
// and of combinations as exact texts, the paging plan and the row split, and
// each filter's answer on the demo through the local data service's T-SQL
// bridge for several users, against the demo database read directly.
#include "layers/surfacewater/swstationfilterquery.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"

#include <QSet>

#include <algorithm>
#include <memory>

using qmxtest::Retrievers;
using qmxtest::ServiceUser;
using SWStationFilterQuery::Filters;

// Needed for Filters to be used as a QtTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(SWStationFilterQuery::Filters)

namespace {

// A marker in place of a real access condition. It lets the where-texts be compared exactly
// without a user or a database, and shows that Where puts the condition last, unchanged.
const QString kAccess = QStringLiteral("(access)");
// The spacing is part of the comparison. This ends in a space and kEnd begins with one, so an
// unfiltered query has two spaces between them, as do neighbouring filter conditions.
const QString kBase = QStringLiteral(" where  CoordinateSystemID > 0 ");
const QString kEnd = QStringLiteral(" and (access)");

// Puts one user's identity and rights in force for as long as the object lives. The access
// functions of ZSWStationData take no user argument, so an instance has to exist before they are
// called.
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
    ~UserState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Works on a copy, so the caller's filters stay unchanged. It sets the period but none of the
// boxes that apply it; a row has to tick flowWithinPeriod or waterParameterWithinPeriod itself.
Filters Period(Filters f)
{
    f.periodKnown = true;
    f.periodStart = QDateTime(QDate(2017, 6, 1), QTime(0, 0));
    f.periodEnd = QDateTime(QDate(2017, 12, 31), QTime(23, 59, 59));
    return f;
}

} // namespace

class TestSWStationFilterQuery : public QObject
{
    Q_OBJECT
private slots:
    void whereTexts_data();
    void whereTexts();
    void anyFilter();
    void pageTexts();
    void pageCount_data();
    void pageCount();
    void splitRow_data();
    void splitRow();

    // QtTest runs this before all the other tests, wherever it is declared.
    void initTestCase();
    void filtersOnTheDemo_data();
    void filtersOnTheDemo();

private:
    // The client is created after the service has started, so a null client also covers a service
    // that was not built.
    bool Started() const { return m_client != nullptr; }
    // Members are destroyed in reverse order, so m_user, which was given a raw pointer to the
    // client, goes before the client, and the client before the server. Keep this order when
    // adding members.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<Retrievers> m_retrievers;
};

// Each row gives one set of filters and the exact text expected, spaces included. A row copies the
// filters when it is added, so changing the same variable afterwards affects just the later rows.
void TestSWStationFilterQuery::whereTexts_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << Filters() << kBase + kEnd;
    Filters area;
    area.area = true;
    area.west = -122.5;
    area.south = 38.25;
    area.east = -121.125;
    // Bounds are written with nine decimals, so 39.0000000004 becomes 39.000000000.
    area.north = 39.0000000004;
    QTest::newRow("area") << area
                          << kBase + " and sws.Longitude >= -122.500000000  and sws.Longitude <= -121.125000000  and "
                                     "sws.Latitude >= 38.250000000  and sws.Latitude <= 39.000000000 " + kEnd;
    Filters lists;
    lists.stationTypes = true;
    lists.stationTypeIds = QStringList{"1", "3"};
    // Access modes are switched on without any id chosen. The condition is kept as IN ('') instead
    // of being left out, so an empty choice does not widen the result to all stations.
    lists.accessModes = true;
    lists.stationGroups = true;
    lists.stationGroupIds = QStringList{"2"};
    lists.counties = true;
    // A quote inside a value is doubled to stay within its SQL literal: O'Neil becomes 'O''Neil'.
    lists.countyIds = QStringList{"O'Neil"};
    QTest::newRow("lists, in order, nothing chosen gives ('')")
        << lists
        << kBase + " and SWS.StationTypeID IN ('1', '3')  and SWS.AccessModeID IN ('')  and SWS.StationGroupID IN "
                   "('2')  and SWS.CountyID IN ('O''Neil') " + kEnd;
    Filters flow;
    flow.flowData = true;
    QTest::newRow("flow data") << flow
                               << kBase + " and exists (Select * from Flow where Flow.SWStationID = SWS.SWStationID) "
                                      + kEnd;
    // The period box is ticked but periodKnown is still false, so the text must equal that of the
    // plain flow filter.
    flow.flowWithinPeriod = true;
    QTest::newRow("flow data, period unknown") << flow
                                               << kBase
                                                      + " and exists (Select * from Flow where Flow.SWStationID = "
                                                        "SWS.SWStationID) "
                                                      + kEnd;
    QTest::newRow("flow data in the period")
        << Period(flow)
        << kBase + " and exists (Select * from Flow where Flow.SWStationID = SWS.SWStationID  and "
                   "Flow.MeasurementDateTime >= '06/01/2017 00:00:00'  and Flow.MeasurementDateTime <= '12/31/2017 "
                   "23:59:59') " + kEnd;
    Filters wq;
    wq.waterParameterData = true;
    // Left without its closing parenthesis, because the period conditions belong inside the
    // subquery: they restrict the samples that count, not the stations directly.
    const QString exists = " and exists (Select * from SWSample as ss, SWSampleResult as sr where ss.ID = "
                           "sr.SWSampleID and ss.SWStationID = SWS.SWStationID";
    QTest::newRow("water-parameter data") << wq << kBase + exists + ") " + kEnd;
    wq.waterParameterWithinPeriod = true;
    QTest::newRow("water-parameter data in the period")
        << Period(wq)
        << kBase + exists + "  and ss.SampleDate >= '06/01/2017 00:00:00'  and ss.SampleDate <= '12/31/2017 23:59:59') "
               + kEnd;
    // The period boxes refine the data filters and add nothing by themselves, which agrees with
    // Any() returning false for them in anyFilter.
    Filters period;
    period.flowWithinPeriod = period.waterParameterWithinPeriod = true;
    QTest::newRow("period boxes alone") << Period(period) << kBase + kEnd;
    Filters ids;
    ids.matchStationId = true;
    // Commas and spaces both separate patterns, and * becomes %. The outer spaces leave no piece,
    // but the gap between 1* and 2 leaves one empty piece, written as like '', which matches no
    // id.
    ids.stationIdPattern = QStringLiteral("  1*,  2 ");
    QTest::newRow("id pattern, empty piece kept")
        << ids << kBase + " and (SWS.SWStationID like '1%'  OR SWS.SWStationID like ''  OR SWS.SWStationID like '2' ) "
                   + kEnd;
    Filters names;
    names.matchStationName = true;
    // The space makes two alternatives joined by OR, so either pattern is enough for a match.
    // Without a * the whole name must match: O'Brien gets no %.
    names.stationNamePattern = QStringLiteral("*Creek* O'Brien");
    QTest::newRow("name pattern, quotes doubled")
        << names << kBase + " and (SWS.Name like '%Creek%'  OR SWS.Name like 'O''Brien' ) " + kEnd;
    // Starts from the flow filter with its period. The type is set after the flow fields here but
    // comes before them in the text, so the order of the conditions does not follow the order of
    // assignment.
    Filters all = Period(flow);
    all.stationTypes = true;
    all.stationTypeIds = QStringList{"2"};
    all.matchStationName = true;
    all.stationNamePattern = QStringLiteral("River");
    QTest::newRow("combined, in the dialog's order")
        << all
        << kBase + " and SWS.StationTypeID IN ('2')  and exists (Select * from Flow where Flow.SWStationID = "
                   "SWS.SWStationID  and Flow.MeasurementDateTime >= '06/01/2017 00:00:00'  and "
                   "Flow.MeasurementDateTime <= '12/31/2017 23:59:59')  and (SWS.Name like 'River' ) " + kEnd;
}

void TestSWStationFilterQuery::whereTexts()
{
    QFETCH(Filters, filters);
    QTEST(SWStationFilterQuery::Where(filters, kAccess), "expected");
}

void TestSWStationFilterQuery::anyFilter()
{
    Filters f;
    QVERIFY(!f.Any());
    // A period without a data filter does not count as a filter; the name box set below does.
    f.flowWithinPeriod = f.waterParameterWithinPeriod = true;
    QVERIFY(!f.Any());
    f.matchStationName = true;
    QVERIFY(f.Any());
}

void TestSWStationFilterQuery::pageTexts()
{
    // Counts distinct station ids, and the page query groups by station, so both treat a station
    // as one row.
    QCOMPARE(SWStationFilterQuery::CountSql(QStringLiteral(" where x")),
             QStringLiteral("select count(distinct SWS.SWStationID) from SWStation as SWS  where x"));
    // The row numbers are inclusive: 1001 to 2000 is the second page of 1000. In T-SQL, + with a
    // NULL operand gives NULL by default, so a station lacking its name or a coordinate has no
    // joined text for SplitRow to divide.
    QCOMPARE(SWStationFilterQuery::PageSql(QStringLiteral(" where x"), 1001, 2000),
             QStringLiteral(";WITH result as (SELECT row_number() over (order by SWS.SWStationID) as RN, "
                            "SWS.SWStationID, (SWS.Name + '~~' + cast(sws.longitude as varchar(15)) + '~~' + "
                            "cast(sws.Latitude as varchar(15))) WN from SWStation as SWS  where x group by "
                            "SWS.SWStationID, SWS.Name, SWS.longitude, SWS.latitude  ) select SWStationID, WN from "
                            "result where RN between 1001 and 2000 order by RN;"));
    QCOMPARE(SWStationFilterQuery::PageRowsSql(1000), QStringLiteral("SELECT 1000"));
}

// A page holds 1000 stations and a started page counts in full, so 1000 gives 1 and 1001 gives 2.
// The plan stops at 20 pages, so of 25000 stations the first 20000 are paged. A failed count of -1
// plans no page.
void TestSWStationFilterQuery::pageCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::newRow("failed count") << -1 << 0;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("1000") << 1000 << 1;
    QTest::newRow("1001") << 1001 << 2;
    QTest::newRow("20000") << 20000 << 20;
    QTest::newRow("25000, capped") << 25000 << 20;
}

void TestSWStationFilterQuery::pageCount()
{
    QFETCH(int, count);
    QTEST(SWStationFilterQuery::PageCount(count), "pages");
}

// A row is kept when it splits into exactly three parts at ~~. An empty name still leaves three;
// "Weir ~~ 2" leads to four and is refused, since the parts could no longer be told apart.
void TestSWStationFilterQuery::splitRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("name");
    QTest::newRow("three parts") << "Cache Creek~~-122.1~~38.7" << true << "Cache Creek";
    QTest::newRow("no name") << "~~-122.1~~38.7" << true << "";
    QTest::newRow("no coordinates (NULL joins to nothing)") << "" << false << "";
    QTest::newRow("name holding ~~") << "Weir ~~ 2~~-122.1~~38.7" << false << "";
}

void TestSWStationFilterQuery::splitRow()
{
    QFETCH(QString, text);
    // The name starts empty and is compared for refused rows too, so SplitRow must not leave part
    // of a refused text in it.
    QString name, longitude, latitude;
    QTEST(SWStationFilterQuery::SplitRow(text, &name, &longitude, &latitude), "kept");
    QTEST(name, "name");
}

void TestSWStationFilterQuery::initTestCase()
{
    // Returning here leaves m_client null. The text tests can still run, while filtersOnTheDemo
    // asks Started() first.
    if (!qmxtest::DataService::Built())
        return;
    // The order matters: the endpoint is taken from the started server, and the ServiceUser needs
    // the client to exist.
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<ServiceUser>(m_client.get(), 2);
    m_retrievers = std::make_unique<Retrievers>();
}

// Each row pairs a filter with the same condition written by hand in SQLite. That text is appended
// after an AND, so one containing OR needs its own parentheses, as the id pattern has.
void TestSWStationFilterQuery::filtersOnTheDemo_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QString>("plain"); // the same filter in plain SQLite over SWStation
    Filters none;
    none.matchStationId = true;
    // A lone * becomes like '%', which fits every id, so this row shows what the base condition
    // and the user's access leave by themselves.
    none.stationIdPattern = QStringLiteral("*");
    QTest::newRow("every station") << none << "1 = 1";
    Filters types;
    types.stationTypes = true;
    types.stationTypeIds = QStringList{"1", "3"};
    QTest::newRow("types") << types << "StationTypeID IN (1, 3)";
    Filters modes;
    modes.accessModes = true;
    modes.accessModeIds = QStringList{"2"};
    QTest::newRow("access mode") << modes << "AccessModeID = 2";
    Filters groups;
    groups.stationGroups = true;
    groups.stationGroupIds = QStringList{"2"};
    QTest::newRow("group") << groups << "StationGroupID = 2";
    Filters counties;
    counties.counties = true;
    counties.countyIds = QStringList{"1", "2"};
    QTest::newRow("counties") << counties << "CountyID IN (1, 2)";
    Filters area;
    area.area = true;
    area.west = -121.8;
    area.east = -121.4;
    area.south = 38.5;
    area.north = 39.2;
    QTest::newRow("area") << area << "Longitude >= -121.8 AND Longitude <= -121.4 AND Latitude >= 38.5 AND Latitude <= 39.2";
    Filters flow;
    flow.flowData = true;
    QTest::newRow("flow data") << flow << "SWStationID IN (SELECT SWStationID FROM Flow)";
    // A copy, so the row above keeps testing flow data of any date. BETWEEN includes both ends,
    // like the >= and <= that Where writes.
    Filters flowPeriod = flow;
    flowPeriod.flowWithinPeriod = true;
    flowPeriod.periodKnown = true;
    flowPeriod.periodStart = QDateTime(QDate(2019, 6, 1), QTime(0, 0));
    flowPeriod.periodEnd = QDateTime(QDate(2019, 6, 30), QTime(23, 59, 59));
    QTest::newRow("flow data in a period")
        << flowPeriod
        << "SWStationID IN (SELECT SWStationID FROM Flow WHERE MeasurementDateTime BETWEEN '2019-06-01 00:00:00' AND "
           "'2019-06-30 23:59:59')";
    Filters wq;
    wq.waterParameterData = true;
    wq.waterParameterWithinPeriod = true;
    wq.periodKnown = true;
    wq.periodStart = QDateTime(QDate(2016, 1, 1), QTime(0, 0));
    // This period ends at midnight at the start of 31 December, so a sample taken later that day
    // is outside it on both sides of the comparison.
    wq.periodEnd = QDateTime(QDate(2016, 12, 31), QTime(0, 0));
    QTest::newRow("water parameters in a period")
        << wq
        << "SWStationID IN (SELECT s.SWStationID FROM SWSample AS s JOIN SWSampleResult AS r ON r.SWSampleID = s.ID "
           "WHERE s.SampleDate BETWEEN '2016-01-01 00:00:00' AND '2016-12-31 00:00:00')";
    Filters ids;
    ids.matchStationId = true;
    ids.stationIdPattern = QStringLiteral("1*, 2*");
    QTest::newRow("id pattern") << ids << "(CAST(SWStationID AS TEXT) LIKE '1%' OR CAST(SWStationID AS TEXT) LIKE '2%')";
    Filters names;
    names.matchStationName = true;
    names.stationNamePattern = QStringLiteral("*Creek*");
    QTest::newRow("name pattern") << names << "Name LIKE '%Creek%'";
}

void TestSWStationFilterQuery::filtersOnTheDemo()
{
    QMX_REQUIRE(Started(), "the local data service quillmere-dataservice is not built in this tree");
    QFETCH(Filters, filters);
    QFETCH(QString, plain);
    // Reads the service's own database file directly, so the expected stations do not pass through
    // the T-SQL bridge being tested.
    const qmxtest::SqliteFile file(m_server->DatabasePath());
    QSet<int> matching;
    // The fixed part repeats the base condition of Where, CoordinateSystemID > 0. Without it, the
    // expected set could hold stations that the query leaves out.
    for (const QVariantList& r : file.Rows(QStringLiteral("SELECT SWStationID FROM SWStation WHERE CoordinateSystemID > 0 "
                                                          "AND ")
                                           + plain))
        matching << r[0].toInt();
    // Rows the dialog leaves out: no name or coordinates, or "~~" in the name.
    QSet<int> unsplit;
    for (const QVariantList& r : file.Rows(QStringLiteral("SELECT SWStationID FROM SWStation WHERE Name IS NULL OR "
                                                          "Longitude IS NULL OR Latitude IS NULL OR instr(Name, '~~') > 0")))
        unsplit << r[0].toInt();
    // Both checks guard against an empty comparison: the demo must contain rows that cannot be
    // split, and each filter must match some station before access is applied.
    QVERIFY(unsplit.size() >= 3);
    QVERIFY(!matching.isEmpty());
    struct User
    {
        int id, organisation;
        QList<int> rights;
    };
    const QList<User> users = {{1, 1, {41, 43, 203}}, {2, 1, {43, 44, 203, 204}}, {3, 2, {42, 204}}, {4, 1, {}}};
    // Counts the users whose access removes at least one matching station. The check at the end
    // needs one or more, otherwise the access condition could be without effect and still pass.
    int fewer = 0;
    for (const User& u : users) {
        // Created anew in each round, so the previous user's state is taken out before the next is
        // installed.
        UserState state(u.id, u.organisation, u.rights);
        // The list comes back as a pointer that the caller owns, and it may be null, so it is
        // checked before use.
        std::unique_ptr<QList<int>> visible(ZSWStationData::GetAccessibleStationIDs());
        QVERIFY(visible);
        QList<int> expected;
        for (int id : qAsConst(*visible))
            if (matching.contains(id))
                expected << id;
        // Sorted because the pages are read in station-id order and compared as lists, which also
        // catches a repeated or misplaced station.
        std::sort(expected.begin(), expected.end());
        fewer += expected.size() < matching.size() ? 1 : 0;

        // Access is applied here as an SQL condition, while the expected list uses the accessible
        // ids. The two forms must agree for each user.
        const QString where = SWStationFilterQuery::Where(filters, ZSWStationData::BuildStationAccessCondition());
        const int count = state.IntValue(SWStationFilterQuery::CountSql(where));
        QCOMPARE(count, expected.size());
        QList<int> listed;
        for (int page = 1; page <= SWStationFilterQuery::PageCount(count); ++page) {
            // Row numbers start at 1, and the last page is cut at the count. With 1001 stations,
            // page 2 runs from 1001 to 1001 and asks for one row.
            const int first = (page - 1) * SWStationFilterQuery::PageSize + 1;
            const int last = qMin(count, page * SWStationFilterQuery::PageSize);
            QList<QPair<QString, QString>> rows;
            QVERIFY(state.FetchPage(SWStationFilterQuery::PageSql(where, first, last),
                                    SWStationFilterQuery::PageRowsSql(last - first + 1), &rows));
            for (const auto& row : rows) {
                QString name, longitude, latitude;
                const bool split = SWStationFilterQuery::SplitRow(row.second, &name, &longitude, &latitude);
                // Rows that cannot be split are still counted and returned by the query, and are
                // refused here at the split. That is why listed takes their ids as well and can
                // match expected.
                QCOMPARE(split, !unsplit.contains(row.first.toInt()));
                if (split)
                    QVERIFY(!name.isEmpty());
                listed << row.first.toInt();
            }
        }
        QCOMPARE(listed, expected); // in station-id order
    }
    QVERIFY2(fewer > 0, "some user sees fewer of the matching stations");
}

QMX_TEST_MAIN(TestSWStationFilterQuery)
#include "tst_swstationfilterquery.moc"
