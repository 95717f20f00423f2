// The weather-station filter query: each condition alone and combined as
// the text the service receives; the patterns with commas, blanks, "*" and
// quotes; rows read back (names holding "~~", stations without a name,
// rows that cannot be read); paging at counts of 0, 1000, 1001 and 25,000,
// a count the service could not give and a page that fails; and the same
// conditions run by the local data service on the demo's climate database.
#include "layers/climate/weatherstationfilterquery.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/retrieverprogress.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

using namespace WeatherStationFilterQuery;

namespace {

// The bounds every "in the period" condition below is built with; they must come out as
// '10/01/2001 00:00:00' and '09/30/2002 23:59:59', month first and down to the last second of the
// closing day.
const QDateTime kStart(QDate(2001, 10, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2002, 9, 30), QTime(23, 59, 59));

// Keeps the main bar's calls as strings in one list, so a test can compare their order as well as
// their values. Calls for the secondary bar, ShowMainBar and ProcessEvents leave no trace, so
// adding or dropping those does not change a result here.
class RecordingProgress : public RetrieverProgress
{
public:
    QStringList calls;
    // Stays false even after Show, so code asking whether the bar is up gets the same answer
    // throughout a run.
    bool IsVisible() const override { return false; }
    void SetText(const QString& text) override { calls << "text " + text; }
    void Show() override { calls << "show"; }
    void Hide() override { calls << "hide"; }
    void ShowMainBar(bool) override {}
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int minimum, int maximum) override { calls << QStringLiteral("range %1 %2").arg(minimum).arg(maximum); }
    void SetValue(int value) override { calls << QStringLiteral("value %1").arg(value); }
    void ProcessEvents() override {}
};

} // namespace

class TestWeatherStationFilterQuery : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order they are declared and feeds each test from the slot of
    // the same name ending in _data. The last two tests depend on that order, since they share one
    // running service.
    void conditions_data();
    void conditions();
    void pageStatements();
    void readRow_data();
    void readRow();
    void paging_data();
    void paging();
    void failures_data();
    void failures();
    void serviceRunsTheConditions_data();
    void serviceRunsTheConditions();
    // Last: adds stations to the service's climate database.
    void servicePagesBeyondTheCap();
    void cleanupTestCase();

private:
    // Filled by the first row of serviceRunsTheConditions and used again by the later rows and by
    // servicePagesBeyondTheCap. The client is declared after the server it connects to, so it is
    // also destroyed first.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
};

void TestWeatherStationFilterQuery::conditions_data()
{
    // Both columns are plain text: the condition is built while the table is filled, and
    // conditions() only compares. Blanks count, including the doubled ones where two pieces meet.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("expected");
    const QMap<QString, QString> networks{{"ghcnd", "1"}, {"coop", "2"}, {"cimis", "3"}};
    // The constant 1=1 gives the clause a first term, so each condition can start with "and"
    // whether or not others come before it.
    QTest::newRow("no filter") << BaseWhere() << " where   1=1  ";
    // The arguments run west, south, east, north, while the text lists both longitudes before the
    // latitudes. Numbers are written with nine decimals, and the edges belong to the area.
    QTest::newRow("area") << AreaCondition(-122.5, 37.25, -121, 38.125)
                          << " and sws.Longitude >= -122.500000000  and sws.Longitude <= -121.000000000  and "
                             "sws.Latitude >= 37.250000000  and sws.Latitude <= 38.125000000 ";
    // Names are looked up in the map and written as ids in the order chosen: coop and cimis give
    // '2', '3', whereas walking the map by key would give cimis first.
    QTest::newRow("networks by id") << NetworkCondition({"coop", "cimis"}, networks)
                                    << " and SWS.NetworkID IN ('2', '3') ";
    // An empty choice still adds a condition instead of dropping it, so it selects no station
    // rather than all of them; serviceRunsTheConditions expects a count of 0 for the same case.
    QTest::newRow("no network chosen") << NetworkCondition({}, networks) << " and SWS.NetworkID IN ('') ";
    // With false as the first argument the dates do not appear in the text. The parentheses around
    // the three OR terms keep the StationID match applied to each of them.
    QTest::newRow("precipitation") << PrecipitationCondition(false, kStart, kEnd)
                                   << " and exists (Select * from DataRange where DataRange.StationID = "
                                      "SWS.StationID and (DataRange.DataTypeID = 1 OR DataRange.DataTypeID = 5 OR "
                                      "DataRange.DataTypeID = 7)) ";
    // A data range is left out only if it ends before the period or begins after it, so partial
    // overlap is enough: one that ends exactly at 10/01/2001 00:00:00 still counts.
    QTest::newRow("precipitation in the period")
        << PrecipitationCondition(true, kStart, kEnd)
        << " and exists (Select * from DataRange where DataRange.StationID = SWS.StationID and (DataRange.DataTypeID "
           "= 1 OR DataRange.DataTypeID = 5 OR DataRange.DataTypeID = 7) and not (DataRange.MaxDate < '10/01/2001 "
           "00:00:00'  OR DataRange.MinDate > '09/30/2002 23:59:59'))  ";
    QTest::newRow("snow depth") << SnowDepthCondition(false, kStart, kEnd)
                                << " and exists (Select * from DataRange where DataRange.StationID = SWS.StationID "
                                   "and DataRange.DataTypeID = 2) ";
    QTest::newRow("snow depth in the period")
        << SnowDepthCondition(true, kStart, kEnd)
        << " and exists (Select * from DataRange where DataRange.StationID = SWS.StationID and DataRange.DataTypeID = "
           "2 and not (DataRange.MaxDate < '10/01/2001 00:00:00'  OR DataRange.MinDate > '09/30/2002 23:59:59'))  ";
    // The comma and the blank each separate patterns, so the nothing between them becomes a
    // pattern of its own, like ''. The "*" turns into the SQL wildcard "%".
    QTest::newRow("id pattern with a comma and a blank")
        << StationIDCondition("12*, 15")
        << " and (SWS.StationID like '12%' OR SWS.StationID like '' OR SWS.StationID like '15') ";
    // Unlike a comma followed by a blank, a run of blanks is one separator, and blanks at either
    // end add no pattern.
    QTest::newRow("name pattern with runs of blanks") << StationNameCondition("  Davis   *Airport ")
                                                      << " and (SWS.StationName like 'Davis' OR SWS.StationName like "
                                                         "'%Airport') ";
    QTest::newRow("an apostrophe") << StationNameCondition("O'Neill*")
                                   << " and (SWS.StationName like 'O''Neill%') ";
    // Blanks split this input into four patterns, and the apostrophe in the first is doubled, so
    // x') becomes 'x'')' and the rest stays quoted text instead of turning into SQL.
    QTest::newRow("a quote cannot end the literal") << StationNameCondition("x') or 1=1 --")
                                                    << " and (SWS.StationName like 'x'')' OR SWS.StationName like "
                                                       "'or' OR SWS.StationName like '1=1' OR SWS.StationName like "
                                                       "'--') ";
    QTest::newRow("combined in order")
        << BaseWhere() + AreaCondition(-122, 37, -121, 38) + NetworkCondition({"ghcnd"}, networks)
               + SnowDepthCondition(false, kStart, kEnd) + StationIDCondition("1*")
        << " where   1=1   and sws.Longitude >= -122.000000000  and sws.Longitude <= -121.000000000  and "
           "sws.Latitude >= 37.000000000  and sws.Latitude <= 38.000000000  and SWS.NetworkID IN ('1')  and exists "
           "(Select * from DataRange where DataRange.StationID = SWS.StationID and DataRange.DataTypeID = 2)  and "
           "(SWS.StationID like '1%') ";
}

void TestWeatherStationFilterQuery::conditions()
{
    QFETCH(QString, where);
    QFETCH(QString, expected);
    QCOMPARE(where, expected);
}

void TestWeatherStationFilterQuery::pageStatements()
{
    const QString where = BaseWhere() + StationIDCondition("7");
    QCOMPARE(CountSql(where), QString("Use Climate; select count(distinct SWS.StationID) from Station as SWS  where "
                                      "  1=1   and (SWS.StationID like '7') "));
    // Row numbers start at 1 and both bounds are included, so 1001 to 2000 is the second page of
    // 1000. Ordering by StationID keeps pages from overlapping, and WN joins name, longitude and
    // latitude with "~~", the form ReadRow takes apart.
    QCOMPARE(PageSql(where, 1001, 2000),
             QString("Use Climate; WITH result as (SELECT row_number() over (order by SWS.StationID) as RN, "
                     "SWS.StationID, (SWS.StationName + '~~' + cast(sws.longitude as varchar(15)) + '~~' + "
                     "cast(sws.Latitude as varchar(15))) WN from Station as SWS  where   1=1   and (SWS.StationID "
                     "like '7')  group by SWS.StationID, SWS.StationName, SWS.longitude, SWS.latitude  ) select "
                     "StationID, WN from result where RN between 1001 and 2000 order by RN;"));
}

void TestWeatherStationFilterQuery::readRow_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasPosition");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::newRow("a station") << "12" << "Davis 2 WSW~~-121.776~~38.535" << true << "Davis 2 WSW" << true << -121.776
                               << 38.535;
    // The position is taken from the end: of the four parts here the last two are the numbers, and
    // what precedes them is the name with its own "~~" intact.
    QTest::newRow("~~ in the name") << "77" << "Delta ~~ Island~~-121.5~~38.1" << true << "Delta ~~ Island" << true
                                    << -121.5 << 38.1;
    // Empty text is a readable station with neither name nor position. The next row differs: its
    // name is empty but the two numbers are there, so it has a position.
    QTest::newRow("without a name") << "78" << "" << true << "" << false << 0.0 << 0.0;
    QTest::newRow("an empty name") << "79" << "~~-121~~38" << true << "" << true << -121.0 << 38.0;
    // From here on the rows are refused: too few parts, a longitude that is not a number, and an
    // id that is only a blank. The columns after "readable" are fillers, as readRow() returns
    // before comparing them.
    QTest::newRow("two parts") << "80" << "Name~~-121" << false << "" << false << 0.0 << 0.0;
    QTest::newRow("no position") << "81" << "Name~~east~~38" << false << "" << false << 0.0 << 0.0;
    QTest::newRow("no id") << " " << "Name~~-121~~38" << false << "" << false << 0.0 << 0.0;
}

void TestWeatherStationFilterQuery::readRow()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QString, name);
    QFETCH(bool, hasPosition);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    Row row;
    QCOMPARE(ReadRow(id, text, &row), readable);
    if (!readable)
        return;
    QCOMPARE(row.id, id);
    QCOMPARE(row.name, name);
    QCOMPARE(row.hasPosition, hasPosition);
    // These are compared even when hasPosition is false, so a row without a position must leave
    // both coordinates at 0.
    QCOMPARE(row.longitude, longitude);
    QCOMPARE(row.latitude, latitude);
}

void TestWeatherStationFilterQuery::paging_data()
{
    // "count" is what the count query answers, "pages" the ranges asked for in order and "listed"
    // the rows kept. An empty "progress" does not always mean silence: paging() checks for that
    // only when there is at most one page.
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<QStringList>("progress");
    QTest::newRow("0") << 0 << QStringList{} << 0 << false << QStringList{};
    // A count that exactly fills a page must not lead to a second, empty request.
    QTest::newRow("1000") << 1000 << QStringList{"1-1000"} << 1000 << false << QStringList{};
    // The last page ends at the count, so it is 1001-1001 and not 1001-2000. The bar counts pages:
    // its range is 0 to 2, it starts at 0 before being shown and moves on one step per page.
    QTest::newRow("1001") << 1001 << QStringList{"1-1000", "1001-1001"} << 1001 << false
                          << QStringList{"range 0 2", "value 0", "text Querying data...", "show", "value 1",
                                         "value 2", "hide"};
    // The ranges for a run that reaches the cap: p = 0 gives 1-1000 and p = 19 gives 19001-20000.
    // The remaining 5,000 of 25,000 stations are never asked for.
    QStringList twenty;
    for (int p = 0; p < 20; ++p)
        twenty << QStringLiteral("%1-%2").arg(p * 1000 + 1).arg(p * 1000 + 1000);
    QTest::newRow("25000") << 25000 << twenty << 20000 << true << QStringList{};
}

void TestWeatherStationFilterQuery::paging()
{
    QFETCH(int, count);
    QFETCH(QStringList, pages);
    QFETCH(int, listed);
    QFETCH(bool, truncated);
    QFETCH(QStringList, progress);
    RecordingProgress recorder;
    QList<bool> busy;
    // The context refers to recorder and busy, so both are declared before this object and outlive
    // it.
    qmxtest::Retrievers retrievers([&](RetrieverContext& context) {
        context.progress = &recorder;
        context.setBusy = [&busy](bool b) { busy << b; };
    });
    QStringList asked;
    QStringList counts;
    // Run takes two callbacks here, one answering the count and one filling a page, so the paging
    // is tested without a service. The page callback reads its range back from the SQL text and
    // makes up matching rows.
    const Result result = Run(
        BaseWhere(), [&](const QString& sql) {
            counts << sql;
            return count;
        },
        [&](const QString& rowsSql, const QString& countSql, QList<QPair<QString, QString>>* rows) {
            const QRegularExpression range(QStringLiteral("RN between (\\d+) and (\\d+) order by RN;$"));
            const QRegularExpressionMatch m = range.match(rowsSql);
            if (!m.hasMatch())
                return false;
            const int first = m.captured(1).toInt(), last = m.captured(2).toInt();
            asked << QStringLiteral("%1-%2").arg(first).arg(last);
            // The count statement passed with a page must name exactly the rows that page should
            // hold: "SELECT 1000" for 1-1000 and "SELECT 1" for 1001-1001. A mismatch returns
            // false, which shows up as result.failed below.
            if (countSql != QStringLiteral("SELECT %1").arg(last - first + 1))
                return false;
            for (int i = first; i <= last; ++i)
                rows->append(qMakePair(QString::number(i), QStringLiteral("S%1~~-121.5~~38.5").arg(i)));
            return true;
        });
    // The count is asked for once, however many pages follow.
    QCOMPARE(counts, QStringList{CountSql(BaseWhere())});
    QCOMPARE(asked, pages);
    QVERIFY(!result.failed);
    // The count stays the full one even when the list is cut short: 25,000 counted, 20,000 listed.
    QCOMPARE(result.count, count);
    QCOMPARE(result.rows.size(), listed);
    QCOMPARE(result.truncated, truncated);
    if (listed > 0) {
        QCOMPARE(result.rows.last().id, QString::number(listed));
        QCOMPARE(result.rows.last().name, QStringLiteral("S%1").arg(listed));
        // Busy goes on once and off once around the whole run, not once per page.
        QCOMPARE(busy, QList<bool>({true, false}));
    }
    if (!progress.isEmpty())
        QCOMPARE(recorder.calls, progress);
    else if (pages.size() <= 1)
        QVERIFY(recorder.calls.isEmpty());
}

void TestWeatherStationFilterQuery::failures_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<int>("listed");
    // A count of -1 stands for one that could not be had. Page numbers in failures() start at 1,
    // so a failing page of 0 never matches.
    QTest::newRow("no count") << -1 << 0 << 0;
    // "listed" is what the pages before the failing one deliver, unreadable rows included: two
    // pages of 1,000 make 2000.
    QTest::newRow("the third page fails") << 5000 << 3 << 2000;
    QTest::newRow("the first page fails") << 10 << 1 << 0;
}

void TestWeatherStationFilterQuery::failures()
{
    QFETCH(int, count);
    QFETCH(int, failingPage);
    QFETCH(int, listed);
    qmxtest::Retrievers retrievers;
    int page = 0;
    int unreadable = 0;
    const Result result = Run(
        BaseWhere(), [&](const QString&) { return count; },
        [&](const QString&, const QString&, QList<QPair<QString, QString>>* rows) {
            if (++page == failingPage)
                return false;
            // Each page that succeeds has 1,000 rows, the first of which has the text "bad" and
            // cannot be split into three parts. That gives one unreadable row per page, which
            // ++unreadable keeps track of.
            for (int i = 0; i < 1000; ++i)
                rows->append(qMakePair(QString::number(page * 1000 + i), i == 0 ? QStringLiteral("bad")
                                                                                 : QStringLiteral("S~~1~~2")));
            ++unreadable;
            return true;
        });
    QVERIFY(result.failed);
    QCOMPARE(result.count, count);
    // Rows read before the failure are kept and unreadable ones are left out: when the third page
    // fails, 2000 - 2 = 1998 remain.
    QCOMPARE(result.rows.size(), listed > 0 ? listed - unreadable : 0);
    QCOMPARE(result.unreadable, unreadable);
}

void TestWeatherStationFilterQuery::serviceRunsTheConditions_data()
{
    QTest::addColumn<QString>("where");
    // Zero or more is the exact count expected; -2 only asks for at least one station, where the
    // number depends on the demo data.
    QTest::addColumn<int>("count");
    QTest::newRow("none") << BaseWhere() + StationIDCondition("99999999") << 0;
    // In LIKE each "_" stands for exactly one character, so this takes the four-character ids
    // starting with 1, a full page of 1,000. Adding 2000 in the next row pushes the result onto a
    // second page.
    QTest::newRow("1000") << BaseWhere() + StationIDCondition("1___") << 1000;
    QTest::newRow("1001") << BaseWhere() + StationIDCondition("1___, 2000") << 1001;
    QTest::newRow("no network chosen") << BaseWhere() + NetworkCondition({}, {}) << 0;
    // Becomes '%''%', any name with an apostrophe in it, which shows that the doubled quote is
    // also understood by the service.
    QTest::newRow("apostrophes") << BaseWhere() + StationNameCondition("*'*") << -2;
    QTest::newRow("the demo stations with snow depth in a period")
        << BaseWhere() + SnowDepthCondition(true, QDateTime(QDate(2010, 1, 1), QTime(0, 0)),
                                            QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59)))
        << -2;
    QTest::newRow("an area") << BaseWhere() + AreaCondition(-122.0, 38.0, -121.0, 39.0) << -2;
}

void TestWeatherStationFilterQuery::serviceRunsTheConditions()
{
    QFETCH(QString, where);
    QFETCH(int, count);
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    // The service is started for the first data row only; later rows find m_server set and reuse
    // it with its client.
    if (!m_server) {
        m_server = std::make_unique<qmxtest::DataService>();
        QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
        m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    }
    qmxtest::ServiceUser user(m_client.get(), 2);
    qmxtest::Retrievers retrievers;
    // Without callbacks, Run sends its count and page statements to the service through the user
    // set up above.
    const Result result = Run(where);
    QVERIFY(!result.failed);
    QCOMPARE(result.unreadable, 0);
    if (count >= 0)
        QCOMPARE(result.count, count);
    else
        QVERIFY(result.count > 0);
    QCOMPARE(result.rows.size(), qMin(result.count, MaxStationCount));
    // Ids in order; the stations' names as the list has them.
    for (int i = 1; i < result.rows.size(); ++i)
        QVERIFY(result.rows[i - 1].id.toInt() < result.rows[i].id.toInt());
    // Two stations of the demo database carry the awkward names from readRow_data. They are
    // checked in whichever results happen to include them; the other filters simply pass over
    // this.
    for (const Row& row : result.rows) {
        if (row.id == "77")
            QCOMPARE(row.name, QString("Delta ~~ Island Pump Plant"));
        if (row.id == "78")
            QVERIFY(row.name.isEmpty());
    }
}

void TestWeatherStationFilterQuery::servicePagesBeyondTheCap()
{
    // Relies on serviceRunsTheConditions having started the service, and writes to the database
    // file that service is using.
    QVERIFY(m_server);
    // A larger climate database: 22,000 stations more.
    QString file = m_server->DatabasePath();
    // The climate data sits beside the main database, with "-Climate" put before the extension: a
    // file x.db leads to x-Climate.db.
    file.replace(QRegularExpression(QStringLiteral("\\.db$")), QStringLiteral("-Climate.db"));
    const qmxtest::SqliteFile climate(file);
    QVERIFY(QFile::exists(file));
    // Ids 100000 to 121999 make the 22,000 rows. Dividing by 100.0 keeps the fractions, which
    // whole-number division in SQLite would drop; id 100000 lands at latitude 37.00, longitude
    // -122.00 and network 5.
    QVERIFY2(climate.Exec(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 100000 UNION ALL SELECT i + 1 FROM n WHERE i < 121999) "
                 "INSERT INTO WeatherStation (StationID, Name, Latitude, Longitude, NetworkID) "
                 "SELECT i, 'Generated ' || i, 36 + (i % 300) / 100.0, -122 + (i % 200) / 100.0, 1 + i % 12 FROM n")),
             qPrintable(climate.LastError()));
    // Counted from Station, the name the query itself uses, though the rows went into
    // WeatherStation; the new stations must therefore be visible there too.
    const int all = climate.Text(QStringLiteral("SELECT count(*) FROM Station")).toInt();
    QVERIFY(all > 25000);
    qmxtest::ServiceUser user(m_client.get(), 2);
    RecordingProgress recorder;
    qmxtest::Retrievers retrievers([&](RetrieverContext& context) { context.progress = &recorder; });
    const Result result = Run(BaseWhere() + StationIDCondition("*"));
    QVERIFY(!result.failed);
    QCOMPARE(result.count, all);
    QVERIFY(result.truncated);
    QCOMPARE(result.rows.size(), MaxStationCount);
    QCOMPARE(result.rows.first().id, QString("1"));
    QCOMPARE(recorder.calls.first(), QString("range 0 20"));
    // Twenty pages give 21 values, the starting 0 and one after each page, just as two pages give
    // three in paging_data.
    QCOMPARE(recorder.calls.filter("value").size(), 21);
    // Ids must rise as numbers, also from one page to the next. Ordered as text, 10 would come
    // before 2.
    for (int i = 1; i < result.rows.size(); ++i)
        QVERIFY(result.rows[i - 1].id.toInt() < result.rows[i].id.toInt());
}

void TestWeatherStationFilterQuery::cleanupTestCase()
{
    // The client goes first, while the service it was connected to still exists.
    m_client.reset();
    m_server.reset();
}

// The .moc include after this line is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
QMX_TEST_MAIN_CORE(TestWeatherStationFilterQuery)
#include "tst_weatherstationfilterquery.moc"
