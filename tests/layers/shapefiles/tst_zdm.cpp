// The data map's data object against a recording client: the pages it asks
// for, the sites it keeps, the period it sends for a time step, the units it
// converts to (and the pairs the table lacks), the method id it sends, the
// downloads that must fail (a short page, extra or missing elements), the
// progress bar, a service that does not answer; its classes and values;
// the text export against golden files and on files it cannot write; the
// attribute table of each layout; and its document record, with records of
// older versions written field by field and one cut short.
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "data/zpolygon2dstream.h"
#include "map/attributetablemodel.h"
#include "service/dataserviceclient.h"
#include "service/retrieverprogress.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

using Site = DataServiceClient::DataMapSite;
// Stands for a missing number. A site with it as latitude, longitude or average is dropped, and a
// missing perforation depth must come through a unit conversion unchanged.
constexpr double kMissing = -999999.0;

// A site near Sacramento (inside the map's range) with the given values.
Site MakeSite(int id, double average, double minimum, double maximum, int unit = -1)
{
    Site s;
    // A default Site lacks this mark; the client returns one in place of an element that is to be
    // missing.
    s.present = true;
    s.ID = id;
    s.SiteName = QStringLiteral("Site %1").arg(id);
    // Each id moves the site by 0.001 degrees both ways, so no two ids share a position: site 5
    // lies at -121.495, 38.505.
    s.longitude = -121.5 + id * 0.001;
    s.latitude = 38.5 + id * 0.001;
    s.average = average;
    s.minValue = minimum;
    s.maxValue = maximum;
    // Gives counts from 0 to 3: site 5 has 1, which keepRules checks in the record.
    s.valueCount = id % 4;
    // The default of -1 means that the site has no length unit.
    s.LengthUnitID = unit;
    s.minPerforation = 40;
    s.maxPerforation = 80;
    return s;
}

// One request for a page: the index of its first site in the whole download, and how many sites
// were asked for.
struct Page
{
    int start;
    int size;
};

// Answers the count and the pages from a list of sites, recording every
// request; it can cut a page short, add elements, leave one out, or fail.
class RecordingClient : public DataServiceClient
{
public:
    QVector<Site> sites;
    int count = -1; // -1: the number of sites
    // Answers half of the size asked for.
    bool shortPages = false;
    int extraElements = 0;
    // An index into the whole list of sites, not into a page; -1 matches none.
    int missingAt = -1;
    bool failCount = false;
    // Both calls add their query here, so a download of one page leaves two entries, the count
    // first and then the page.
    QList<DataMapQuery> queries;
    QList<Page> pages;
    QList<int> ndOptions;

    Outcome GetNumberOfRecordsForDataMapping(const DataServiceAccount&, const DataMapQuery& query, int* n) override
    {
        // Recorded before the answer is chosen, so a refused count still shows up as asked.
        queries << query;
        if (failCount)
            return Outcome::Failed;
        *n = count >= 0 ? count : sites.size();
        return Outcome::Ok;
    }
    Outcome GetDataMap(const DataServiceAccount&, const DataMapQuery& query, int nd, int start, int size,
                       QVector<Site>* out) override
    {
        queries << query;
        pages << Page{start, size};
        ndOptions << nd;
        out->clear();
        // Stops at the end of the list. With 1500 sites, a page of 1000 from 1000 gives 500; with
        // short pages, a page of 1000 from 0 gives 500 too.
        const int end = qMin(sites.size(), start + (shortPages ? size / 2 : size));
        for (int i = start; i < end; ++i)
            out->append(i == missingAt ? Site() : sites.at(i));
        // Added after the regular sites, with ids from 9000 so that they stand apart in a failing
        // test.
        for (int i = 0; i < extraElements; ++i)
            out->append(MakeSite(9000 + i, 1, 1, 1));
        return Outcome::Ok;
    }
};

// Keeps the visible state and counts the calls, so a test can tell a bar that the map showed and
// hid itself from one that was already up.
class RecordingProgress : public RetrieverProgress
{
public:
    bool visible = false;
    // The maximum stays at -1 until a range is set.
    int shows = 0, hides = 0, steps = 0, maximum = -1;
    QString text;
    bool IsVisible() const override { return visible; }
    void SetText(const QString& t) override { text = t; }
    void Show() override
    {
        visible = true;
        ++shows;
    }
    void Hide() override
    {
        visible = false;
        ++hides;
    }
    void ShowMainBar(bool) override {}
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int, int max) override { maximum = max; }
    // Adds up the amounts, so steps is the total progress and not the number of calls.
    void Step(int n) override { steps += n; }
};

// The application state that the data map asks for, with fixed answers in place of the dialog and
// the current period.
class TestState : public XDataMapsState
{
public:
    RecordingProgress progress;
    // Off by default, so the map then gets a null progress and has to download without one.
    bool useProgress = false;
    RetrieverProgress* Progress() const override
    {
        // The override is const but has to return a bar that can be changed, hence the cast.
        return useProgress ? const_cast<RecordingProgress*>(&progress) : nullptr;
    }
    double StandardThreshold(int, int) const override { return -999999.0; }
    // The fixed period from 1 September to 30 November 2022 becomes the span of every ZDM built
    // while this state is installed. The period, export and table tests rely on these dates.
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        *start = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
        *end = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
        return true;
    }
    // Returned in place of the user's choice in the save dialog; empty means that no file was
    // chosen.
    QString savePath;
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) const override
    {
        return savePath;
    }
};

// Six classes 0-10-20-30-40-50-60, all on but those listed.
ClassificationParameters Classes(const QList<int>& off = {})
{
    ClassificationParameters c;
    // Clears what the constructor may have put there, so the classes are exactly the ones below.
    c.Classes.clear();
    c.ClassVisible.clear();
    // Seven bounds make six classes, so this loop runs once more than the one for the visibility
    // flags.
    for (int i = 0; i <= 6; ++i)
        c.Classes.insert(i * 10.0, QColor(i * 40, 0, 0));
    // Class i lies between bound i and bound i + 1: Classes({2}) switches off 20 to 30.
    for (int i = 0; i < 6; ++i)
        c.ClassVisible << !off.contains(i);
    return c;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // Gives an empty array if the file cannot be opened. A caller that compares two files has to
    // check that the expected one is not empty, or two failed reads would count as equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The client lives as long as the test object and is emptied by init; the state, the map and the
// message capture are made anew for each test function and data row.
class TestZDM : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaults();
    void pages_data();
    void pages();
    void keepRules_data();
    void keepRules();
    void timeStepPeriod_data();
    void timeStepPeriod();
    void units_data();
    void units();
    void failedDownloads_data();
    void failedDownloads();
    void methodIdSent_data();
    void methodIdSent();
    void progressOnlyForSeveralPages_data();
    void progressOnlyForSeveralPages();
    void unreachableServiceKeepsTheLayer();
    void joinedTypes();
    void classIndexOf_data();
    void classIndexOf();
    void classIndexOfAsTheWalkOverTheBounds_data();
    void classIndexOfAsTheWalkOverTheBounds();
    void valuesAndRange();
    void exportGolden_data();
    void exportGolden();
    void exportFailures();
    void attributeTable_data();
    void attributeTable();
    void documentRoundTrip();
    void olderRecords_data();
    void olderRecords();
    void truncatedRecordRefused();

private:
    // The map belongs to m_map. A second call in the same test destroys the map that the first one
    // returned.
    ZDM* NewMap(int type = 0);

    RecordingClient m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<TestState> m_state;
    // The state that was installed before init, put back by cleanup.
    XDataMapsState* m_previous = nullptr;
    std::unique_ptr<ZDM> m_map;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

void TestZDM::init()
{
    // The client is shared by all tests, so its sites, its faults and its recordings are reset
    // here; anything left over would change the next test's answers.
    m_client.sites.clear();
    m_client.count = -1;
    m_client.shortPages = false;
    m_client.extraElements = 0;
    m_client.missingAt = -1;
    m_client.failCount = false;
    m_client.queries.clear();
    m_client.pages.clear();
    m_client.ndOptions.clear();
    m_user = std::make_unique<qmxtest::ServiceUser>(&m_client, 2);
    m_state = std::make_unique<TestState>();
    // The tables are keyed by the analyte id as text; NewMap uses 25.
    m_state->analyteNames = {{QStringLiteral("25"), QStringLiteral("Nitrate as N")}};
    m_state->waterUnits = {{QStringLiteral("25"), QStringLiteral("mg/L")}};
    m_state->soilUnits = {{QStringLiteral("25"), QStringLiteral("mg/kg")}};
    m_state->airUnits = {{QStringLiteral("25"), QStringLiteral("ug/m3")}};
    // The ids are not consecutive on purpose: position 2 holds id 7, so a test can see whether a
    // position or an id was sent.
    m_state->measurementMethods = {{QStringLiteral("1"), QStringLiteral("EPA 300.0")},
                                   {QStringLiteral("2"), QStringLiteral("EPA 353.2")},
                                   {QStringLiteral("7"), QStringLiteral("Field kit")}};
    // From-unit and to-unit with the factor. 85 is feet and 86 metres, as the rows of units_data
    // use them. There is no pair for 89, which is the case of a unit that the table lacks.
    m_state->unitConversion = {{{103, 99}, 1233.48184}, {{85, 86}, 0.3048}, {{86, 85}, 1 / 0.3048}};
    // Expected again with every page in pages().
    m_state->nonDetectOption = 1;
    // Has to come before any ZDM is built, because the constructor reads the period and the unit
    // system from the installed state.
    m_previous = XDataMapsState::Install(m_state.get());
    m_messages = std::make_unique<qmxtest::MessageCapture>();
}

void TestZDM::cleanup()
{
    // The map goes while its state is still installed. The earlier state is put back before
    // m_state is freed, so the installed pointer does not dangle.
    m_map.reset();
    XDataMapsState::Install(m_previous);
    m_state.reset();
    m_user.reset();
    m_messages.reset();
}

ZDM* TestZDM::NewMap(int type)
{
    m_map = std::make_unique<ZDM>();
    m_map->dataType = type;
    m_map->analyteID = 25;
    // A box of three by three degrees; timeStepPeriod looks for its edges in the queries.
    m_map->minLongitude = -123;
    m_map->maxLongitude = -120;
    m_map->minLatitude = 37;
    m_map->maxLatitude = 40;
    return m_map.get();
}

void TestZDM::defaults()
{
    // Set before the map is constructed, because the constructor copies it.
    m_state->unitSystem = 2;
    ZDM map;
    QCOMPARE(map.typeKey, QStringLiteral("Data Map"));
    QCOMPARE(map.name, QStringLiteral("Data Map"));
    QCOMPARE(map.typeName, QStringLiteral("Scatter Map"));
    QVERIFY(map.classTag.isEmpty());
    QCOMPARE(map.version, QStringLiteral("1.00"));
    QCOMPARE(map.opacity, 95.0);
    QCOMPARE(map.layer, 1000);
    QCOMPARE(map.unitSystem, 2);
    QCOMPARE(map.periodStart, QDateTime(QDate(2022, 9, 1), QTime(0, 0)));
    QCOMPARE(map.periodEnd, QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59)));
    QVERIFY(map.generalSectionOpen && map.timeSpanSectionOpen && map.symbolSectionOpen && map.fourthSectionOpen);
    QVERIFY(map.showProgress && !map.loaded);

    // Without a current period: the whole of last year.
    XDataMapsState plain;
    // The plain state is installed just while bare is constructed. No check stands between the two
    // Install calls, so a failing one cannot leave a pointer to a local object behind.
    XDataMapsState* before = XDataMapsState::Install(&plain);
    ZDM bare;
    XDataMapsState::Install(before);
    const int year = QDate::currentDate().year() - 1;
    QCOMPARE(bare.periodStart, QDateTime(QDate(year, 1, 1), QTime(0, 0)));
    QCOMPARE(bare.periodEnd, QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)));

    // Each pair is a domain and a matrix id. A joined type such as 2 has two of them and is
    // downloaded once per pair.
    const QList<QPair<int, int>> joined{{1, 1}, {2, 1}};
    QCOMPARE(ZDM::DomainMatrixPairs(2), joined);
    const QList<QPair<int, int>> air{{1, 4}, {2, 2}};
    QCOMPARE(ZDM::DomainMatrixPairs(6), air);
    QVERIFY(ZDM::DomainMatrixPairs(10).isEmpty());
    // A type without any pair is refused before the service is asked.
    QVERIFY(!NewMap(10)->LoadData());
    QVERIFY(m_client.queries.isEmpty());
}

void TestZDM::pages_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("result");
    // Pages hold 1000 sites and the last one asks just for the rest: 1000 + 1000 + 500.
    QTest::newRow("2500 sites") << 2500 << QList<int>{0, 1000, 2000} << QList<int>{1000, 1000, 500} << true;
    // A count of 0 still leads to one request of size 0, and the load then returns false.
    QTest::newRow("none: one page of 0") << 0 << QList<int>{0} << QList<int>{0} << false;
    QTest::newRow("one page") << 1000 << QList<int>{0} << QList<int>{1000} << true;
    // The first count that needs a second page, which asks for a single site.
    QTest::newRow("one over") << 1001 << QList<int>{0, 1000} << QList<int>{1000, 1} << true;
    QTest::newRow("fewer than a page") << 7 << QList<int>{0} << QList<int>{7} << true;
}

void TestZDM::pages()
{
    QFETCH(int, sites);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, sizes);
    QFETCH(bool, result);
    // The averages run from 0 to 49, while the minimum and maximum are 0 and 100 at every site. A
    // range of 0 to 100 below therefore has to come from the minimum and maximum and not from the
    // averages.
    for (int i = 0; i < sites; ++i)
        m_client.sites << MakeSite(i + 1, i % 50, 0, 100);
    ZDM* map = NewMap();
    QCOMPARE(map->LoadData(), result);
    QCOMPARE(m_client.pages.size(), starts.size());
    for (int i = 0; i < starts.size(); ++i) {
        QCOMPARE(m_client.pages[i].start, starts[i]);
        QCOMPARE(m_client.pages[i].size, sizes[i]);
    }
    QCOMPARE(map->records.size(), sites);
    // A load without sites leaves the map marked as not loaded.
    QCOMPARE(map->loaded, result);
    // The user's non-detect option goes with every page.
    for (int nd : qAsConst(m_client.ndOptions))
        QCOMPARE(nd, 1);
    if (result) {
        QCOMPARE(map->entireSpanClasses.MinValue, 0.0);
        QCOMPARE(map->entireSpanClasses.MaxValue, 100.0);
        QCOMPARE(map->entireSpanClasses.NumberOfClasses, 6);
        QCOMPARE(map->entireSpanClasses.DefaultMaxValue, 100.0);
    }
}

void TestZDM::keepRules_data()
{
    // The position and average of the second site in the answer; the first one is always a plain
    // site.
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("average");
    QTest::addColumn<bool>("inPolygonOnly");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a plain site") << 38.5 << -121.5 << 3.0 << false << true;
    QTest::newRow("no latitude") << kMissing << -121.5 << 3.0 << false << false;
    QTest::newRow("no longitude") << 38.5 << kMissing << 3.0 << false << false;
    QTest::newRow("no average") << 38.5 << -121.5 << kMissing << false << false;
    // No latitude goes beyond 90, so 95 cannot be turned into map coordinates.
    QTest::newRow("not convertible") << 95.0 << -121.5 << 3.0 << false << false;
    QTest::newRow("inside the saved view") << 38.5 << -121.5 << 3.0 << true << true;
    QTest::newRow("outside the saved view") << 39.5 << -121.5 << 3.0 << true << false;
}

void TestZDM::keepRules()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, average);
    QFETCH(bool, inPolygonOnly);
    QFETCH(bool, kept);
    Site odd = MakeSite(5, average, 1, 9);
    odd.latitude = latitude;
    odd.longitude = longitude;
    // The plain site in front is kept in every row, so the result does not hinge on the odd one.
    m_client.sites << MakeSite(1, 2, 1, 3) << odd;
    ZDM* map = NewMap();
    if (inPolygonOnly) {
        // A square around 38.5 N, -121.5 E (and the first site), well short of 39.5 N.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The polygon is held in map coordinates, so its corners are converted from 38.4 to 38.6
        // north and from -121.6 to -121.4 east. The first site, at 38.501, lies inside.
        QCOMPARE(int(XUtility::GeodeticToMap(38.4, -121.6, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE"))), 0);
        QCOMPARE(int(XUtility::GeodeticToMap(38.6, -121.4, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE"))), 0);
        map->areaPolygon.vertices = {ZPoint2D(x0, y0), ZPoint2D(x1, y0), ZPoint2D(x1, y1), ZPoint2D(x0, y1)};
        // One part, starting at vertex 0.
        map->areaPolygon.partStarts = {0};
    }
    // Counted, kept or not: the download is complete either way.
    QVERIFY(map->LoadData());
    // The site is dropped after the download: the client counted and sent two in every row.
    QCOMPARE(map->records.size(), kept ? 2 : 1);
    QCOMPARE(map->records.first().siteID, 1);
    if (kept) {
        const DataMappingRecord& r = map->records.last();
        QCOMPARE(r.siteID, 5);
        QCOMPARE(r.siteIDText, QStringLiteral("5"));
        QCOMPARE(r.siteName, QStringLiteral("Site 5"));
        QCOMPARE(r.latitude, latitude);
        double x = 0, y = 0;
        // The expected position comes from the same conversion with the same datum on both sides,
        // so the comparison can be exact.
        XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
        QCOMPARE(r.mapX, x);
        QCOMPARE(r.mapY, y);
        // 5 % 4, from MakeSite.
        QCOMPARE(r.valueCount, 1);
        QCOMPARE(r.measurementMethod, 0);
    }
}

void TestZDM::timeStepPeriod_data()
{
    // With option 0 the step is ignored. The options above 0 used here send the part of the step
    // that lies inside the span, from midnight on the first day to one second before midnight on
    // the last.
    QTest::addColumn<int>("option");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("minDt");
    QTest::addColumn<QString>("maxDt");
    const QString start = QStringLiteral("09/01/2022 12:00:00 AM"), end = QStringLiteral("11/30/2022 11:59:59 PM");
    QTest::newRow("whole span option ignores the step")
        << 0 << QDate(2022, 10, 1) << QDate(2022, 10, 31) << true << start << end;
    QTest::newRow("step inside the span") << 3 << QDate(2022, 10, 1) << QDate(2022, 10, 31) << true
                                          << QStringLiteral("10/01/2022 12:00:00 AM")
                                          << QStringLiteral("10/31/2022 11:59:59 PM");
    // The step starts on 1 August and the span on 1 September, so the later start is sent along
    // with the step's own end.
    QTest::newRow("step over the start") << 4 << QDate(2022, 8, 1) << QDate(2022, 9, 15) << true << start
                                         << QStringLiteral("09/15/2022 11:59:59 PM");
    QTest::newRow("step over the end") << 7 << QDate(2022, 11, 1) << QDate(2022, 12, 31) << true
                                       << QStringLiteral("11/01/2022 12:00:00 AM") << end;
    // The step ends the day before the span starts. Nothing is left of it, so the service must not
    // be asked.
    QTest::newRow("step before the span") << 5 << QDate(2022, 1, 1) << QDate(2022, 8, 31) << false << QString()
                                          << QString();
    QTest::newRow("step after the span") << 3 << QDate(2022, 12, 1) << QDate(2022, 12, 31) << false << QString()
                                         << QString();
}

void TestZDM::timeStepPeriod()
{
    QFETCH(int, option);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, asked);
    QFETCH(QString, minDt);
    QFETCH(QString, maxDt);
    // The time step shown on the map, which the load reads from the state.
    m_state->displayedFrom = from;
    m_state->displayedTo = to;
    m_client.sites << MakeSite(1, 2, 1, 3);
    ZDM* map = NewMap();
    map->valueOption = option;
    // A leftover record, so that the empty list expected for a step outside the span proves that
    // the load cleared it.
    map->records << DataMappingRecord();
    // Outside the span a time step has nothing to show: true, no records.
    QVERIFY(map->LoadData());
    if (!asked) {
        QVERIFY(m_client.queries.isEmpty());
        QVERIFY(map->records.isEmpty());
        return;
    }
    QVERIFY(!m_client.queries.isEmpty());
    // The count and the page must ask for the same period, or the number of sites would not fit
    // the pages.
    for (const DataServiceClient::DataMapQuery& q : qAsConst(m_client.queries)) {
        QCOMPARE(q.minDt, minDt);
        QCOMPARE(q.maxDt, maxDt);
        QCOMPARE(q.domain, 1);
        QCOMPARE(q.matrixID, 1);
        QCOMPARE(q.analyteID, 25);
        QCOMPARE(q.minLongitude, -123.0);
        QCOMPARE(q.maxLatitude, 40.0);
    }
}

void TestZDM::units_data()
{
    // The factor is what the site's values must be multiplied by; "told" says whether the user
    // hears that a site could not be converted.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("lengthUnit");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("told");
    QTest::newRow("production in acre-feet") << 7 << 1 << 85 << 1.0 << false;
    // Production is converted by the unit system alone; the site's length unit of 85 plays no
    // part.
    QTest::newRow("production in cubic metres") << 7 << 2 << 85 << 1233.48184 << false;
    QTest::newRow("levels of a well in feet, shown in metres") << 8 << 2 << 85 << 0.3048 << false;
    QTest::newRow("depths of a well in metres, shown in feet") << 9 << 1 << 86 << 1 / 0.3048 << false;
    QTest::newRow("levels in the well's own unit") << 8 << 2 << 86 << 1.0 << false;
    // There is no factor from 89 to metres, so the values stay as they came and the site is
    // reported.
    QTest::newRow("a unit the table lacks") << 8 << 2 << 89 << 1.0 << true;
    // A site without a length unit is left as it is too, but silently.
    QTest::newRow("no length unit") << 9 << 2 << -1 << 1.0 << false;
    QTest::newRow("quality is never converted") << 0 << 2 << 85 << 1.0 << false;
}

void TestZDM::units()
{
    QFETCH(int, type);
    QFETCH(int, unitSystem);
    QFETCH(int, lengthUnit);
    QFETCH(double, factor);
    QFETCH(bool, told);
    Site site = MakeSite(3, 10, 5, 20, lengthUnit);
    // One depth is missing and the other is 40, so both paths are seen in the same record.
    site.maxPerforation = kMissing;
    m_client.sites << site;
    ZDM* map = NewMap(type);
    map->unitSystem = unitSystem;
    QVERIFY(map->LoadData());
    const DataMappingRecord& r = map->records.first();
    // For levels in feet shown in metres: 10 becomes 3.048, 5 becomes 1.524 and 20 becomes 6.096.
    QCOMPARE(r.average, 10 * factor);
    QCOMPARE(r.minimum, 5 * factor);
    QCOMPARE(r.maximum, 20 * factor);
    // Depths follow the length unit only; a missing one stays missing.
    QCOMPARE(r.minPerforation, type == 7 || type == 0 ? 40.0 : 40 * factor);
    // Multiplied by 0.3048, the marker would turn into an ordinary-looking depth.
    QCOMPARE(r.maxPerforation, kMissing);
    // The map remembers the sites it could not convert, which is how the second load below knows
    // not to tell the user again.
    QCOMPARE(map->unconvertedSites.isEmpty(), !told);
    const QStringList texts = m_messages->Texts();
    QCOMPARE(texts.size(), told ? 1 : 0);
    if (told)
        QVERIFY2(texts.first().contains(QStringLiteral("3 Site 3")), qPrintable(texts.first()));
    // Downloaded again (the next time step, a new span): the site is still
    // left as it is, and the user is not told a second time.
    QVERIFY(map->LoadData());
    QCOMPARE(map->unconvertedSites.isEmpty(), !told);
    QCOMPARE(m_messages->Texts().size(), told ? 1 : 0);
}

void TestZDM::failedDownloads_data()
{
    // "count" is the number that the service claims, with -1 for the true one. "pagesAsked" is how
    // many requests may go out before the load gives up.
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shortPages");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("missingAt");
    QTest::addColumn<int>("pagesAsked");
    // The first page brings 500 of 1000 sites, so the load stops after one request.
    QTest::newRow("pages cut short") << 2500 << -1 << true << 0 << -1 << 1;
    // The first page is full. The second asks for 1000 and gets the remaining 500, so a third must
    // not follow.
    QTest::newRow("fewer sites than counted") << 1500 << 2500 << false << 0 << -1 << 2;
    // 13 elements arrive where 10 were asked for.
    QTest::newRow("more elements than counted") << 10 << -1 << false << 3 << -1 << 1;
    // The answer has the right length, but its fifth element is an empty site.
    QTest::newRow("an element missing") << 10 << -1 << false << 0 << 4 << 1;
}

void TestZDM::failedDownloads()
{
    QFETCH(int, sites);
    QFETCH(int, count);
    QFETCH(bool, shortPages);
    QFETCH(int, extra);
    QFETCH(int, missingAt);
    QFETCH(int, pagesAsked);
    for (int i = 0; i < sites; ++i)
        m_client.sites << MakeSite(i + 1, 1, 1, 1);
    m_client.count = count;
    m_client.shortPages = shortPages;
    m_client.extraElements = extra;
    m_client.missingAt = missingAt;
    ZDM* map = NewMap();
    QVERIFY(!map->LoadData());
    // A failed download must not leave the map marked as loaded.
    QVERIFY(!map->loaded);
    // Never the same page again and again.
    QCOMPARE(m_client.pages.size(), pagesAsked);
}

void TestZDM::methodIdSent_data()
{
    // The map holds the method as a position in the state's list, while the service expects the id
    // at that position.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("id");
    QTest::newRow("first entry") << 0 << 1;
    QTest::newRow("third entry") << 2 << 7;
    // The list has three entries, so position 3 is one past its end and is sent as 0.
    QTest::newRow("beyond the list: every method") << 3 << 0;
}

void TestZDM::methodIdSent()
{
    QFETCH(int, position);
    QFETCH(int, id);
    m_client.sites << MakeSite(1, 2, 1, 3);
    ZDM* map = NewMap();
    map->measurementMethod = position;
    QVERIFY(map->LoadData());
    // One query for the count and one for the single page.
    QCOMPARE(m_client.queries.size(), 2);
    for (const DataServiceClient::DataMapQuery& q : qAsConst(m_client.queries))
        QCOMPARE(q.measurementMethodID, id);
    // The record keeps the position, as documents hold it.
    QCOMPARE(map->records.first().measurementMethod, position);
}

void TestZDM::progressOnlyForSeveralPages_data()
{
    // "alreadyShown" is a bar that is visible before the load starts; "flag" is the map's own
    // showProgress.
    QTest::addColumn<int>("sites");
    QTest::addColumn<bool>("alreadyShown");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("shows");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("hides");
    QTest::newRow("one page") << 900 << false << true << 0 << 0 << 0;
    // One step for each page, matching the maximum of 3.
    QTest::newRow("three pages") << 2500 << false << true << 1 << 3 << 1;
    // The map still steps a bar that it finds visible, but neither shows nor hides it, since the
    // bar is not its own.
    QTest::newRow("shown by someone else") << 2500 << true << true << 0 << 3 << 0;
    QTest::newRow("progress switched off") << 2500 << false << false << 0 << 0 << 0;
}

void TestZDM::progressOnlyForSeveralPages()
{
    QFETCH(int, sites);
    QFETCH(bool, alreadyShown);
    QFETCH(bool, flag);
    QFETCH(int, shows);
    QFETCH(int, steps);
    QFETCH(int, hides);
    for (int i = 0; i < sites; ++i)
        m_client.sites << MakeSite(i + 1, 1, 1, 2);
    m_state->useProgress = true;
    m_state->progress.visible = alreadyShown;
    ZDM* map = NewMap();
    map->showProgress = flag;
    QVERIFY(map->LoadData());
    QCOMPARE(m_state->progress.shows, shows);
    QCOMPARE(m_state->progress.steps, steps);
    QCOMPARE(m_state->progress.hides, hides);
    // The bar ends as it began, whoever showed it.
    QCOMPARE(m_state->progress.visible, alreadyShown);
    if (shows) {
        QCOMPARE(m_state->progress.text, QStringLiteral("Downloading data..."));
        QCOMPARE(m_state->progress.maximum, 3);
    }
}

void TestZDM::unreachableServiceKeepsTheLayer()
{
    // A port nobody listens on: the first call finds the service out of
    // reach, the user hears once, and the map keeps its sites.
    QTcpServer closed;
    // The system picks a free port. Closing the server right away leaves a port number that
    // refuses connections.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    DataServiceClient dead(QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(port) + "/service");
    // Puts the dead client in place of the recording one for this test.
    qmxtest::ServiceUser user(&dead, 2);
    // A joined type with two pairs, so the single message below also shows that the second pair
    // does not report the outage again.
    ZDM* map = NewMap(2);
    DataMappingRecord kept;
    kept.siteID = 77;
    map->records << kept;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!map->LoadData());
    // A wide limit: the point is that the load gives up, not how quickly.
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    // The site from before the load is still there, so a failed load must not empty the list
    // first.
    QCOMPARE(map->records.size(), 1);
    QCOMPARE(map->records.first().siteID, 77);
    QCOMPARE(m_messages->Messages().size(), 1);
    // The outage is remembered outside the map, so it is cleared here for the tests that follow.
    XServiceOutage::Reset();
}

void TestZDM::joinedTypes()
{
    // Both pairs of a joined type answer the same sites here: twice the
    // records, one range, the time-step classes a copy.
    m_client.sites << MakeSite(1, 4, 4, 4) << MakeSite(2, 4, 4, 4);
    ZDM* map = NewMap(2);
    // Filled beforehand, so that the empty classes checked at the end prove the copy.
    map->timeStepClasses = Classes();
    QVERIFY(map->LoadData());
    // Two sites for each of the two pairs.
    QCOMPARE(map->records.size(), 4);
    // A count and a page for each pair: queries 0 and 1 belong to domain 1, queries 2 and 3 to
    // domain 2.
    QCOMPARE(m_client.queries.size(), 4);
    QCOMPARE(m_client.queries[0].domain, 1);
    QCOMPARE(m_client.queries[2].domain, 2);
    // Every value is 4, so the range has no width; the map then uses two classes instead of the
    // six seen in pages().
    QCOMPARE(map->entireSpanClasses.NumberOfClasses, 2);
    QCOMPARE(map->entireSpanClasses.DefaultNumberOfClasses, 2);
    QCOMPARE(map->entireSpanClasses.MinValue, 4.0);
    QCOMPARE(map->timeStepClasses.MinValue, 4.0);
    QVERIFY(map->timeStepClasses.Classes.isEmpty());
    QVERIFY(map->loaded);
}

void TestZDM::classIndexOf_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("index");
    QTest::newRow("lowest bound") << 0 << 0.0 << 0;
    QTest::newRow("inside the first") << 0 << 5.0 << 0;
    // 10 lies on the edge of both 0 to 10 and 10 to 20; the first class that holds the value wins.
    QTest::newRow("on a boundary: the lower class") << 0 << 10.0 << 0;
    QTest::newRow("just above it") << 0 << 10.5 << 1;
    QTest::newRow("highest bound") << 0 << 60.0 << 5;
    QTest::newRow("below every class") << 0 << -0.5 << -1;
    QTest::newRow("above every class") << 0 << 60.5 << -1;
    QTest::newRow("not a number") << 0 << qQNaN() << -1;
    // 25 falls in class 2, which is off in the entire-span classes. The answer is no class, not a
    // neighbour.
    QTest::newRow("a class switched off") << 0 << 25.0 << -1;
    // The same value with a time-step option, whose classes are all on.
    QTest::newRow("time step: its own classes") << 3 << 25.0 << 2;
}

void TestZDM::classIndexOf()
{
    QFETCH(int, option);
    QFETCH(double, value);
    QFETCH(int, index);
    ZDM* map = NewMap();
    // The two sets differ just in class 2, so the value 25 shows which of them was used.
    map->entireSpanClasses = Classes({2});
    map->timeStepClasses = Classes();
    map->valueOption = option;
    QCOMPARE(map->ClassIndexOf(value), index);
    // An edit of the classes counts at once.
    map->ActiveClassification().ClassVisible[index < 0 ? 0 : index] = index < 0;
    // The class found above has just been switched off, so an index kept from the first call would
    // show up here.
    if (index >= 0)
        QCOMPARE(map->ClassIndexOf(value), -1);
    ClassificationParameters empty;
    empty.Classes.clear();
    // With no bounds at all there is no class, and the lookup must cope with the empty list.
    map->ActiveClassification() = empty;
    QCOMPARE(map->ClassIndexOf(value), -1);
}

void TestZDM::classIndexOfAsTheWalkOverTheBounds_data()
{
    // The number of bounds put in. Apart from the repeated one, n bounds make n - 1 classes: 64
    // give 63 and 65 give 64.
    QTest::addColumn<int>("bounds");
    QTest::addColumn<int>("offEvery"); // 0: every class on
    QTest::addColumn<bool>("repeated"); // one bound given twice
    QTest::newRow("one bound, no class") << 1 << 0 << false;
    QTest::newRow("one class") << 2 << 0 << false;
    QTest::newRow("two classes") << 3 << 0 << false;
    QTest::newRow("six, every third off") << 7 << 3 << false;
    QTest::newRow("fifty") << 51 << 0 << false;
    QTest::newRow("sixty-three, every other off") << 64 << 2 << false;
    QTest::newRow("sixty-four") << 65 << 0 << false;
    QTest::newRow("a bound twice") << 9 << 4 << true;
}

void TestZDM::classIndexOfAsTheWalkOverTheBounds()
{
    QFETCH(int, bounds);
    QFETCH(int, offEvery);
    QFETCH(bool, repeated);
    // Uneven bounds across zero.
    ZDM* map = NewMap();
    ClassificationParameters& c = map->entireSpanClasses;
    c.Classes.clear();
    c.ClassVisible.clear();
    // Seeded from the row's number of bounds, so every run of a row uses the same values and a
    // failure can be repeated.
    quint32 seed = 2024u + quint32(bounds);
    const auto next = [&seed] {
        // The unsigned product wraps at 32 bits, which is well defined. The upper 24 bits are then
        // scaled to a number from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    double b = -37.5;
    for (int i = 0; i < bounds; ++i) {
        c.Classes.insert(b, QColor(Qt::red));
        if (repeated && i == bounds / 2)
            c.Classes.insert(b, QColor(Qt::blue));
        // Each step is at least 0.25, so the bounds rise strictly, and less than 10.25, so the
        // classes differ in width.
        b += 0.25 + 10 * next();
    }
    // Read back from the container, so the flags and the reference walk use the bounds as it holds
    // them, also where one was inserted twice.
    const QList<double> keys = c.Classes.keys();
    // With offEvery 3, classes 2, 5 and so on are off; 0 leaves all of them on, and the test for 0
    // comes first to avoid a division by zero.
    for (int i = 0; i + 1 < keys.size(); ++i)
        c.ClassVisible << (offEvery == 0 || i % offEvery != offEvery - 1);
    // The class as the classification's definition reads: the first i with
    // b_i <= v <= b_(i+1), if switched on.
    const auto walk = [&](double v) {
        for (int i = 0; i + 1 < keys.size(); ++i)
            if (keys[i] <= v && v <= keys[i + 1])
                return c.ClassVisible.value(i) ? i : -1;
        // Also the answer for a value that is not a number, since every comparison with it is
        // false.
        return -1;
    };
    QList<double> values{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                         qQNaN(), keys.first() - 1, keys.last() + 1};
    // Each bound and the closest doubles on either side of it, where a wrong choice between < and
    // <= would show.
    for (double k : keys)
        values << k << std::nextafter(k, -1e300) << std::nextafter(k, 1e300);
    // Spread from one below the lowest bound to one above the highest, so some values fall outside
    // every class.
    for (int i = 0; i < 2000; ++i)
        values << keys.first() - 1 + (keys.last() - keys.first() + 2) * next();
    // The message prints 17 significant digits, enough to recover the exact double that failed.
    for (double v : values)
        QVERIFY2(map->ClassIndexOf(v) == walk(v),
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(v, 0, 'g', 17).arg(map->ClassIndexOf(v)).arg(walk(v))));
}

void TestZDM::valuesAndRange()
{
    ZDM* map = NewMap();
    double min = 0, max = 0;
    // Without records there is no range, and the call says so instead of returning made-up bounds.
    QVERIFY(!map->ValueRange(min, max));
    DataMappingRecord a, b;
    a.average = 5, a.minimum = 2, a.maximum = 9;
    b.average = 7, b.minimum = 1, b.maximum = 8;
    map->records << a << b;
    QVERIFY(map->ValueRange(min, max));
    // The lowest minimum comes from b and the highest maximum from a, so the range is taken over
    // both records.
    QCOMPARE(min, 1.0);
    QCOMPARE(max, 9.0);
    map->dataType = 7;
    map->valueOption = 2; // the option changes nothing: production is its volume
    QVERIFY(map->ValueRange(min, max));
    // Production takes its range from the averages, 5 and 7, and leaves out the minimum and
    // maximum.
    QCOMPARE(min, 5.0);
    QCOMPARE(max, 7.0);
    // What record a must give for options 0 to 7: average, minimum, maximum, the same three again
    // for 3 to 5, and the average for 6 and 7.
    const double expected[] = {5, 2, 9, 5, 2, 9, 5, 5};
    for (int option = 0; option < 8; ++option) {
        map->valueOption = option;
        QCOMPARE(map->RecordValue(0), expected[option]);
    }
    QCOMPARE(map->PropertyTitle(), QStringLiteral("Groundwater Production"));
    map->unitSystem = 2;
    QCOMPARE(map->UnitText(), QStringLiteral("m^3"));
    map->dataType = 3;
    // Type 3 takes its unit from the soil table, by the analyte id.
    QCOMPARE(map->UnitText(), QStringLiteral("mg/kg"));
    QCOMPARE(map->PropertyTitle(), QStringLiteral("Nitrate as N"));
    map->dataType = 9;
    map->unitSystem = 1;
    QCOMPARE(map->UnitText(), QStringLiteral("ft"));
    QCOMPARE(map->PropertyTitle(), QStringLiteral("Depth to Groundwater Level"));
    map->unitSystem = 3;
    // A unit system without a text gives an empty string.
    QVERIFY(map->UnitText().isEmpty());

    // The effective span: narrowed to the step for a time-step option.
    m_state->displayedFrom = QDate(2022, 10, 1);
    m_state->displayedTo = QDate(2022, 12, 31);
    map->valueOption = 0;
    // Option 0 keeps the start of the span, although the step shown starts a month later.
    QCOMPARE(map->EffectiveStartDate(), QDate(2022, 9, 1));
    map->valueOption = 3;
    QCOMPARE(map->EffectiveStartDate(), QDate(2022, 10, 1));
    // The step runs to 31 December, but the span ends on 30 November, and the earlier end wins.
    QCOMPARE(map->EffectiveEndDate(), QDate(2022, 11, 30));
}

void TestZDM::exportGolden_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("golden");
    QTest::newRow("water quality") << 0 << 1 << QStringLiteral("quality.tsv");
    QTest::newRow("production in cubic metres") << 7 << 2 << QStringLiteral("production.tsv");
    QTest::newRow("levels in feet") << 8 << 1 << QStringLiteral("levels.tsv");
}

void TestZDM::exportGolden()
{
    QFETCH(int, type);
    QFETCH(int, unitSystem);
    QFETCH(QString, golden);
    ZDM* map = NewMap(type);
    map->unitSystem = unitSystem;
    DataMappingRecord a;
    a.siteID = 12;
    // A name outside ASCII, so the golden file also pins the encoding.
    a.siteName = QStringLiteral("Élan well");
    a.latitude = 38.1234567;
    a.longitude = -121.9876544;
    a.average = 1234.5678;
    // A very small value here and a very large maximum below pin how numbers are written.
    a.minimum = 0.0000004;
    a.maximum = 98765432.1;
    a.valueCount = 3;
    DataMappingRecord b;
    b.siteID = 7;
    b.siteName = QStringLiteral("Station B");
    b.latitude = 37.5;
    b.longitude = -122;
    b.average = 2.5;
    b.minimum = 1;
    b.maximum = 4;
    // A count of 0 beside the count of 3 in the first record, so the golden file covers both.
    b.valueCount = 0;
    map->records << a << b;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.tsv"));
    m_state->savePath = path;
    map->ExportData();
    // A successful export says nothing.
    QVERIFY2(m_messages->Texts().isEmpty(), qPrintable(m_messages->Texts().join('\n')));
    const QByteArray written = ReadAll(path);
    const QByteArray expected = ReadAll(qmxtest::TestDataDir() + QStringLiteral("/datamaps/") + golden);
    // ReadAll gives an empty array for a file it cannot open, so a golden file that is not found
    // must fail here.
    QVERIFY(!expected.isEmpty());
    // Compared byte for byte, so line ends, encoding and digits all count.
    QCOMPARE(written, expected);
}

void TestZDM::exportFailures()
{
    ZDM* map = NewMap();
    // Gives the export something to write.
    map->records << DataMappingRecord();
    QTemporaryDir dir;
    // No file chosen: nothing at all.
    m_state->savePath.clear();
    map->ExportData();
    QVERIFY(m_messages->Messages().isEmpty());
    // A folder cannot be opened as a file.
    m_state->savePath = dir.path();
    map->ExportData();
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Could not open the selected file for writing.\n")});
    QCOMPARE(m_messages->Messages().first().title, m_state->appTitle);
    // A device that takes nothing: the write is reported, not success.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        m_messages->Clear();
        m_state->savePath = QStringLiteral("/dev/full");
        map->ExportData();
        QCOMPARE(m_messages->Messages().size(), 1);
        // Just the beginning is compared, so the rest of the message is left open.
        QVERIFY(m_messages->Texts().first().startsWith(QStringLiteral("Could not write the selected file")));
    }
}

void TestZDM::attributeTable_data()
{
    // The latitude and longitude columns and the numeric ones are given as column indexes, and the
    // order of the numeric list counts too. The first row shows how each kind of cell is written.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("latitude");
    QTest::addColumn<int>("longitude");
    QTest::addColumn<QList<int>>("numeric");
    QTest::addColumn<QVariantList>("firstRow");
    const QString span = QStringLiteral("09/01/2022 - 11/30/2022");
    // Levels and depths are rounded to three decimals: 1.23456 becomes 1.235 and 40.1249 becomes
    // "40.125". A count of 0 reads "unknown" and a depth that was not set "N/A".
    QTest::newRow("levels") << 8
                            << QStringList{"ID", "Well ID", "Well Name", "Time Span", "Average [ft]", "Min [ft]",
                                           "Max [ft]", "Number of Values", "Longitude", "Latitude",
                                           "Min Perforation\nDepth [ft]", "Max Perforation\nDepth [ft]"}
                            << 9 << 8 << QList<int>{0, 8, 9, 4, 5, 6, 7, 10, 11}
                            << QVariantList{0, "12", "North well", span, 1.235, 0.5, 2.0, "unknown", "-121.500000",
                                            "38.250000", "40.125", "N/A"};
    QTest::newRow("production") << 7
                                << QStringList{"ID", "Well ID", "Well Name", "Time Span", "Volume [acre-ft]",
                                               "Longitude", "Latitude"}
                                << 6 << 5 << QList<int>{0, 5, 6, 4}
                                << QVariantList{0, "12", "North well", span, 1.235, "-121.500000", "38.250000"};
    // The quality layout keeps the full value, 1.23456, and adds a column for the analyte.
    QTest::newRow("quality") << 0
                             << QStringList{"_ID", "ID", "Station/Well Name", "Analyte", "Time Span",
                                            "Average Value [mg/L]", "Min Value [mg/L]", "Max Value [mg/L]",
                                            "Number of Values", "Longitude", "Latitude"}
                             << 10 << 9 << QList<int>{0, 5, 6, 7, 8, 9, 10}
                             << QVariantList{0,   "12",   "North well", "Nitrate as N", span, 1.23456,
                                             0.5, 2.0001, "unknown",    "-121.500000", "38.250000"};
}

void TestZDM::attributeTable()
{
    QFETCH(int, type);
    QFETCH(QStringList, titles);
    QFETCH(int, latitude);
    QFETCH(int, longitude);
    QFETCH(QList<int>, numeric);
    QFETCH(QVariantList, firstRow);
    ZDM* map = NewMap(type);
    DataMappingRecord a;
    a.siteID = 12;
    a.siteIDText = QStringLiteral("12");
    a.siteName = QStringLiteral("North well");
    a.average = 1.23456;
    a.minimum = 0.5;
    a.maximum = 2.0001;
    a.valueCount = 0;
    a.longitude = -121.5;
    a.latitude = 38.25;
    a.minPerforation = 40.1249;
    // A copy in a class that is switched off. It stands between the other two, so the row numbers
    // and the record indexes part ways after it.
    DataMappingRecord hidden = a;
    hidden.inVisibleClass = false;
    DataMappingRecord third = a;
    third.siteIDText = QStringLiteral("13");
    third.valueCount = 4;
    map->records << a << hidden << third;
    AttributeTableModel model(map);
    // Checks the model against the rules of Qt's item models while the test uses it, and reports a
    // breach as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.columnTitles, titles);
    QCOMPARE(model.columnCount(), titles.size());
    // Three records, one of them hidden.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.latitudeColumn, latitude);
    QCOMPARE(model.longitudeColumn, longitude);
    QCOMPARE(model.idColumn, 0);
    QCOMPARE(model.numericColumns, numeric);
    for (int c = 0; c < titles.size(); ++c) {
        // The name column, or the one with the analyte ahead of the time span, is not told apart
        // here: it is always column 2 that is wider.
        QCOMPARE(model.columnWidths[c], c == 2 ? 140 : 125);
        QCOMPARE(model.columnEditorTypes[c], int(XEnum::ET_ReadOnly));
        QCOMPARE(model.columnDataTypes[c], 3);
        QCOMPARE(model.columnToolTips[c], QStringLiteral("Click header to sort\nDrag header to move column"));
    }
    QCOMPARE(model.RowStateOf(0), 0);
    for (int c = 0; c < firstRow.size(); ++c)
        QCOMPARE(model.Cell(0, c), firstRow[c]);
    // The second row is the third record: its feature id is its index.
    QCOMPARE(model.Cell(1, 0).toInt(), 2);
    // The way back: feature 2 is found in row 1, because the hidden record takes no row.
    QCOMPARE(model.RowOfFeature(QStringLiteral("2")), 1);
}

void TestZDM::documentRoundTrip()
{
    ZDM* map = NewMap(8);
    map->name = QStringLiteral("Groundwater Level Elevation #2");
    // Most fields are given values other than the constructor's, so a field that is not written or
    // is read in the wrong order shows up below.
    map->classTag = QStringLiteral("DataType_8");
    map->valueOption = 4;
    map->measurementMethod = 2;
    map->unitSystem = 2;
    map->areaOption = 3;
    map->periodStart = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    map->periodEnd = QDateTime(QDate(2011, 12, 13), QTime(14, 15, 16));
    map->layer = 1500;
    map->labelContent = 3;
    map->labelMode = 2;
    map->generalSectionOpen = false;
    map->symbolSectionOpen = true;
    map->timeSpanSectionOpen = false;
    map->fourthSectionOpen = true;
    map->areaPolygon.vertices = {ZPoint2D(1, 2), ZPoint2D(3, 4), ZPoint2D(5, 1)};
    map->areaPolygon.partStarts = {0};
    // Different classes are switched off in the two sets, so a mix-up of the two would be noticed.
    map->entireSpanClasses = Classes({1});
    map->timeStepClasses = Classes({4});
    map->timeStepClasses.MaxValue = 77;
    // Present just to show that it does not reach the document.
    map->records << DataMappingRecord();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        map->Write(out);
    }
    // Writing brings the map to the current version, from the 1.00 that a new one starts with.
    QCOMPARE(map->version, QStringLiteral("1.07"));
    QDataStream in(bytes);
    QString key;
    in >> key;
    // The key in front is taken off by the caller; Read starts with the field after it.
    QCOMPARE(key, QStringLiteral("Data Map"));
    ZDM back;
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Read has to take exactly what Write put out, or whatever follows in a document would be read
    // from the wrong place.
    QVERIFY(in.atEnd());
    QCOMPARE(back.name, map->name);
    QCOMPARE(back.typeName, QStringLiteral("Scatter Map"));
    QCOMPARE(back.classTag, QStringLiteral("DataType_8"));
    QCOMPARE(back.dataType, 8);
    QCOMPARE(back.valueOption, 4);
    QCOMPARE(back.analyteID, 25);
    QCOMPARE(back.measurementMethod, 2);
    QCOMPARE(back.unitSystem, 2);
    QCOMPARE(back.areaOption, 3);
    QCOMPARE(back.minLongitude, -123.0);
    QCOMPARE(back.maxLatitude, 40.0);
    QCOMPARE(back.periodStart, map->periodStart);
    QCOMPARE(back.periodEnd, map->periodEnd);
    QCOMPARE(back.layer, 1500);
    QCOMPARE(back.labelContent, 3);
    QCOMPARE(back.labelMode, 2);
    QCOMPARE(back.generalSectionOpen, false);
    QCOMPARE(back.symbolSectionOpen, true);
    QCOMPARE(back.timeSpanSectionOpen, false);
    QCOMPARE(back.fourthSectionOpen, true);
    QCOMPARE(back.areaPolygon.vertices.size(), 3);
    QCOMPARE(back.areaPolygon.vertices[1].x, 3.0);
    QCOMPARE(back.entireSpanClasses.ClassVisible, map->entireSpanClasses.ClassVisible);
    QCOMPARE(back.timeStepClasses.ClassVisible, map->timeStepClasses.ClassVisible);
    QCOMPARE(back.timeStepClasses.MaxValue, 77.0);
    QCOMPARE(back.opacity, 95.0);
    // The sites are fetched again, never streamed.
    QVERIFY(back.records.isEmpty());
    QVERIFY(!back.loaded);
}

void TestZDM::olderRecords_data()
{
    // Each version adds one field: the polygon in 1.02, the label content in 1.03, the label mode
    // in 1.04, the method in 1.05 and the unit system in 1.06.
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("labelContent");
    QTest::addColumn<int>("labelMode");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("polygonPoints");
    // The constructor's values where a version holds no field: method 0,
    // the user's unit system (1 here), label content 0, label mode 1.
    QTest::newRow("1.02") << "1.02" << 0 << 1 << 0 << 1 << 3;
    QTest::newRow("1.03") << "1.03" << 4 << 1 << 0 << 1 << 3;
    QTest::newRow("1.04") << "1.04" << 4 << 3 << 0 << 1 << 3;
    QTest::newRow("1.05") << "1.05" << 4 << 3 << 6 << 1 << 3;
    QTest::newRow("1.06") << "1.06" << 4 << 3 << 6 << 2 << 3;
    // The polygon is not in the bytes, so the map must stay without one.
    QTest::newRow("1.01, no polygon") << "1.01" << 0 << 1 << 0 << 1 << 0;
}

void TestZDM::olderRecords()
{
    QFETCH(QString, version);
    QFETCH(int, labelContent);
    QFETCH(int, labelMode);
    QFETCH(int, method);
    QFETCH(int, unitSystem);
    QFETCH(int, polygonPoints);
    const double v = ZObjectData::VersionNumber(version);
    // The version is compared as a double, so a small tolerance keeps 1.05 from falling just short
    // of its own gate.
    const auto at = [&](double gate) { return v >= gate - 1e-9; };
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ZObjectData base;
        // No key in front, because Read expects the caller to have taken it.
        out << QStringLiteral("Nitrate as N #1") << QStringLiteral("Scatter Map") << QStringLiteral("DataType_0")
            << version;
        base.Write(out);
        // Fixed-width integers, because the size of each field is part of the stored format. The
        // order here has to match Read exactly.
        out << qint32(0) << qint32(3) << qint32(25);
        if (at(1.05))
            out << qint32(6);
        if (at(1.06))
            out << qint32(2);
        out << qint32(1) << -122.0 << -121.0 << 38.0 << 39.0 << QDateTime(QDate(2020, 1, 1), QTime(0, 0))
            << QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59)) << qint32(1200);
        if (at(1.03))
            out << qint32(4);
        if (at(1.04))
            out << qint32(3);
        // The section flags alternate, so two neighbours read in the wrong order would be noticed.
        out << false << true << false << true;
        if (at(1.02)) {
            ZPolygon2D polygon;
            polygon.vertices = {ZPoint2D(0, 0), ZPoint2D(1, 0), ZPoint2D(0, 1)};
            polygon.partStarts = {0};
            WritePolygon(out, polygon);
        }
        // One set of classes only; the time-step classes are not part of these versions.
        out << Classes({5});
    }
    // Set before the map is built: for versions below 1.06 the constructor's value has to survive
    // the read.
    m_state->unitSystem = 1;
    ZDM map;
    QDataStream in(bytes);
    map.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // A reader that expected a later version's field would run past the end, and one that skipped
    // a field would leave bytes over.
    QVERIFY(in.atEnd());
    QCOMPARE(map.version, version);
    QCOMPARE(map.valueOption, 3);
    QCOMPARE(map.analyteID, 25);
    QCOMPARE(map.measurementMethod, method);
    QCOMPARE(map.unitSystem, unitSystem);
    QCOMPARE(map.areaOption, 1);
    QCOMPARE(map.layer, 1200);
    QCOMPARE(map.labelContent, labelContent);
    QCOMPARE(map.labelMode, labelMode);
    QCOMPARE(map.generalSectionOpen, false);
    QCOMPARE(map.symbolSectionOpen, true);
    QCOMPARE(map.areaPolygon.vertices.size(), polygonPoints);
    QCOMPARE(map.entireSpanClasses.ClassVisible, Classes({5}).ClassVisible);
    // No time-step classes before 1.07: the default, which the first
    // complete download replaces by a copy of the entire-span ones.
    QVERIFY(map.timeStepClasses.Classes.isEmpty());
    m_client.sites << MakeSite(1, 2, 1, 3);
    // Kept in m_map, so cleanup destroys it before the state that it uses.
    m_map.reset(new ZDM);
    QDataStream again(bytes);
    m_map->Read(again);
    // The record was stored with time-step option 3. Option 0 asks for the whole span, so the
    // download does not depend on a displayed step.
    m_map->valueOption = 0;
    QVERIFY(m_map->LoadData());
    // Class 5 is off in the copy as well, so the flags come over and not just the bounds.
    QCOMPARE(m_map->timeStepClasses.ClassVisible, Classes({5}).ClassVisible);
}

void TestZDM::truncatedRecordRefused()
{
    ZDM* map = NewMap();
    map->timeStepClasses = Classes();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        map->Write(out);
    }
    // One byte short, 40 bytes short, and half of the record, so the end comes at quite different
    // fields.
    for (int cut : {bytes.size() - 1, bytes.size() - 40, bytes.size() / 2}) {
        QDataStream in(bytes.left(cut));
        QString key;
        in >> key;
        ZDM back;
        back.Read(in);
        // The stream's status is how a caller learns that the record was not complete.
        QVERIFY2(in.status() != QDataStream::Ok, qPrintable(QString::number(cut)));
    }
    // A record of a newer program is not taken as read either.
    QByteArray newer;
    {
        QDataStream out(&newer, QIODevice::WriteOnly);
        // The record stops right after its version. A reader that went on would run out of data
        // and report that instead, so the status below shows that the version itself was refused.
        out << QStringLiteral("Data Map") << QStringLiteral("Scatter Map") << QString() << QStringLiteral("1.08");
    }
    QDataStream in(newer);
    ZDM back;
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
}

QMX_TEST_MAIN(TestZDM)
#include "tst_zdm.moc"
