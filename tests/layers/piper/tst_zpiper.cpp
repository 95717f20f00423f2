// The Piper map layer's data object: the two site queries as sent (data
// types and rights), the reply rows made sites (skips, prefixes, the area,
// the 20000 cap and its warning once per query, failures told apart from
// nothing found), the feature operations, and the document record and the
// site record written byte by byte.
#include "layers/piper/zpiper.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/wellaccessconditions.h"
#include "data/xutility.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <QDataStream>

#include <functional>

using qmxtest::ChemistryState;
using qmxtest::UserState;

namespace {

// The QDataStream version for both writing and reading. The two sides must agree, since the layout
// of Qt types such as QDateTime can differ between versions.
const int kStream = 12;

QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    // Collects whatever the callback streams into a fresh array, so a record from the layer and
    // one built by hand are made under the same stream settings.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStream);
    write(out);
    return bytes;
}

// The query box and span the tests use.
void SetBox(ZPiper& piper)
{
    // These values appear again as literal text in both expected queries, with nine decimals for
    // the degrees (-122.5 becomes -122.500000000). A change here must be made there too.
    piper.minLongitude = -122.5;
    piper.maxLongitude = -121;
    piper.minLatitude = 38;
    piper.maxLatitude = 39;
    piper.startTime = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    piper.endTime = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
}

QString Exists(const QString& table, const QString& link, int analyte, const QString& access)
{
    // One subquery per analyte: a result counts when it is not dubious and has either a converted
    // value or a converted detection limit. The access condition comes last, and since the queries
    // are compared as text, even the spacing matters.
    return QStringLiteral("exists (select * from ") + table + QStringLiteral(" as sr where ") + link
           + QStringLiteral(" and sr.AnalyteId = ") + QString::number(analyte)
           + QStringLiteral(" and sr.IsDubious != 1 and (sr.convertedResultValue is not null or "
                            "sr.convertedDetectionLimit is not null) and ")
           + access + QStringLiteral(")");
}

QString Ions(const QString& table, const QString& link, const QString& access)
{
    // A site needs at least one of analytes 1, 4 and 9, and all six of those in the loop. A site
    // with 1 and the six passes; one with 1, 4 and 9 alone does not. The brackets are needed
    // because "and" binds tighter than "or" in SQL.
    QString text = QStringLiteral("(") + Exists(table, link, 1, access) + QStringLiteral(" or ")
                   + Exists(table, link, 4, access) + QStringLiteral(" or ") + Exists(table, link, 9, access)
                   + QStringLiteral(")");
    for (int analyte : {7, 21, 32, 36, 47, 49})
        text += QStringLiteral(" and ") + Exists(table, link, analyte, access);
    return text;
}

QString ExpectedWellQuery(const QList<int>& rights)
{
    // The access conditions come from the program's own builders, so this checks where they are
    // placed in the query and with which arguments, not their wording. The 7 and 3 must match the
    // UserState of the tests. A well takes its position from the joined wellsite row.
    return QStringLiteral("select distinct w.wellid, w.wellname, ws.longitude, ws.latitude from well as w, wellsite "
                          "as ws, [Sample] as s where ws.WellSiteId = w.WellSiteId and ")
           + BuildWellAccessCondition(rights, 7, 3)
           + QStringLiteral(" and ws.longitude >= -122.500000000 and ws.longitude <= -121.000000000 and ws.latitude "
                            ">= 38.000000000 and ws.latitude <= 39.000000000 and s.wellid = w.wellid and "
                            "s.sampledate >= '09/01/2022 00:00:00' and s.sampledate <= '11/30/2022 23:59:59' and ")
           + Ions(QStringLiteral("sampleresult"), QStringLiteral("sr.sampleid = s.sampleid"),
                  BuildSampleAccessCondition(rights, 7, 3));
}

QString ExpectedStationQuery(const QList<int>& rights)
{
    // Differs from the well query in more than table names: the position is in swstation itself,
    // so there is no site join, and results are linked by sr.swsampleid = s.id.
    return QStringLiteral("select distinct sws.swstationid, sws.name, sws.longitude, sws.latitude from swstation as "
                          "sws, [SWSample] as s where ")
           + ZSWStationData::BuildStationAccessCondition(rights, 7, 3)
           + QStringLiteral(" and sws.longitude >= -122.500000000 and sws.longitude <= -121.000000000 and "
                            "sws.latitude >= 38.000000000 and sws.latitude <= 39.000000000 and s.swstationid = "
                            "sws.swstationid and s.sampledate >= '09/01/2022 00:00:00' and s.sampledate <= "
                            "'11/30/2022 23:59:59' and ")
           + Ions(QStringLiteral("swsampleresult"), QStringLiteral("sr.swsampleid = s.id"),
                  ZSWStationData::BuildSampleAccessCondition(rights, 7, 3));
}

QString Row(int id, const QString& name, double longitude, double latitude)
{
    // A reply row is tab-separated in the order of the select list, longitude before latitude.
    // Since the arguments are filled in one after another, a name must not contain a marker such
    // as %3, which a later value would replace.
    return QStringLiteral("%1\t%2\t%3\t%4").arg(id).arg(name).arg(longitude, 0, 'f', 6).arg(latitude, 0, 'f', 6);
}

QPointF Map(double longitude, double latitude)
{
    double x = 0, y = 0;
    // GeodeticToMap takes latitude first, while this helper and the reply rows put longitude
    // first; swapping them here would move every expected point.
    XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
    return QPointF(x, y);
}

} // namespace

class TestZPiper : public QObject
{
    Q_OBJECT
private slots:
    void newLayerDefaults();
    void queriesAsSent_data();
    void queriesAsSent();
    void bothTypesRunStationsFirst();
    void rowsBecomeSites();
    void areaOfMoreThanTwoPointsLimitsSites_data();
    void areaOfMoreThanTwoPointsLimitsSites();
    void rowsOutsideTheAreaStillCountAsFound();
    void capAt20000WarnsOncePerQuery_data();
    void capAt20000WarnsOncePerQuery();
    void failedQueryIsNotNothingFound();
    void featureOperations();
    void siteLabels_data();
    void siteLabels();
    void recordWrittenFieldByField();
    void recordReadsBack();
    void oldSitesGetTheirPositionFromTheMapPoint();
    void equalSiteKeysAreBothKept();
    void brokenSiteMapIsEmptied();
};

void TestZPiper::newLayerDefaults()
{
    {
        ChemistryState state;
        // The period has to be set before the layer is made, because the constructor copies it
        // into startTime and endTime. The inner block ends this state before the one without a
        // period is created.
        state.periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
        state.periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
        ZPiper piper;
        QCOMPARE(piper.typeKey, QStringLiteral("Piper Diagram"));
        QCOMPARE(piper.name, QStringLiteral("Piper Diagram"));
        QCOMPARE(piper.typeName, QStringLiteral("Piper Diagram"));
        QCOMPARE(piper.classTag, QString());
        QCOMPARE(piper.version, QStringLiteral("1.00"));
        QCOMPARE(piper.opacity, 95.0);
        QVERIFY(piper.pickable);
        QCOMPARE(piper.startTime, state.periodStart);
        QCOMPARE(piper.endTime, state.periodEnd);
        QCOMPARE(piper.legendTypeOn, QList<qint32>({1, 1}));
        QCOMPARE(piper.layer, 1000);
    }
    // Without a period: from 1900 up to today.
    ChemistryState state;
    ZPiper piper;
    QCOMPARE(piper.startTime.date(), QDate(1900, 1, 1));
    QCOMPARE(piper.endTime.date(), QDate::currentDate());
}

void TestZPiper::queriesAsSent_data()
{
    QTest::addColumn<QList<int>>("rights");
    // Even a user without rights causes a query to be sent; the limits are in its access
    // conditions, not in a check before sending.
    QTest::newRow("no rights") << QList<int>{};
    QTest::newRow("wells 31,32 and samples 103") << QList<int>{31, 32, 103};
    QTest::newRow("all wells and their samples") << QList<int>{33, 34, 103, 104};
    QTest::newRow("stations 41-44 and samples 203,204") << QList<int>{41, 42, 43, 44, 203, 204};
}

void TestZPiper::queriesAsSent()
{
    QFETCH(QList<int>, rights);
    UserState user(7, 3, rights);
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    for (int type : {0, 1}) {
        // Cleared for each type, so that the size check below sees only the query of this pass.
        state.sent.clear();
        piper.dataType = type;
        // No reply is registered, so the load finds nothing and returns false, yet the query text
        // has been recorded by then.
        QVERIFY(!piper.LoadData());
        QCOMPARE(state.sent.size(), 1);
        QCOMPARE(state.sent.value(0), type == 0 ? ExpectedWellQuery(rights) : ExpectedStationQuery(rights));
    }
}

void TestZPiper::bothTypesRunStationsFirst()
{
    UserState user(7, 3, {});
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    piper.dataType = 2;
    // Only the station query gets a row. LoadData still returns true, so one query with a find is
    // enough when both are run.
    state.replies.insert(ExpectedStationQuery({}), {Row(5, QStringLiteral("Creek"), -121.5, 38.5)});
    QVERIFY(piper.LoadData());
    QCOMPARE(state.sent, QStringList({ExpectedStationQuery({}), ExpectedWellQuery({})}));
    QCOMPARE(piper.sites.keys(), QStringList({QStringLiteral("S5")}));
    // An unknown data type sends nothing.
    state.sent.clear();
    piper.dataType = 3;
    QVERIFY(!piper.LoadData());
    QVERIFY(state.sent.isEmpty());
    // S5 from the load before is gone: the old sites are dropped even when the data type is
    // unknown and no query is sent.
    QVERIFY(piper.sites.isEmpty());
}

void TestZPiper::rowsBecomeSites()
{
    UserState user(7, 3, {});
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    piper.dataType = 2;
    // Only the first of these rows becomes a site. The others have a longitude that is no number,
    // an empty latitude, and a latitude of 91, which is past the pole.
    state.replies.insert(ExpectedWellQuery({}), {Row(12, QStringLiteral("  QW-1012 "), -121.75, 38.25),
                                                 QStringLiteral("13\tno longitude\tx\t38.3"),
                                                 QStringLiteral("14\tno latitude\t-121.7\t"),
                                                 QStringLiteral("15\tbeyond the map\t-121.7\t91")});
    // The same number 12 as the well. The prefixes keep the two apart as S12 and W12, where bare
    // ids would clash in the map.
    state.replies.insert(ExpectedStationQuery({}), {Row(12, QStringLiteral("Dry Creek"), -121.5, 38.5)});
    QVERIFY(piper.LoadData());
    QCOMPARE(piper.sites.keys(), QStringList({QStringLiteral("S12"), QStringLiteral("W12")}));
    const PiperSite well = piper.sites.value(QStringLiteral("W12"));
    QCOMPARE(well.siteType, 0);
    // The name is stored exactly as it was sent, outer spaces included; tidying is left to
    // GetSiteLabel.
    QCOMPARE(well.siteName, QStringLiteral("  QW-1012 "));
    QCOMPARE(well.longitude, -121.75);
    QCOMPARE(well.latitude, 38.25);
    const QPointF p = Map(-121.75, 38.25);
    QCOMPARE(well.x, p.x());
    QCOMPARE(well.y, p.y());
    QCOMPARE(well.displayX, p.x());
    QCOMPARE(well.displayY, p.y());
    QCOMPARE(piper.sites.value(QStringLiteral("S12")).siteType, 1);
    // Skipped rows are not a failure: the flag stays clear although three of the four well rows
    // were dropped.
    QVERIFY(!piper.queryFailed);
}

void TestZPiper::areaOfMoreThanTwoPointsLimitsSites_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("sites");
    QTest::newRow("two points do not limit") << 2 << QStringList{QStringLiteral("S1"), QStringLiteral("S2")};
    QTest::newRow("a triangle does") << 3 << QStringList{QStringLiteral("S1")};
}

void TestZPiper::areaOfMoreThanTwoPointsLimitsSites()
{
    QFETCH(int, points);
    UserState user(7, 3, {});
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    piper.dataType = 1;
    const QPointF inside = Map(-121.5, 38.5);
    // A triangle around the map point of S1, reaching 1000 map units to each side. S2, 0.3 degrees
    // away in both directions, falls outside.
    const QList<ZPoint2D> triangle{ZPoint2D(inside.x() - 1000, inside.y() - 1000),
                                   ZPoint2D(inside.x() + 1000, inside.y() - 1000),
                                   ZPoint2D(inside.x(), inside.y() + 1000)};
    // With two points this keeps the first two corners, which enclose nothing, so the area must be
    // ignored and both stations kept.
    piper.area.vertices = triangle.mid(0, points);
    piper.area.partStarts = {0};
    state.replies.insert(ExpectedStationQuery({}), {Row(1, QStringLiteral("in"), -121.5, 38.5),
                                                    Row(2, QStringLiteral("out"), -121.2, 38.8)});
    QVERIFY(piper.LoadData());
    // QTEST needs the same type as the data column, hence the conversion of the key list to
    // QStringList.
    QTEST(QStringList(piper.sites.keys()), "sites");
}

void TestZPiper::rowsOutsideTheAreaStillCountAsFound()
{
    UserState user(7, 3, {});
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    // A triangle near the map origin, far from the only row. dataType is left at its default,
    // which must send the well query for the reply below to be found.
    piper.area.vertices = {ZPoint2D(0, 0), ZPoint2D(10, 0), ZPoint2D(0, 10)};
    state.replies.insert(ExpectedWellQuery({}), {Row(1, QStringLiteral("far"), -121.5, 38.5)});
    // True means that rows came back, not that sites were made; a caller that needs sites has to
    // look at the map as well.
    QVERIFY(piper.LoadData());
    QVERIFY(piper.sites.isEmpty());
}

void TestZPiper::capAt20000WarnsOncePerQuery_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("stationRows");
    QTest::addColumn<int>("wellRows");
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("warnings");
    // Exactly 20000 sites fill the layer without a warning; it takes one more qualifying row to
    // raise it.
    QTest::newRow("20000 stations: no warning") << 1 << 20000 << 0 << 20000 << 0;
    QTest::newRow("20001 stations: one warning") << 1 << 20001 << 0 << 20000 << 1;
    QTest::newRow("30000 stations: one warning") << 1 << 30000 << 0 << 20000 << 1;
    // The stations fill the cap silently. Of the three well rows the first has no position, the
    // second raises the warning and the third adds no other.
    QTest::newRow("both: the well query warns at its first qualifying row") << 2 << 20000 << 3 << 20000 << 1;
    // Station 20001 raises the first warning and the second well row another, so the once-only
    // rule starts afresh with each query.
    QTest::newRow("both, each over the cap: once per query") << 2 << 20001 << 3 << 20000 << 2;
}

void TestZPiper::capAt20000WarnsOncePerQuery()
{
    QFETCH(int, dataType);
    QFETCH(int, stationRows);
    QFETCH(int, wellRows);
    UserState user(7, 3, {});
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    piper.dataType = dataType;
    QStringList stations;
    // Lays the stations on a grid 200 wide in steps of 0.005 degrees; i / 200 is an integer
    // division that gives the grid row. For i = 401 that is column 1, row 2: -121.995, 38.11. Even
    // 30000 stations stay inside the query box, reaching 38.845 at most.
    for (int i = 0; i < stationRows; ++i)
        stations << Row(i + 1, QStringLiteral("s"), -122 + (i % 200) * 0.005, 38.1 + (i / 200) * 0.005);
    // The first well row does not qualify: the warning waits for one that does.
    QStringList wells{QStringLiteral("1\tno position\tx\ty")};
    // Starts at 1 because the unusable row already takes the first place: wellRows = 3 gives that
    // row plus wells 2 and 3.
    for (int i = 1; i < wellRows; ++i)
        wells << Row(i + 1, QStringLiteral("w"), -121.5, 38.5);
    state.replies.insert(ExpectedStationQuery({}), stations);
    // With wellRows at 0 the reply must be truly empty, so the unusable row is left out too.
    state.replies.insert(ExpectedWellQuery({}), wellRows ? wells : QStringList());
    qmxtest::MessageCapture messages;
    QVERIFY(piper.LoadData());
    QTEST(int(piper.sites.size()), "sites");
    QFETCH(int, warnings);
    // Builds a list with the warning text repeated as often as expected, so the comparison checks
    // number and wording together.
    QCOMPARE(messages.Texts(), QStringList(QVector<QString>(warnings, ZPiper::SiteLimitWarning()).toList()));
    for (const qmxtest::MessageCapture::Message& m : messages.Messages()) {
        QCOMPARE(m.kind, XMessageSink::Warning);
        QCOMPARE(m.title, QStringLiteral("Quillmere Explorer"));
    }
    // Well 2 has a good position but comes after the cap is reached, so it must be left out rather
    // than replace a station.
    QVERIFY(!piper.sites.contains(QStringLiteral("W2")));
}

void TestZPiper::failedQueryIsNotNothingFound()
{
    UserState user(7, 3, {});
    ChemistryState state;
    ZPiper piper;
    SetBox(piper);
    piper.dataType = 2;
    state.replies.insert(ExpectedStationQuery({}), {Row(1, QStringLiteral("s"), -121.5, 38.5)});
    state.failing << ExpectedWellQuery({});
    // True and queryFailed together mean a partial result: the station was loaded while the well
    // query failed. The return value alone does not show this.
    QVERIFY(piper.LoadData());
    QVERIFY(piper.queryFailed);
    piper.dataType = 0;
    QVERIFY(!piper.LoadData());
    QVERIFY(piper.queryFailed);
    // Nothing found is not a failure.
    state.failing.clear();
    // The return value is false as it was for the failed query above; only queryFailed tells the
    // two apart, and each load must set it anew.
    QVERIFY(!piper.LoadData());
    QVERIFY(!piper.queryFailed);
}

void TestZPiper::featureOperations()
{
    ChemistryState state;
    ZPiper piper;
    for (const char* id : {"W1", "W2", "S3"}) {
        PiperSite site;
        site.siteId = QString::fromLatin1(id);
        site.siteType = id[0] == 'S' ? 1 : 0;
        piper.sites.insert(site.siteId, site);
    }
    piper.SetFeatureSelected(QStringLiteral("W1"), true);
    piper.SetFeatureSelected(QStringLiteral("S3"), true);
    // Selecting an unknown id must do nothing. Writing through the map's index operator without a
    // lookup would add an empty site W9.
    piper.SetFeatureSelected(QStringLiteral("W9"), true);
    QVERIFY(!piper.sites.contains(QStringLiteral("W9")));
    QVERIFY(piper.IsFeatureSelected(QStringLiteral("W1")));
    QVERIFY(!piper.IsFeatureSelected(QStringLiteral("W2")));
    QVERIFY(!piper.IsFeatureSelected(QStringLiteral("W9")));
    QCOMPARE(piper.SelectedFeatureCount(), 2);
    QCOMPARE(piper.FeatureCount(), 3);
    // A selected site whose type is switched off is not counted.
    piper.sites[QStringLiteral("S3")].shown = false;
    QCOMPARE(piper.SelectedFeatureCount(), 1);
    QVERIFY(piper.HasSitesOfType(0));
    QVERIFY(piper.HasSitesOfType(1));
    QVERIFY(!piper.HasSitesOfType(2));
    QCOMPARE(ZPiper::GetSiteTypeText(0), QStringLiteral("Well"));
    QCOMPARE(ZPiper::GetSiteTypeText(1), QStringLiteral("Station"));
    // Type numbers other than 0 and 1 get a neutral text and image instead of an error.
    QCOMPARE(ZPiper::GetSiteTypeText(7), QStringLiteral("Site"));
    QCOMPARE(ZPiper::GetSiteTypeImage(0), QStringLiteral(":/images/greenpiper.png"));
    QCOMPARE(ZPiper::GetSiteTypeImage(1), QStringLiteral(":/images/bluepiper.png"));
    QCOMPARE(ZPiper::GetSiteTypeImage(-1), QStringLiteral(":/images/yellowpiper.png"));
}

void TestZPiper::siteLabels_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("id with its prefix") << 1 << QStringLiteral("S 17");
    QTest::newRow("name simplified") << 2 << QStringLiteral("Dry Creek at Ione");
    QTest::newRow("other") << 5 << QString();
}

void TestZPiper::siteLabels()
{
    QFETCH(int, content);
    ChemistryState state;
    ZPiper piper;
    piper.labelContent = content;
    PiperSite site;
    // Has outer spaces and a tab inside, so the expected "S 17" needs both trimming and the
    // folding of inner white space to one space.
    site.siteId = QStringLiteral(" S\t17 ");
    site.siteName = QStringLiteral("  Dry  Creek\n at Ione ");
    QTEST(piper.GetSiteLabel(site), "label");
}

namespace {

PiperSite KnownSite(const QString& id, int type)
{
    // Most fields get values of their own, so that two fields swapped in the record change its
    // bytes. The display point (7, 8) differs on purpose from the map point (100.5, 200.5), which
    // lets a test see which of them a read site uses.
    PiperSite site;
    site.siteId = id;
    site.siteName = QStringLiteral("name ") + id;
    site.piperComments = QStringLiteral("c");
    site.spareColor = QColor(1, 2, 3);
    site.piperColor = QColor(4, 5, 6);
    site.siteType = type;
    site.x = 100.5;
    site.y = 200.5;
    site.displayX = 7;
    site.displayY = 8;
    site.latitude = 38.5;
    site.longitude = -121.5;
    site.selected = true;
    site.piperSymbol = 5;
    site.piperHighlighted = true;
    return site;
}

void WriteSiteFields(QDataStream& out, const PiperSite& s, bool withPosition)
{
    // The site layout spelled out apart from the program's writer. The version leads: 1.1 has
    // latitude and longitude at the end, 1.0 stops at spareIndex. The display point is not part of
    // the record.
    out << (withPosition ? 1.1 : 1.0) << s.siteId << s.siteName << s.piperComments << s.spareColor << s.spareInt1
        << s.spareInt2 << s.siteType << s.x << s.y << s.selected << s.shown << s.piperOn << s.piperSymbol
        << s.piperColor << s.piperHighlighted << s.spareIndex;
    if (withPosition)
        out << s.latitude << s.longitude;
}

} // namespace

void TestZPiper::recordWrittenFieldByField()
{
    ChemistryState state;
    ZPiper piper;
    piper.name = QStringLiteral("Collection #0");
    piper.dataType = 2;
    piper.areaOption = 3;
    SetBox(piper);
    piper.layer = 1200;
    piper.labelContent = 1;
    piper.displayLabel = 2;
    piper.layerSpareFlag = false;
    piper.propertyGroupOpen = false;
    piper.legendTypeOn = {1, 0};
    piper.sites.insert(QStringLiteral("S2"), KnownSite(QStringLiteral("S2"), 1));
    piper.sites.insert(QStringLiteral("W1"), KnownSite(QStringLiteral("W1"), 0));
    piper.area.vertices = {ZPoint2D(1, 2), ZPoint2D(3, 4), ZPoint2D(5, 6)};
    piper.area.partStarts = {0};
    piper.symbols[QStringLiteral("77")].color = QColor(Qt::cyan);
    piper.singleSiteOptions.symbolSize = 2;
    piper.multiSiteOptions.symbolSize = 5;
    const QByteArray written = Bytes([&](QDataStream& out) { piper.Write(out); });

    const QByteArray expected = Bytes([&](QDataStream& out) {
        out << QStringLiteral("Piper Diagram") << QStringLiteral("Collection #0") << QStringLiteral("Piper Diagram")
            << QString() << QStringLiteral("1.00");
        // The qualified call writes only the base class part, which follows the five leading
        // strings.
        piper.ZObjectData::Write(out);
        // The types fix the byte count: -121.0 and 38.0 need their decimal point to be streamed as
        // doubles, and the integers are given as qint32.
        out << qint32(2) << qint32(3) << -122.5 << -121.0 << 38.0 << 39.0 << piper.startTime << piper.endTime
            << qint32(1200) << qint32(1) << qint32(2) << false << false;
        out << quint32(2) << qint32(1) << qint32(0);
        // The map is written from its last key to its first, so W1 comes before S2 although S2
        // sorts first. Writing in ascending order would change the record.
        out << quint32(2) << QStringLiteral("W1");
        WriteSiteFields(out, piper.sites.value(QStringLiteral("W1")), true);
        out << QStringLiteral("S2");
        WriteSiteFields(out, piper.sites.value(QStringLiteral("S2")), true);
        // The area is a count of 3 with x and y for each vertex, then the number of parts and the
        // index where each part starts.
        out << quint32(3) << 1.0 << 2.0 << 3.0 << 4.0 << 5.0 << 6.0 << quint32(1) << qint32(0);
        out << piper.classes << piper.symbols;
        PiperOptions single = piper.singleSiteOptions, multi = piper.multiSiteOptions;
        single.Write(out);
        multi.Write(out);
    });
    // Compared as hex so that a mismatch prints as readable text.
    QCOMPARE(written.toHex(), expected.toHex());
}

void TestZPiper::recordReadsBack()
{
    ChemistryState state;
    ZPiper piper;
    piper.name = QStringLiteral("Collection #4");
    SetBox(piper);
    piper.dataType = 1;
    piper.displayLabel = 3;
    piper.legendTypeOn = {0, 1};
    piper.sites.insert(QStringLiteral("S2"), KnownSite(QStringLiteral("S2"), 1));
    piper.area.vertices = {ZPoint2D(1, 2), ZPoint2D(3, 4), ZPoint2D(5, 6)};
    piper.area.partStarts = {0};
    piper.symbols[QStringLiteral("5")].comments = QStringLiteral("five");
    piper.multiSiteOptions.showComments = true;
    const QByteArray written = Bytes([&](QDataStream& out) {
        piper.Write(out);
        // A marker behind the record. It comes back as 99 only if Read takes exactly the bytes
        // that Write produced, no more and no fewer.
        out << qint32(99);
    });
    QDataStream in(written);
    in.setVersion(kStream);
    // Write puts the type key first but Read starts after it, so the caller has to take the key
    // off the stream beforehand.
    QString key;
    in >> key;
    QCOMPARE(key, QStringLiteral("Piper Diagram"));
    ZPiper read;
    read.Read(in);
    qint32 after = 0;
    in >> after;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(after, 99);
    QCOMPARE(read.name, piper.name);
    QCOMPARE(read.guid, piper.guid);
    QCOMPARE(read.dataType, 1);
    QCOMPARE(read.displayLabel, 3);
    QCOMPARE(read.startTime, piper.startTime);
    QCOMPARE(read.maxLatitude, 39.0);
    QCOMPARE(read.legendTypeOn, QList<qint32>({0, 1}));
    QCOMPARE(read.area.vertices.size(), 3);
    QCOMPARE(read.area.vertices.at(2).y, 6.0);
    const PiperSite site = read.sites.value(QStringLiteral("S2"));
    QCOMPARE(site.piperColor, QColor(4, 5, 6));
    QCOMPARE(site.piperSymbol, 5);
    QCOMPARE(site.latitude, 38.5);
    // The display point follows the map point on reading.
    QCOMPARE(site.displayX, 100.5);
    QCOMPARE(read.symbols.value(QStringLiteral("5")).comments, QStringLiteral("five"));
    QVERIFY(read.multiSiteOptions.showComments);
    QVERIFY(read.pickable);
}

void TestZPiper::oldSitesGetTheirPositionFromTheMapPoint()
{
    const QPointF p = Map(-120.25, 37.75);
    PiperSite old = KnownSite(QStringLiteral("W9"), 0);
    // Only x and y carry the position in this record. KnownSite's 38.5 and -121.5 are not written,
    // so the expected 37.75 and -120.25 can only come from converting the map point back.
    old.x = p.x();
    old.y = p.y();
    const QByteArray stored = Bytes([&](QDataStream& out) {
        out << quint32(1) << QStringLiteral("W9");
        WriteSiteFields(out, old, false);
    });
    QDataStream in(stored);
    in.setVersion(kStream);
    QMap<QString, PiperSite> sites;
    ReadPiperSites(in, sites);
    QCOMPARE(in.status(), QDataStream::Ok);
    // The reader must go by the version: looking for the two position values in a 1.0 site would
    // run past the end.
    QVERIFY(in.atEnd());
    const PiperSite site = sites.value(QStringLiteral("W9"));
    // The site is raised to 1.1 on reading, in step with the position it now has.
    QCOMPARE(site.version, 1.1);
    QVERIFY(qAbs(site.latitude - 37.75) < 1e-6);
    QVERIFY(qAbs(site.longitude + 120.25) < 1e-6);
}

void TestZPiper::equalSiteKeysAreBothKept()
{
    const QByteArray stored = Bytes([&](QDataStream& out) {
        out << quint32(2) << QStringLiteral("S1");
        WriteSiteFields(out, KnownSite(QStringLiteral("S1"), 1), true);
        PiperSite second = KnownSite(QStringLiteral("S1"), 1);
        second.siteName = QStringLiteral("second");
        out << QStringLiteral("S1");
        WriteSiteFields(out, second, true);
    });
    QDataStream in(stored);
    in.setVersion(kStream);
    QMap<QString, PiperSite> sites;
    ReadPiperSites(in, sites);
    QCOMPARE(in.status(), QDataStream::Ok);
    // A plain insert would replace the first S1 and leave one site. Both are kept, and a lookup by
    // key gives the one read last.
    QCOMPARE(sites.size(), 2);
    QCOMPARE(sites.count(QStringLiteral("S1")), 2);
    QCOMPARE(sites.value(QStringLiteral("S1")).siteName, QStringLiteral("second"));
}

void TestZPiper::brokenSiteMapIsEmptied()
{
    QMap<QString, PiperSite> sites{{QStringLiteral("W1"), KnownSite(QStringLiteral("W1"), 0)},
                                   {QStringLiteral("W2"), KnownSite(QStringLiteral("W2"), 0)}};
    const QByteArray written = Bytes([&](QDataStream& out) { WritePiperSites(out, sites); });
    // The record ends with a site's longitude, an 8-byte double, so dropping 4 bytes breaks the
    // last value only. The site before it is complete and is still thrown away.
    QDataStream cut(written.left(written.size() - 4));
    cut.setVersion(kStream);
    // Filled beforehand to show that a failed read also removes what the map held, not just the
    // sites read so far.
    QMap<QString, PiperSite> read{{QStringLiteral("old"), PiperSite()}};
    ReadPiperSites(cut, read);
    QVERIFY(cut.status() != QDataStream::Ok);
    QVERIFY(read.isEmpty());
}

QMX_TEST_MAIN_CORE(TestZPiper)
#include "tst_zpiper.moc"
