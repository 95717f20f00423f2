// Data maps against the local data service: for each data type, the sites
// and values the map downloads in the demo's default period compared with
// the same aggregate the test computes from the service's database file
// (results with their non-detects, production sums, levels and depths in the
// map's length unit); a user who may not see every well; the method the map
// asks for; a period and box that hold nothing; a page the service is asked
// beyond its sites; a map of several pages, asked ahead, kept in page order.
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "service/xservicecontext.h"
#include "service/dataserviceclient.h"
#include "service/xserviceprefetch.h"

#include <QMap>
#include <QSet>

#include <algorithm>

#include <cmath>
#include <memory>

namespace {

constexpr int kViewerUser = 3;
constexpr int kAgencyUser = 5; // sees every well
constexpr double kMissing = -999999.0;

// What the database says one site's record should hold. n counts the values that went into sum,
// min and max, so those three mean something only when n is above zero. unit stays -1 where the
// well has no length unit, which is also what the map's record is expected to carry.
struct Expected
{
    QString name;
    double sum = 0, min = 0, max = 0;
    int n = 0;
    int rows = 0;
    // True only when both longitude and latitude are present. A site without them must not appear
    // among the map's records even if it has values.
    bool placed = false;
    int unit = -1;
};

// Relative tolerance with an absolute floor: the larger magnitude scales 1e-9, but never below 1.
// For 2000 and 2000.000001 the difference of 1e-6 is under the allowed 2e-6, so they match; near
// 0.5 the allowance is a flat 1e-9. Sums taken in different row orders can differ in the last
// bits, so exact equality would be too strict.
bool Close(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * qMax(1.0, qMax(std::fabs(a), std::fabs(b)));
}

// Stands in for the application's state while the tests run and fixes the default period. The same
// two instants are written out in the SQL of the expected values, so a change here has to be made
// there too, or the aggregates will cover different rows.
class ServiceState : public XDataMapsState
{
public:
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
        *end = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
        return true;
    }
};

} // namespace

// One service, client, user and database connection serve the whole run, while init() puts the
// changeable settings back before each test or data row. Expected figures come straight from the
// database file and actual ones through the service, so the two paths check each other.
class TestZDMDataService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void valuesMatchTheDatabase_data();
    void valuesMatchTheDatabase();
    void restrictedWellsStayHidden();
    void methodAskedFor();
    void emptyAnswer();
    void pageBeyondTheSites();
    void severalPagesInOrder_data();
    void severalPagesInOrder();

private:
    // Per-site aggregates of the value rows (site, value, limit, non-detect)
    // under non-detect option nd, with the site's name, place and unit.
    QMap<int, Expected> Aggregate(const QString& valuesSql, const QString& sitesSql, int nd) const;
    // The returned map belongs to m_map. The next call destroys it, so a test must copy what it
    // needs from one map before asking for another.
    ZDM* NewMap(int type);

    // The client is built from the server's endpoint and the user holds a raw pointer to the
    // client. Members are destroyed in reverse order of declaration, so this order lets the user
    // go before the client and the client before the server.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    ServiceState m_state;
    // The state that was installed before the tests, kept so that cleanupTestCase() can put it
    // back before m_state goes away.
    XDataMapsState* m_previous = nullptr;
    std::unique_ptr<ZDM> m_map;
};

// The order matters: the service must be running before its endpoint and database path are used,
// and m_state must have its conversions and methods before it is installed for the maps to read.
void TestZDMDataService::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    QVERIFY(m_server->SignIn(QStringLiteral("agency"), QStringLiteral("agency-quillmere")));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAgencyUser);
    m_db = std::make_unique<qmxtest::SqliteFile>(m_server->DatabasePath());
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    // Keyed by the pair (from, to) in that direction only; a lookup with the units swapped finds
    // nothing unless the table has a row for it.
    for (const QStringList& row : m_db->TextRows(QStringLiteral("SELECT FromUnitID, ToUnitID, ConversionFactor FROM "
                                                                "UnitConversion")))
        m_state.unitConversion.insert(qMakePair(row[0].toInt(), row[1].toInt()), row[2].toDouble());
    for (const QStringList& row : m_db->TextRows(QStringLiteral("SELECT MeasurementMethodID, Name FROM "
                                                                "MeasurementMethod")))
        m_state.measurementMethods.insert(row[0], row[1]);
    // methodAskedFor() needs a choice of methods to show that asking for one narrows the answer.
    QVERIFY(m_state.measurementMethods.size() >= 2);
    m_previous = XDataMapsState::Install(&m_state);
}

void TestZDMDataService::cleanupTestCase()
{
    // Torn down from the dependents inwards: the map first, then the installed state, then the
    // user before the client it points to, and the service last.
    m_map.reset();
    XDataMapsState::Install(m_previous);
    m_messages.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestZDMDataService::init()
{
    // Tests switch user, non-detect option and unit system, and a failed check returns early
    // without restoring them. Resetting here keeps one test's settings and messages out of the
    // next.
    m_messages->Clear();
    m_user->SetUser(kAgencyUser);
    m_state.nonDetectOption = 0;
    m_state.unitSystem = 1;
}

ZDM* TestZDMDataService::NewMap(int type)
{
    m_map = std::make_unique<ZDM>();
    m_map->dataType = type;
    // A box wide enough to hold the demo's sites, so that position does not filter anything unless
    // a test narrows it.
    m_map->minLongitude = -180;
    m_map->maxLongitude = 180;
    m_map->minLatitude = -85;
    m_map->maxLatitude = 85;
    // Copied once, here. A test that wants another unit system must set m_state.unitSystem before
    // calling this.
    m_map->unitSystem = m_state.unitSystem;
    return m_map.get();
}

// Reads the value rows first and creates a site for each id found, then fills in name, place and
// unit from the second query. Sites that have no value rows are left out of the result, but a site
// whose values are all null stays in with n at 0.
QMap<int, Expected> TestZDMDataService::Aggregate(const QString& valuesSql, const QString& sitesSql, int nd) const
{
    QMap<int, Expected> sites;
    for (const QVariantList& r : m_db->Rows(valuesSql)) {
        Expected& e = sites[r[0].toInt()];
        ++e.rows;
        QVariant value = r[1];
        // A non-detect is replaced by a figure from its limit: option 0 divides by the square root
        // of 2, option 1 by 2, and option 2 gives zero. A limit of 0.5 becomes about 0.354, 0.25
        // or 0. With no limit, options 0 and 1 give null and the row is dropped below, while
        // option 2 still counts a zero. Queries for production, levels and depths return two
        // columns, so the size test must come before r[3] is read.
        if (r.size() > 3 && r[3].toInt() == 1)
            value = nd == 2 ? QVariant(0.0) : r[2].isNull() ? QVariant() : QVariant(r[2].toDouble() / (nd == 0 ? std::sqrt(2.0) : 2.0));
        if (value.isNull())
            continue;
        const double v = value.toDouble();
        // The first value has to set the minimum and maximum outright; starting from the default 0
        // would give a false minimum for all-positive data and a false maximum for levels below
        // zero.
        e.min = e.n ? qMin(e.min, v) : v;
        e.max = e.n ? qMax(e.max, v) : v;
        e.sum += v;
        ++e.n;
    }
    for (const QVariantList& r : m_db->Rows(sitesSql)) {
        auto it = sites.find(r[0].toInt());
        // find() rather than operator[], which would add an empty entry for every site that has no
        // values in the period.
        if (it == sites.end())
            continue;
        it->name = r[1].toString();
        it->placed = !r[2].isNull() && !r[3].isNull();
        it->unit = r[4].isNull() ? -1 : r[4].toInt();
    }
    return sites;
}

void TestZDMDataService::valuesMatchTheDatabase_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("analyte");
    QTest::addColumn<int>("nd");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("stations");
    const QString period = QStringLiteral("BETWEEN '2022-09-01 00:00:00' AND '2022-11-30 23:59:59'");
    // The first arg() fills %1, the matrix, and the second %2, the analyte. Where a converted
    // result or limit is null, the raw one is used instead. The columns must stay in the order
    // site, value, limit, non-detect flag, because Aggregate() reads them by position.
    const QString wellResults = QStringLiteral(
        "SELECT s.WellID, COALESCE(r.ConvertedResultValue, r.Result), COALESCE(r.ConvertedDetectionLimit, "
        "r.DetectionLimit), r.IsNonDetect FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID "
        "WHERE s.MatrixID = %1 AND r.AnalyteID = %2 AND s.SampleDateTime ") + period;
    // Station samples sit in tables of their own and are read without a fallback to raw values, so
    // a result with no converted value counts as missing.
    const QString stationResults = QStringLiteral(
        "SELECT s.SWStationID, r.ConvertedResultValue, r.ConvertedDetectionLimit, r.IsNonDetect FROM SWSample AS s "
        "JOIN SWSampleResult AS r ON r.SWSampleID = s.ID WHERE s.MatrixID = %1 AND r.AnalyteID = %2 AND "
        "s.SampleDate ") + period;
    // The columns after the name are map type, analyte, non-detect option, unit system, value
    // query and whether the sites are stations. The type is not the matrix id: surface water is
    // type 1 with matrix 1, air over streams type 5 with matrix 2.
    QTest::newRow("groundwater nitrate, DL/sqrt2") << 0 << 25 << 0 << 1 << wellResults.arg(1).arg(25) << false;
    QTest::newRow("groundwater nitrate, DL/2") << 0 << 25 << 1 << 1 << wellResults.arg(1).arg(25) << false;
    QTest::newRow("groundwater arsenic, ND as 0") << 0 << 2 << 2 << 1 << wellResults.arg(1).arg(2) << false;
    QTest::newRow("surface-water nitrate") << 1 << 25 << 0 << 1 << stationResults.arg(1).arg(25) << true;
    QTest::newRow("soil arsenic") << 3 << 2 << 0 << 1 << wellResults.arg(3).arg(2) << false;
    QTest::newRow("soil gas PCE") << 4 << 15 << 1 << 1 << wellResults.arg(4).arg(15) << false;
    QTest::newRow("air over streams PCE") << 5 << 15 << 0 << 1 << stationResults.arg(2).arg(15) << true;
    // Analyte and non-detect option are fillers here: the two-column query gives Aggregate() no
    // flag to act on. The same volumes are checked again in the next row under unit system 2,
    // where a conversion applies.
    QTest::newRow("production, acre-feet")
        << 7 << 0 << 0 << 1
        << QStringLiteral("SELECT WellID, Volume FROM WellProduction WHERE StartDateTime ") + period << false;
    QTest::newRow("production, cubic metres")
        << 7 << 0 << 0 << 2
        << QStringLiteral("SELECT WellID, Volume FROM WellProduction WHERE StartDateTime ") + period << false;
    QTest::newRow("level elevations in feet")
        << 8 << 0 << 0 << 1
        << QStringLiteral("SELECT WellID, GWLElevation FROM GroundwaterElevation WHERE MeasurementDateTime ") + period
        << false;
    QTest::newRow("depths in metres")
        << 9 << 0 << 0 << 2
        << QStringLiteral("SELECT WellID, Depth FROM GroundwaterElevation WHERE MeasurementDateTime ") + period
        << false;
}

void TestZDMDataService::valuesMatchTheDatabase()
{
    QFETCH(int, type);
    QFETCH(int, analyte);
    QFETCH(int, nd);
    QFETCH(int, unitSystem);
    QFETCH(QString, values);
    QFETCH(bool, stations);
    // Both settings go in before NewMap() copies the unit system and before LoadData() runs.
    m_state.nonDetectOption = nd;
    m_state.unitSystem = unitSystem;
    const QString sites = stations
                              ? QStringLiteral("SELECT SWStationID, Name, Longitude, Latitude, NULL FROM SWStation")
                              : QStringLiteral("SELECT w.WellID, w.WellName, ws.Longitude, ws.Latitude, w.LengthUnitID "
                                               "FROM Well AS w LEFT JOIN WellSite AS ws ON ws.WellSiteID = w.WellSiteID");
    const QMap<int, Expected> expected = Aggregate(values, sites, nd);
    // Guards against an empty comparison: with no expected sites the loop below would check
    // nothing and pass.
    QVERIFY2(expected.size() > 5, "the demo has data of this kind in the default period");
    ZDM* map = NewMap(type);
    map->analyteID = analyte;
    // Every method (an id the list lacks asks for all).
    map->measurementMethod = 999;
    QVERIFY2(map->LoadData(), qPrintable(m_server->Output().right(1500)));
    QVERIFY(map->loaded);
    // Holds pointers into map->records, so the records must not be changed or reloaded while it is
    // in use.
    QMap<int, const DataMappingRecord*> got;
    for (const DataMappingRecord& r : qAsConst(map->records))
        got.insert(r.siteID, &r);
    int placedWithValue = 0;
    bool unplacedCounted = false;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const Expected& e = it.value();
        const bool shown = e.placed && e.n > 0;
        if (!e.placed)
            unplacedCounted = true;
        // A site with no coordinates, or with rows but no usable value, must be absent from the
        // map, not present with a zero.
        if (!shown) {
            QVERIFY2(!got.contains(it.key()), qPrintable(QString::number(it.key())));
            continue;
        }
        if (stations && !got.contains(it.key()))
            continue; // a station the user may not see
        ++placedWithValue;
        QVERIFY2(got.contains(it.key()), qPrintable(QString::number(it.key())));
        const DataMappingRecord& r = *got.value(it.key());
        double factor = 1.0;
        // Volumes are converted by one fixed pair, whatever the well. A pair the table lacks would
        // give a factor of 0 here, not 1.
        if (type == 7 && unitSystem == 2)
            factor = m_state.unitConversion.value(qMakePair(103, 99));
        // Levels and depths are converted from each well's own unit to 86 under unit system 2 and
        // to 85 otherwise. A well in 85 needs the pair (85, 86) for metres, while one already in
        // 86 keeps factor 1. A well with no unit, or with a pair the table lacks, is expected
        // unconverted.
        if ((type == 8 || type == 9) && e.unit != -1) {
            const int target = unitSystem == 2 ? 86 : 85;
            factor = e.unit == target ? 1.0 : m_state.unitConversion.value(qMakePair(e.unit, target), 1.0);
        }
        // For production the record's average field carries the total: volumes of 10, 20 and 30
        // must give 60, not 20. The minimum and maximum are still those of single rows.
        const double average = type == 7 ? e.sum : e.sum / e.n;
        QVERIFY2(Close(r.average, average * factor),
                 qPrintable(QStringLiteral("site %1: %2 != %3").arg(it.key()).arg(r.average).arg(average * factor)));
        QVERIFY(Close(r.minimum, e.min * factor));
        QVERIFY(Close(r.maximum, e.max * factor));
        QCOMPARE(r.valueCount, e.n);
        QCOMPARE(r.siteName, e.name);
        QCOMPARE(r.lengthUnitID, stations ? -1 : e.unit);
    }
    // Keying by site id would hide a site listed twice, so the record count is compared as well: a
    // duplicate, or a site the database does not give, makes it too large. For stations the target
    // is the number found, since some may be withheld from the user.
    QCOMPARE(map->records.size(), stations ? placedWithValue : int(got.size()));
    if (!stations)
        QCOMPARE(int(got.size()), placedWithValue);
    // Makes sure the data really exercises the rule that wells without coordinates are left out.
    if (type == 0 && analyte == 25)
        QVERIFY2(unplacedCounted, "the demo's wells without coordinates have nitrate in the period");
    // A unit the table lacks is told once, naming the well.
    const bool lacking = (type == 8 || type == 9)
                         && std::any_of(expected.cbegin(), expected.cend(), [&](const Expected& e) {
                                // The same rule as for shown sites above: a well that is not
                                // drawn, has no unit or is already in the target unit gives no
                                // cause for a message.
                                return e.placed && e.n > 0 && e.unit != -1 && e.unit != (unitSystem == 2 ? 86 : 85)
                                       && !m_state.unitConversion.contains(
                                           qMakePair(e.unit, unitSystem == 2 ? 86 : 85));
                            });
    // One message at most, however many wells lack a conversion, and none at all in the ordinary
    // case.
    QCOMPARE(m_messages->Messages().size(), lacking ? 1 : 0);
}

// Loads the same levels as two users and compares the site ids. The agency user's map gives the
// full set, and the viewer's must be a proper, non-empty part of it.
void TestZDMDataService::restrictedWellsStayHidden()
{
    ZDM* all = NewMap(8);
    QVERIFY2(all->LoadData(), qPrintable(m_server->Output().right(1500)));
    QSet<int> every;
    for (const DataMappingRecord& r : qAsConst(all->records))
        every.insert(r.siteID);
    m_user->SetUser(kViewerUser);
    // A separate object, because a second NewMap() would destroy the map that all points to. Only
    // ids are compared, so the unit system is left alone.
    ZDM viewer;
    viewer.dataType = 8;
    viewer.minLongitude = -180;
    viewer.maxLongitude = 180;
    viewer.minLatitude = -85;
    viewer.maxLatitude = 85;
    QVERIFY2(viewer.LoadData(), qPrintable(m_server->Output().right(1500)));
    QSet<int> seen;
    for (const DataMappingRecord& r : qAsConst(viewer.records))
        seen.insert(r.siteID);
    QVERIFY(!seen.isEmpty());
    QVERIFY(seen.size() < every.size());
    QVERIFY(every.contains(seen));
    // Every open well is there; a restricted one only by a grant.
    QSet<int> open, granted;
    for (const QStringList& row : m_db->TextRows(QStringLiteral(
             "SELECT w.WellID FROM Well AS w JOIN WellSite AS ws ON ws.WellSiteID = w.WellSiteID WHERE "
             "ws.AccessModeID = 1")))
        open.insert(row[0].toInt());
    for (const QStringList& row : m_db->TextRows(QStringLiteral("SELECT WellID FROM WellAccessControlPro WHERE "
                                                                "UserID = 3")))
        granted.insert(row[0].toInt());
    // Checked against what the agency user's map shows, not against every open well, since an open
    // well without levels in the period appears on neither map.
    for (int id : qAsConst(every))
        if (open.contains(id))
            QVERIFY2(seen.contains(id), qPrintable(QString::number(id)));
    // Shows that the viewer's smaller set comes from restricted wells being withheld; without at
    // least one, the test would say nothing about access.
    int restricted = 0;
    for (int id : qAsConst(every))
        if (!open.contains(id) && !seen.contains(id))
            ++restricted;
    QVERIFY(restricted > 0);
}

void TestZDMDataService::methodAskedFor()
{
    // The second method of the list: the split samples' method 2.
    const QStringList ids = m_state.MeasurementMethodIds();
    // The map takes a position in the list of method ids, not the id itself. The SQL below filters
    // by id 2, while the map is given the place where "2" stands in the list.
    const int position = int(ids.indexOf(QStringLiteral("2")));
    QVERIFY(position >= 0);
    ZDM* map = NewMap(0);
    map->analyteID = 25;
    map->measurementMethod = position;
    QVERIFY2(map->LoadData(), qPrintable(m_server->Output().right(1500)));
    const QMap<int, Expected> expected = Aggregate(
        QStringLiteral("SELECT s.WellID, COALESCE(r.ConvertedResultValue, r.Result), COALESCE(r.ConvertedDetectionLimit, "
                       "r.DetectionLimit), r.IsNonDetect FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = "
                       "s.SampleID WHERE s.MatrixID = 1 AND r.AnalyteID = 25 AND r.MeasurementMethodID = 2 AND "
                       "s.SampleDateTime BETWEEN '2022-09-01 00:00:00' AND '2022-11-30 23:59:59'"),
        QStringLiteral("SELECT w.WellID, w.WellName, ws.Longitude, ws.Latitude, w.LengthUnitID FROM Well AS w LEFT "
                       "JOIN WellSite AS ws ON ws.WellSiteID = w.WellSiteID"),
        0);
    const int wells = int(std::count_if(expected.cbegin(), expected.cend(),
                                        [](const Expected& e) { return e.placed && e.n > 0; }));
    QVERIFY(wells > 0);
    QCOMPARE(map->records.size(), wells);
    // The record carries the position that was asked for, not the database id.
    for (const DataMappingRecord& r : qAsConst(map->records))
        QCOMPARE(r.measurementMethod, position);
    // This destroys the map above, whose records are no longer needed; only the count in wells is
    // kept. The unfiltered map must have more sites, or the method filter would have had no
    // visible effect.
    ZDM* every = NewMap(0);
    every->analyteID = 25;
    every->measurementMethod = 999;
    QVERIFY2(every->LoadData(), qPrintable(m_server->Output().right(1500)));
    QVERIFY(every->records.size() > wells);
}

void TestZDMDataService::emptyAnswer()
{
    // A box in the ocean: arsenic counted 0, one page of 0, nothing loaded.
    ZDM* map = NewMap(0);
    map->analyteID = 2;
    map->minLongitude = -150;
    map->maxLongitude = -149;
    map->minLatitude = 10;
    map->maxLatitude = 11;
    // A count of zero makes LoadData() return false, yet the second load on this map returns true
    // with no records. A true result therefore does not promise that there is something to draw.
    QVERIFY(!map->LoadData());
    QVERIFY(map->records.isEmpty());
    QVERIFY(!map->loaded);
    // Nitrate there counts the wells of no location: complete, none drawn.
    map->analyteID = 25;
    QVERIFY(map->LoadData());
    QVERIFY(map->records.isEmpty());
    // Neither kind of empty answer may put a message before the user.
    QVERIFY(m_messages->Messages().isEmpty());
}

// Calls the client directly, without a map, to pin down what paging relies on: a short last page,
// a stable order, and refusals that can be told apart from an empty answer.
void TestZDMDataService::pageBeyondTheSites()
{
    DataServiceAccount account = XServiceContext::Current().Account();
    DataServiceClient::DataMapQuery query;
    query.domain = 1;
    query.matrixID = 6;
    query.minLongitude = -180;
    query.maxLongitude = 180;
    query.minLatitude = -85;
    query.maxLatitude = 85;
    // The service takes month/day/year with a 12-hour clock, unlike the database's year-first
    // text. The two strings span the same default period as ServiceState.
    query.minDt = QStringLiteral("09/01/2022 12:00:00 AM");
    query.maxDt = QStringLiteral("11/30/2022 11:59:59 PM");
    int count = 0;
    QVERIFY2(m_client->GetNumberOfRecordsForDataMapping(account, query, &count) == DataServiceClient::Outcome::Ok,
             qPrintable(m_server->Output().right(1500)));
    QVERIFY(count > 10);
    QVector<DataServiceClient::DataMapSite> sites;
    // Starts three before the end and asks for ten. With a count of 40 that is offset 37, so only
    // 37, 38 and 39 are left: the page is cut short, not padded or refused.
    QCOMPARE(m_client->GetDataMap(account, query, 0, count - 3, 10, &sites), DataServiceClient::Outcome::Ok);
    QCOMPARE(sites.size(), 3);
    QVector<DataServiceClient::DataMapSite> first;
    QCOMPARE(m_client->GetDataMap(account, query, 0, 0, 5, &first), DataServiceClient::Outcome::Ok);
    QCOMPARE(first.size(), 5);
    // Strictly rising ids mean no repeats, and an order in which pages fetched by offset fit
    // together.
    for (int i = 1; i < first.size(); ++i)
        QVERIFY(first[i - 1].ID < first[i].ID);
    // A date the service cannot read is refused, never "nothing".
    query.minDt = QStringLiteral("yesterday");
    QCOMPARE(m_client->GetNumberOfRecordsForDataMapping(account, query, &count), DataServiceClient::Outcome::Failed);
    // The date is made readable again so that the next refusal can only come from the matrix.
    query.minDt = QStringLiteral("09/01/2022 12:00:00 AM");
    query.matrixID = 2;
    QCOMPARE(m_client->GetNumberOfRecordsForDataMapping(account, query, &count), DataServiceClient::Outcome::Failed);
}

void TestZDMDataService::severalPagesInOrder_data()
{
    QTest::addColumn<int>("sites");
    // With pages of 1000 sites, 2600 gives two full pages and one of 600, while 2000 ends exactly
    // on a page boundary, where an extra empty page could be asked for by mistake.
    QTest::newRow("last page part-full") << 2600;
    QTest::newRow("whole pages") << 2000;
}

void TestZDMDataService::severalPagesInOrder()
{
    QFETCH(int, sites);
    // Wells of their own in a box and a year the demo leaves empty, one
    // level each; ids and values tell each site's place in the order.
    const QString drop = QStringLiteral("DELETE FROM GroundwaterElevation WHERE WellID > 300000; DELETE FROM Well "
                                        "WHERE WellID > 300000; DELETE FROM WellSite WHERE WellSiteID > 300000;");
    // Clears rows that an interrupted run may have left, whose ids would collide with the inserts.
    // Levels go before wells and wells before their sites, so no row is left pointing at a deleted
    // one.
    QVERIFY2(m_db->Exec(drop), qPrintable(m_db->LastError()));
    // Yields 0 up to sites - 1: for 2000 sites the bound is 1999, and the last step goes from 1998
    // to 1999.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(sites - 1);
    // Lays the wells on a grid 50 wide in steps of 0.05 degrees, with integer division giving the
    // row. The last of 2600, i = 2599, falls at -113.45, 36.65, still inside the box asked for
    // below; many more sites would run past its northern edge. The space in "i % 50" keeps arg()
    // from taking it for a place marker.
    QVERIFY2(m_db->Exec(QStringLiteral("INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude, "
                                       "AccessModeID) %1 SELECT 300001 + i, 1, -115.9 + (i % 50) * 0.05, "
                                       "34.1 + (i / 50) * 0.05, 1 FROM n;")
                            .arg(numbers)
                        + QStringLiteral("INSERT INTO Well (WellID, WellName, WellSiteID, AccessModeID, LengthUnitID) "
                                         "%1 SELECT 300001 + i, 'Paged well ' || i, 300001 + i, 1, 85 FROM n;")
                              .arg(numbers)
                        + QStringLiteral("INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, "
                                         "Depth) %1 SELECT 300001 + i, '2031-06-15 10:00:00', i * 0.5, 20 FROM n;")
                              .arg(numbers)),
             qPrintable(m_db->LastError()));
    ZDM* map = NewMap(8);
    map->minLongitude = -116;
    map->maxLongitude = -113;
    map->minLatitude = 34;
    map->maxLatitude = 37;
    map->showProgress = false;
    // Set on the map itself, since the installed state's default period is in 2022 and the
    // inserted levels are dated 2031.
    map->periodStart = QDateTime(QDate(2031, 1, 1), QTime(0, 0));
    // A period of each row's own: the service answers no row from another's.
    map->periodEnd = QDateTime(QDate(2031, 12, 31), QTime(0, 0)).addSecs(sites);
    // The outcome and the tally are stored and the rows deleted before anything about them is
    // checked, because a failing check returns at once and would leave the extra wells for later
    // tests.
    const bool loaded = map->LoadData();
    const XServicePrefetch::Counts tally = XServicePrefetch::LastTally();
    QVERIFY(m_db->Exec(drop));
    QVERIFY2(loaded, qPrintable(m_server->Output().right(1500)));
    QCOMPARE(map->records.size(), sites);
    // Record i must be well 300001 + i wherever its page arrived: record 1000, the first of the
    // second page, must be 301001 with a level of 500. Exact comparison works because multiples of
    // 0.5 are exact in binary and unit 85 needs no conversion under unit system 1.
    for (int i = 0; i < sites; ++i) {
        const DataMappingRecord& r = map->records.at(i);
        QVERIFY2(r.siteID == 300001 + i && r.siteName == QStringLiteral("Paged well %1").arg(i)
                     && r.average == i * 0.5 && r.valueCount == 1,
                 qPrintable(QStringLiteral("record %1: %2 %3 %4").arg(i).arg(r.siteID).arg(r.siteName).arg(r.average)));
    }
    // Every page after the first came from the request asked ahead: the
    // service was asked each page once.
    const int pages = (sites + 999) / 1000;
    // 2600 sites make 3 pages, so 2 are read from requests sent ahead; 2000 make 2 pages, so 1 is.
    // The single request sent by the owner is the first page.
    QCOMPARE(tally.read, pages - 1);
    QCOMPARE(tally.sentByOwner, 1);
}

QMX_TEST_MAIN_CORE(TestZDMDataService)
#include "tst_zdmdataservice.moc"
