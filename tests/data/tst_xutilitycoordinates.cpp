/*
 * Checks XUtility's coordinate conversions against two kinds of reference: fixed values from
 * PROJ's cs2cs, and a GEOTRANS engine driven directly through EngineReference. The tests share
 * process-wide state: initTestCase runs one conversion so that MSPCCS_DATA is set before an
 * EngineReference is built, and then installs the lookups that ProjectToMapCoordinates consults.
 * Table-driven tests pair a data slot with a test slot that fetches the row, calls XUtility and
 * compares status and outputs. Outputs are often preset to a sentinel, so that a failing call can
 * be shown to have written nothing. One test starts this program again as a child process, because
 * missing datum tables have to be met by a process that has not converted anything yet.
 */
#include "data/xutility.h"
#include "qmxtest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "Accuracy.h"
#include "CoordinateConversionException.h"
#include "CoordinateConversionService.h"
#include "GeodeticCoordinates.h"
#include "GeodeticParameters.h"
#include "MapProjectionCoordinates.h"
#include "MercatorScaleFactorParameters.h"

// Reference values marked "cs2cs" were produced with PROJ 9.1's own tool, for
// example
//   echo "-117 34" | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=utm +zone=11 +datum=WGS84
// NAD 27 ("NAS-C") is Clarke 1866 with the GEOTRANS table's three shifts,
// written for PROJ as +ellps=clrk66 +towgs84=-8,160,176; map coordinates are
// +proj=merc +datum=WGS84; the equidistant cylindrical system is
// +proj=eqc +ellps=WGS84 +R_A (GEOTRANS uses the sphere of equal area).

namespace {
// Preset for output arguments. It is not an expected result of a test here, so finding it
// unchanged after a failure shows that the call left the output alone.
constexpr double kSentinel = -12345.678;
const QString WGE = QStringLiteral("WGE");
const QString NAD27 = QStringLiteral("NAS-C");

namespace ccs = MSP::CCS;

// GEOTRANS itself, set up directly, as the reference of the closed-form map
// projection and of the other datums. Degrees are turned into radians and
// back as XUtility turns them, so that the engine sees the same bits.
struct EngineReference
{
    // The datum of the geodetic side; map coordinates are always on WGS 84.
    explicit EngineReference(const char* datum = "WGE")
        : forward{datum, &geodetic, "WGE", &mercator}, inverse{"WGE", &mercator, datum, &geodetic}
    {
    }
    // The two parameter objects are declared before the services on purpose: members are
    // initialised in declaration order, and the constructor passes the addresses of both to the
    // services.
    ccs::GeodeticParameters geodetic{ccs::CoordinateType::geodetic, ccs::HeightType::noHeight};
    // Central meridian 0, scale factor 1 and no false easting or northing, so latitude 0,
    // longitude 0 maps to (0, 0).
    ccs::MercatorScaleFactorParameters mercator{ccs::CoordinateType::mercatorScaleFactor, 0.0, 1.0, 0.0, 0.0};
    ccs::CoordinateConversionService forward;
    ccs::CoordinateConversionService inverse;

    // Takes degrees and gives metres. Returns false when the engine throws, and then leaves x and
    // y as they were, because they are assigned only after the conversion has succeeded.
    bool Forward(double lat, double lon, double* x, double* y)
    {
        // GEOTRANS takes longitude before latitude, the reverse of this method's own arguments.
        // The bracketed factor matters too: lon * M_PI / 180 could round differently in the last
        // bit, and the tests on other datums compare for equality.
        ccs::GeodeticCoordinates in(ccs::CoordinateType::geodetic, lon * (M_PI / 180), lat * (M_PI / 180), 0.0);
        ccs::MapProjectionCoordinates out(ccs::CoordinateType::mercatorScaleFactor);
        ccs::Accuracy a, b;
        try {
            forward.convertSourceToTarget(&in, &a, out, b);
        } catch (ccs::CoordinateConversionException&) {
            return false;
        }
        *x = out.easting();
        *y = out.northing();
        return true;
    }
    // The counterpart of Forward: metres in, degrees out on the datum given to the constructor. On
    // an engine exception it returns false with lat and lon untouched.
    bool Inverse(double x, double y, double* lat, double* lon)
    {
        ccs::MapProjectionCoordinates in(ccs::CoordinateType::mercatorScaleFactor, x, y);
        ccs::GeodeticCoordinates out(ccs::CoordinateType::geodetic);
        ccs::Accuracy a, b;
        try {
            inverse.convertSourceToTarget(&in, &a, out, b);
        } catch (ccs::CoordinateConversionException&) {
            return false;
        }
        *lat = out.latitude() * (180 / M_PI);
        *lon = out.longitude() * (180 / M_PI);
        return true;
    }
};

// The project's lists, as the application state would hand them in.
QList<XUtility::CoordinateSystemRecord> g_systems;

// Fills g_systems with one record for each case that ProjectToMapCoordinates is tested on, and
// registers lookups that read the list. The ids 11 to 16 are used again in
// projectToMapCoordinates_data, so both places must change together.
void InstallSystems()
{
    XUtility::CoordinateSystemRecord utm;
    utm.CoordinateSystemId = 11;
    utm.ProjectionID = 1;
    utm.DatumID = 27;
    utm.ZoneNumber = 11;
    utm.FalseEasting = 100000;
    utm.FalseNorthing = -20000;
    utm.Hemisphere = QStringLiteral("North");
    XUtility::CoordinateSystemRecord projected;
    projected.CoordinateSystemId = 12;
    projected.ProjectionID = 2;
    projected.DatumID = 84;
    XUtility::CoordinateSystemRecord geographic;
    geographic.CoordinateSystemId = 13;
    geographic.ProjectionID = 3;
    geographic.DatumID = 27;
    XUtility::CoordinateSystemRecord map;
    map.CoordinateSystemId = 14;
    map.ProjectionID = 4;
    map.DatumID = 84;
    // A copy of the UTM record that differs in id and datum: 999 is a number the datum lookup
    // below does not know.
    XUtility::CoordinateSystemRecord badDatum = utm;
    badDatum.CoordinateSystemId = 15;
    badDatum.DatumID = 999;
    // Projection 9 is none of the kinds 1 to 4 used above. The "unknown kind" row expects such a
    // record to leave the point unchanged and report success.
    XUtility::CoordinateSystemRecord otherKind = map;
    otherKind.CoordinateSystemId = 16;
    otherKind.ProjectionID = 9;
    g_systems = {utm, projected, geographic, map, badDatum, otherKind};
    XUtility::SetCoordinateSystemLookup(
        [](int id, XUtility::CoordinateSystemRecord* record) {
            // The list is searched at the time of the call and the matching record is copied out.
            // An unknown id returns false without touching the record.
            for (const auto& s : g_systems) {
                if (s.CoordinateSystemId == id) {
                    *record = s;
                    return true;
                }
            }
            return false;
        },
        [](int datumId) {
            if (datumId == 27)
                return NAD27;
            if (datumId == 84)
                return WGE;
            // A null string stands for an unknown datum number; record 15 reaches this with 999.
            return QString();
        });
}

// The tolerance itself still counts as near. A NaN on either side makes the comparison false, so a
// NaN result fails a test instead of slipping through.
bool Near(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Formats two numbers with nine decimals for failure messages, enough to show differences near the
// degree tolerances; the default format would round them away.
QString Pair(double a, double b)
{
    return QStringLiteral("(%1, %2)").arg(a, 0, 'f', 9).arg(b, 0, 'f', 9);
}
} // namespace

// Qt Test runs initTestCase first and then the other private slots in declaration order. A slot
// ending in _data is matched to its test by name, so it need not stand next to it.
class TestXUtilityCoordinates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void geodeticToMap_data();
    void geodeticToMap();
    void mapToGeodeticRoundTrip_data();
    void mapToGeodeticRoundTrip();
    void closedFormAgreesWithEngine();
    void closedFormFailsWhereEngineFails_data();
    void otherDatumsMatchTheEngineExactly_data();
    void otherDatumsMatchTheEngineExactly();
    void closedFormFailsWhereEngineFails();
    void convertDatum_data();
    void convertDatum();
    void convertDatumSameDatumKeepsInput();
    void geodeticToUTM_data();
    void geodeticToUTM();
    void utmConversions();
    void utmToMapForcesZone();
    void mapToUTMAndGeodeticOnOtherDatum();
    void equidistantCylindrical();
    void invalidInput_data();
    void invalidInput();
    void missingTables();
    void concurrentConversions();
    void projectToMapCoordinates_data();
    void projectToMapCoordinates();
    void projectToMapCoordinatesWithoutLookup();
    void polarGrid_data();
    void polarGrid();
    void polarGridInverse_data();
    void polarGridInverse();
    void polarGridRoundTrip();
};

void TestXUtilityCoordinates::initTestCase()
{
    // The child started by missingTables has to skip this setup: its table folder is empty, so the
    // conversion below would fail and the test function would not be run.
    if (qEnvironmentVariableIsSet("QMX_MISSING_TABLES_CHILD"))
        return;
    // The first conversion points GEOTRANS at its tables; the engine
    // reference below needs them as well.
    double x = 0, y = 0;
    // NAD 27 is used because a shift between datums needs the tables. A conversion within WGS 84
    // would be a weaker check that they were found.
    QCOMPARE(XUtility::GeodeticToMap(1, 1, NAD27, x, y, WGE), 0u);
    // EngineReference builds its services without going through XUtility, so the folder must be in
    // the environment by now.
    QVERIFY(!qgetenv("MSPCCS_DATA").isEmpty());
    InstallSystems();
}

// Eastings are easy to check by hand: x is the longitude in radians times the WGS 84 semi-major
// axis, so 10 degrees gives 0.174532925 * 6378137 = 1113194.9079.
void TestXUtilityCoordinates::geodeticToMap_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("origin") << 0.0 << 0.0 << 0.0 << 0.0;
    // Mercator on the WGS 84 ellipsoid; cs2cs gives 1113194.907933 5591295.918553.
    QTest::newRow("45 N 10 E") << 45.0 << 10.0 << 1113194.907933 << 5591295.918553;
    QTest::newRow("34 N 117 W (cs2cs)") << 34.0 << -117.0 << -13024380.422813 << 4004909.109480;
    QTest::newRow("80 S 179 E (cs2cs)") << -80.0 << 179.0 << 19926188.851996 << -15496570.739724;
    // Longitudes up to 360 are folded into the map.
    QTest::newRow("longitude 350 is 10 W") << 45.0 << 350.0 << -1113194.907933 << 5591295.918553;
}

void TestXUtilityCoordinates::geodeticToMap()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, x);
    QFETCH(double, y);
    double ox = kSentinel, oy = kSentinel;
    QCOMPARE(XUtility::GeodeticToMap(lat, lon, WGE, ox, oy, WGE), 0u);
    // The tolerance of 1e-5 m is a hundredth of a millimetre, tight enough to tell the ellipsoidal
    // northing from a spherical one.
    QVERIFY2(Near(ox, x, 1e-5) && Near(oy, y, 1e-5), qPrintable(Pair(ox, oy)));
}

void TestXUtilityCoordinates::mapToGeodeticRoundTrip_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::newRow("origin") << 0.0 << 0.0;
    QTest::newRow("California") << 34.05 << -118.25;
    QTest::newRow("south") << -45.5 << 170.25;
    QTest::newRow("near the map's northern limit") << 89.49 << 179.99;
    QTest::newRow("near the map's southern limit") << -89.49 << -179.99;
    // The tolerance of the round trip is 1e-9, a hundredth of this input, so a result collapsed to
    // zero would fail.
    QTest::newRow("small") << 1e-7 << -1e-7;
}

void TestXUtilityCoordinates::mapToGeodeticRoundTrip()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    double x = 0, y = 0, lat2 = kSentinel, lon2 = kSentinel;
    QCOMPARE(XUtility::GeodeticToMap(lat, lon, WGE, x, y, WGE), 0u);
    QCOMPARE(XUtility::MapToGeodetic(x, y, WGE, lat2, lon2, WGE), 0u);
    // 1e-9 degrees is about a tenth of a millimetre on the ground. Longitudes are compared without
    // wrapping, so the inputs of this table have to stay within -180 to 180.
    QVERIFY2(Near(lat2, lat, 1e-9) && Near(lon2, lon, 1e-9), qPrintable(Pair(lat2, lon2)));
}

// Sweeps the globe and compares XUtility's WGS 84 conversions with the engine in both directions.
// A small tolerance is used here instead of equality, since a closed formula need not round like
// the engine.
void TestXUtilityCoordinates::closedFormAgreesWithEngine()
{
    EngineReference engine;
    int compared = 0;
    for (double lat = -89.5; lat <= 89.5; lat += 0.73) {
        for (double lon = -180; lon <= 360; lon += 3.7) {
            double ex = 0, ey = 0, x = 0, y = 0;
            // The sweep has to stay inside the engine's range, as a refused point fails the test.
            // The limits themselves are covered by closedFormFailsWhereEngineFails.
            QVERIFY(engine.Forward(lat, lon, &ex, &ey));
            QCOMPARE(XUtility::GeodeticToMap(lat, lon, WGE, x, y, WGE), 0u);
            QVERIFY2(Near(x, ex, 1e-6) && Near(y, ey, 1e-6),
                     qPrintable(QStringLiteral("%1 %2: ").arg(lat).arg(lon) + Pair(x, y) + Pair(ex, ey)));
            double elat = 0, elon = 0, olat = 0, olon = 0;
            QVERIFY(engine.Inverse(ex, ey, &elat, &elon));
            // Both inverses start from the engine's own ex and ey, so a tiny difference in the
            // forward step does not blur this comparison.
            QCOMPARE(XUtility::MapToGeodetic(ex, ey, WGE, olat, olon, WGE), 0u);
            QVERIFY2(Near(olat, elat, 1e-10) && Near(olon, elon, 1e-10),
                     qPrintable(Pair(olat, olon) + Pair(elat, elon)));
            ++compared;
        }
    }
    // Guards against a sweep that shrinks unnoticed. The steps give 246 latitudes by 146
    // longitudes, 35916 points, so a coarser step may need a lower bound here.
    QVERIFY(compared > 30000);
}

// Points on and just beyond the range limits. For a forward row a and b are latitude and
// longitude, for an inverse row easting and northing. No expected outcome is stored: the engine
// decides it when the test runs.
void TestXUtilityCoordinates::closedFormFailsWhereEngineFails_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("latitude 89.5") << false << 89.5 << 0.0;
    QTest::newRow("latitude 89.6") << false << 89.6 << 0.0;
    QTest::newRow("latitude -89.6") << false << -89.6 << 0.0;
    QTest::newRow("latitude 90") << false << 90.0 << 0.0;
    QTest::newRow("latitude 91") << false << 91.0 << 0.0;
    QTest::newRow("longitude -180") << false << 0.0 << -180.0;
    QTest::newRow("longitude -180.001") << false << 0.0 << -180.001;
    QTest::newRow("longitude 360") << false << 0.0 << 360.0;
    QTest::newRow("longitude 360.001") << false << 0.0 << 360.001;
    QTest::newRow("easting at the limit") << true << 20237883.4 << 0.0;
    QTest::newRow("easting beyond the limit") << true << 20237883.5 << 0.0;
    QTest::newRow("westing beyond the limit") << true << -20237883.5 << 0.0;
    QTest::newRow("northing at the limit") << true << 0.0 << 34965482.0;
    QTest::newRow("northing beyond the limit") << true << 0.0 << 34965483.0;
    QTest::newRow("southing beyond the limit") << true << 0.0 << -34965483.0;
}

void TestXUtilityCoordinates::closedFormFailsWhereEngineFails()
{
    QFETCH(bool, inverse);
    QFETCH(double, a);
    QFETCH(double, b);
    EngineReference engine;
    double e1 = 0, e2 = 0, o1 = kSentinel, o2 = kSentinel;
    bool engineOk;
    quint32 status;
    if (inverse) {
        engineOk = engine.Inverse(a, b, &e1, &e2);
        status = XUtility::MapToGeodetic(a, b, WGE, o1, o2, WGE);
    } else {
        engineOk = engine.Forward(a, b, &e1, &e2);
        status = XUtility::GeodeticToMap(a, b, WGE, o1, o2, WGE);
    }
    // Only agreement on success or failure is checked here; the values of accepted points are
    // compared in closedFormAgreesWithEngine.
    QCOMPARE(status == 0, engineOk);
    if (!engineOk) {
        // A refused conversion must leave both outputs as the caller had them.
        QCOMPARE(o1, kSentinel);
        QCOMPARE(o2, kSentinel);
    }
}

void TestXUtilityCoordinates::otherDatumsMatchTheEngineExactly_data()
{
    QTest::addColumn<QString>("datum");
    QTest::newRow("NAD 27") << NAD27;
    // The spelling goes unchanged to both sides, so this row also shows that XUtility and the
    // engine treat the case of a datum code alike.
    QTest::newRow("NAD 27, lower case") << QStringLiteral("nas-c");
    QTest::newRow("NAD 83") << QStringLiteral("NAR-C");
    QTest::newRow("European 1950") << QStringLiteral("EUR-A");
    QTest::newRow("European 1950, seven parameters") << QStringLiteral("EUR-7");
    QTest::newRow("Tokyo") << QStringLiteral("TOY-M");
    QTest::newRow("WGS 72") << QStringLiteral("WGC");
}

// Geodetic coordinates on another datum to map coordinates and back: the
// same bits as the engine's own conversion, and failures where it fails.
void TestXUtilityCoordinates::otherDatumsMatchTheEngineExactly()
{
    QFETCH(QString, datum);
    // The byte array made by toLatin1() lives until the end of this statement, so the datum
    // pointer is valid while the constructor runs and not afterwards.
    EngineReference engine(datum.toLatin1().constData());
    int compared = 0;
    // The macros inside return from the lambda, not from the test: after a failure the loops carry
    // on with the next point. The lambda must return void for the same reason.
    const auto check = [&](double lat, double lon) {
        double ex = kSentinel, ey = kSentinel, x = kSentinel, y = kSentinel;
        const bool engineOk = engine.Forward(lat, lon, &ex, &ey);
        const quint32 status = XUtility::GeodeticToMap(lat, lon, datum, x, y, WGE);
        QVERIFY2((status == 0) == engineOk, qPrintable(QStringLiteral("%1 %2").arg(lat).arg(lon)));
        // Where the engine refuses a point there is nothing to invert, and the point is not
        // counted as compared.
        if (!engineOk) {
            QCOMPARE(x, kSentinel);
            return;
        }
        // Equality is intended: for these datums XUtility is expected to give the engine's very
        // bits, so even a harmless-looking reordering of its arithmetic can fail here.
        QVERIFY2(x == ex && y == ey, qPrintable(QStringLiteral("%1 %2: ").arg(lat).arg(lon) + Pair(x, y) + Pair(ex, ey)));
        double elat = kSentinel, elon = kSentinel, olat = kSentinel, olon = kSentinel;
        QVERIFY(engine.Inverse(ex, ey, &elat, &elon));
        QCOMPARE(XUtility::MapToGeodetic(ex, ey, WGE, olat, olon, datum), 0u);
        QVERIFY2(olat == elat && olon == elon, qPrintable(Pair(olat, olon) + Pair(elat, elon)));
        ++compared;
    };
    // The steps start and end a little outside the accepted range, for example at longitude -181,
    // so refusals are compared as well as results.
    for (double lat = -89.7; lat <= 89.7; lat += 0.61) {
        for (double lon = -181; lon <= 361; lon += 4.3)
            check(lat, lon);
    }
    // The edges of the ranges either side checks.
    for (const double lat : {-91.0, -90.0, -89.5, 89.49, 89.5, 89.51, 89.75, 89.8, 90.0, 91.0}) {
        // Ten latitudes by eight longitudes, 80 points. The pairs just inside and just outside a
        // limit would show a check moved by a hundredth of a degree in latitude or a thousandth in
        // longitude.
        for (const double lon : {-180.001, -180.0, 0.0, 180.0, 180.001, 359.999, 360.0, 360.001})
            check(lat, lon);
    }
    double lat = kSentinel, lon = kSentinel;
    // The lambda feeds the inverse nothing but map points the engine has just produced, so a
    // refused inverse needs its own case. This northing lies beyond the 34965482 used as the limit
    // in the rows above.
    QVERIFY(XUtility::MapToGeodetic(0, 40000000, WGE, lat, lon, datum) != 0);
    QCOMPARE(lat, kSentinel);
    // The grid has 295 by 127 points, 37465 before refusals. The bound leaves room for those while
    // still catching a run in which nearly everything fails.
    QVERIFY(compared > 20000);
}

void TestXUtilityCoordinates::convertDatum_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("expectedLat");
    QTest::addColumn<double>("expectedLon");
    // cs2cs, NAD 27 (three-parameter shift) to WGS 84.
    QTest::newRow("Los Angeles") << NAD27 << WGE << 34.05 << -118.25 << 34.050019413 << -118.250896545;
    // The shift depends on the place: San Francisco moves about 0.00105 degrees west, Washington
    // in the next row about 0.00032 degrees east. A constant offset or a wrong sign could not
    // satisfy both.
    QTest::newRow("San Francisco") << NAD27 << WGE << 37.77 << -122.42 << 37.769901242 << -122.421050242;
    QTest::newRow("Washington") << NAD27 << WGE << 38.89 << -77.03 << 38.890032883 << -77.029675949;
    // And back: the inverse shift returns the NAD 27 position.
    QTest::newRow("Los Angeles back") << WGE << NAD27 << 34.050019413 << -118.250896545 << 34.05 << -118.25;
    // NAD 83 has no shift from WGS 84 in the tables.
    QTest::newRow("NAD 83") << QStringLiteral("NAR-C") << WGE << 34.05 << -118.25 << 34.05 << -118.25;
    // Datum codes are looked up without regard to case, as the tables do.
    QTest::newRow("lower-case code") << QStringLiteral("nas-c") << WGE << 34.05 << -118.25 << 34.050019413
                                     << -118.250896545;
}

void TestXUtilityCoordinates::convertDatum()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, expectedLat);
    QFETCH(double, expectedLon);
    double olat = kSentinel, olon = kSentinel;
    QCOMPARE(XUtility::ConvertDatum(lat, lon, from, olat, olon, to), 0u);
    // 1e-7 degrees is about a centimetre.
    QVERIFY2(Near(olat, expectedLat, 1e-7) && Near(olon, expectedLon, 1e-7), qPrintable(Pair(olat, olon)));
}

// With equal datums the position must come back. The tolerance of 1e-12 degrees leaves room for a
// trip through radians, but not for any real shift.
void TestXUtilityCoordinates::convertDatumSameDatumKeepsInput()
{
    double olat = 0, olon = 0;
    QCOMPARE(XUtility::ConvertDatum(34.05, -118.25, WGE, olat, olon, WGE), 0u);
    QVERIFY(Near(olat, 34.05, 1e-12) && Near(olon, -118.25, 1e-12));
}

void TestXUtilityCoordinates::geodeticToUTM_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("hemisphere");
    // cs2cs
    QTest::newRow("34 N 117 W") << 34.0 << -117.0 << WGE << 500000.0 << 3762155.9776 << 11 << "N";
    // The zone follows from the longitude: (10 + 180) / 6 = 31.67, cut to 31, plus 1 gives 32. Its
    // central meridian is 9 E, so a point at 10 E has an easting above 500000.
    QTest::newRow("45 N 10 E") << 45.0 << 10.0 << WGE << 578815.3029 << 4983436.7683 << 32 << "N";
    // Southern northings count from 10000000 at the equator, so 6245888 means about 3754 km south
    // of it. Longitude 18.4 lies just past the zone edge at 18 E, hence zone 34 and not 33.
    QTest::newRow("Cape Town") << -33.9 << 18.4 << WGE << 259583.2217 << 6245888.0454 << 34 << "S";
    QTest::newRow("Sydney") << -33.85 << 151.2 << WGE << 333471.8149 << 6253018.1693 << 56 << "S";
    QTest::newRow("34 N 117 W on NAD 27") << 34.0 << -117.0 << NAD27 << 500079.7344 << 3761958.2398 << 11 << "N";
}

void TestXUtilityCoordinates::geodeticToUTM()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(QString, to);
    QFETCH(double, easting);
    QFETCH(double, northing);
    QFETCH(int, zone);
    QFETCH(QString, hemisphere);
    double e = 0, n = 0;
    int z = 0;
    QString h;
    // Zone and hemisphere are outputs here: the function picks them from the position, and the
    // checks below compare both before the metres.
    QCOMPARE(XUtility::GeodeticToUTM(lat, lon, WGE, e, n, z, h, to), 0u);
    QCOMPARE(z, zone);
    QCOMPARE(h, hemisphere);
    QVERIFY2(Near(e, easting, 0.01) && Near(n, northing, 0.01), qPrintable(Pair(e, n)));
}

void TestXUtilityCoordinates::utmConversions()
{
    // cs2cs from UTM zone 11 on NAD 27.
    double lat = 0, lon = 0;
    // Mind the argument order: UTMToGeodetic and ConvertUTM take the hemisphere before the zone,
    // UTMToMap takes the zone first. A char and an int convert into each other silently, so a
    // swapped pair still compiles.
    QCOMPARE(XUtility::UTMToGeodetic(430000, 3770000, 'N', 11, NAD27, lat, lon, WGE), 0u);
    QVERIFY2(Near(lat, 34.070181018, 1e-7) && Near(lon, -117.759486517, 1e-7), qPrintable(Pair(lat, lon)));

    double x = 0, y = 0;
    // The same point as above, so the two results can be checked against each other:
    // -117.759486517 degrees times 111319.4908 m per degree gives the expected x of about
    // -13108926.
    QCOMPARE(XUtility::UTMToMap(430000, 3770000, 11, 'N', NAD27, x, y, WGE), 0u);
    QVERIFY2(Near(x, -13108926.0751, 0.01) && Near(y, 4014293.1711, 0.01), qPrintable(Pair(x, y)));

    double e = 0, n = 0;
    int zone = 0;
    QString hemisphere;
    // Changing the datum moves the same ground point by about 80 m west and 198 m north on the
    // grid, far more than the tolerance of 0.01 m.
    QCOMPARE(XUtility::ConvertUTM(430000, 3770000, 'N', 11, NAD27, e, n, zone, hemisphere, WGE), 0u);
    QCOMPARE(zone, 11);
    QCOMPARE(hemisphere, QStringLiteral("N"));
    QVERIFY2(Near(e, 429920.0286, 0.01) && Near(n, 3770197.7653, 0.01), qPrintable(Pair(e, n)));

    // Southern hemisphere, same datum: back to the geodetic input of the table above.
    QCOMPARE(XUtility::UTMToGeodetic(259583.2217, 6245888.0454, 'S', 34, WGE, lat, lon, WGE), 0u);
    // 1e-8 degrees is about a millimetre, which the input, rounded to a tenth of a millimetre, can
    // still meet.
    QVERIFY2(Near(lat, -33.9, 1e-8) && Near(lon, 18.4, 1e-8), qPrintable(Pair(lat, lon)));
}

void TestXUtilityCoordinates::utmToMapForcesZone()
{
    // Easting 800000 in zone 11 lies in zone 12: the point stays in zone 11's
    // projection. cs2cs (+zone=11) gives -12662791.7141 4008864.9396.
    double x = 0, y = 0;
    // The expected x corresponds to a longitude of about -113.75, east of the zone edge at -114. A
    // conversion that chose the zone anew would read the easting from another central meridian and
    // land degrees away.
    QCOMPARE(XUtility::UTMToMap(800000, 3770000, 11, 'N', NAD27, x, y, WGE), 0u);
    QVERIFY2(Near(x, -12662791.7141, 0.01) && Near(y, 4008864.9396, 0.01), qPrintable(Pair(x, y)));
}

void TestXUtilityCoordinates::mapToUTMAndGeodeticOnOtherDatum()
{
    // cs2cs from map coordinates to UTM zone 11 and to geodetic, on NAD 27.
    double e = 0, n = 0;
    int zone = 0;
    QString hemisphere;
    // The point lies on zone 11's central meridian on WGS 84, where the easting would be 500000.
    // The extra 79.75 m comes from the change to NAD 27.
    QCOMPARE(XUtility::MapToUTM(-13024380.4, 4028802.0, WGE, e, n, zone, hemisphere, NAD27), 0u);
    QCOMPARE(zone, 11);
    QCOMPARE(hemisphere, QStringLiteral("N"));
    QVERIFY2(Near(e, 500079.7532, 0.01) && Near(n, 3781758.3323, 0.01), qPrintable(Pair(e, n)));

    double lat = 0, lon = 0;
    QCOMPARE(XUtility::MapToGeodetic(-13024380.4, 4028802.0, WGE, lat, lon, NAD27), 0u);
    QVERIFY2(Near(lat, 34.178548357, 1e-7) && Near(lon, -116.999134587, 1e-7), qPrintable(Pair(lat, lon)));
    // The same map point read on WGS 84. Its longitude differs from the NAD 27 one by 0.000865
    // degrees, about 80 m at this latitude, which agrees with the easting found above.
    QCOMPARE(XUtility::MapToGeodetic(-13024380.4, 4028802.0, WGE, lat, lon, WGE), 0u);
    QVERIFY2(Near(lat, 34.178573464, 1e-8) && Near(lon, -116.999999795, 1e-8), qPrintable(Pair(lat, lon)));
}

void TestXUtilityCoordinates::equidistantCylindrical()
{
    // cs2cs: +proj=merc +datum=WGS84 to +proj=eqc +ellps=WGS84 +R_A.
    double e = 0, n = 0;
    // On the sphere of equal area, radius about 6371007.18 m, both axes are plain arcs: 10 degrees
    // gives 1111950.52 and 45 degrees gives 5003777.34. With the semi-major axis as radius the
    // easting would be 1113194.91 instead.
    QCOMPARE(XUtility::MapToProjected(1113194.907933, 5591295.918553, WGE, e, n, WGE), 0u);
    QVERIFY2(Near(e, 1111950.519781, 1e-4) && Near(n, 5003777.339014, 1e-4), qPrintable(Pair(e, n)));
    double x = 0, y = 0;
    // Feeds the computed pair back rather than the reference values, so this is a true round trip
    // to the starting map point.
    QCOMPARE(XUtility::ProjectedToMap(e, n, WGE, x, y, WGE), 0u);
    QVERIFY2(Near(x, 1113194.907933, 1e-4) && Near(y, 5591295.918553, 1e-4), qPrintable(Pair(x, y)));
}

void TestXUtilityCoordinates::invalidInput_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<quint32>("expected"); // 0: any failure
    // Comparisons with NaN are false, so a range test written as "beyond the limit" lets NaN
    // through. These values check that non-finite input is refused explicitly.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The order counts: invalidInput switches on these numbers as the literals 0 to 5, so a new
    // entry has to be added in both places.
    enum { ToMap, FromMap, Datum, ToUtm, FromUtm, UtmToMap };
    QTest::newRow("latitude 91 to map") << int(ToMap) << 91.0 << 0.0 << WGE << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("latitude -90.5 to map on NAD 27")
        << int(ToMap) << -90.5 << 0.0 << NAD27 << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("latitude 95 datum shift") << int(Datum) << 95.0 << 0.0 << NAD27 << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("latitude 91 to UTM") << int(ToUtm) << 91.0 << 0.0 << WGE << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("not a number") << int(ToMap) << nan << 0.0 << WGE << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("not a number, other datum") << int(Datum) << 10.0 << nan << NAD27 << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("infinite map x") << int(FromMap) << inf << 0.0 << WGE << WGE << quint32(XUtility::CoordinateInputError);
    QTest::newRow("unknown source datum") << int(ToMap) << 34.0 << -117.0 << "XYZ" << WGE << quint32(XUtility::CoordinateInvalidDatum);
    QTest::newRow("unknown target datum") << int(FromMap) << 0.0 << 0.0 << WGE << "XYZ" << quint32(XUtility::CoordinateInvalidDatum);
    QTest::newRow("empty datum") << int(Datum) << 34.0 << -117.0 << "" << WGE << quint32(XUtility::CoordinateInvalidDatum);
    QTest::newRow("unknown datum to UTM") << int(ToUtm) << 34.0 << -117.0 << WGE << "NOPE" << quint32(XUtility::CoordinateInvalidDatum);
    // The zone is not in the columns: invalidInput takes it from the row's name, just as it does
    // the hemisphere. Renaming these rows changes what they test.
    QTest::newRow("UTM zone 0") << int(UtmToMap) << 500000.0 << 3700000.0 << WGE << WGE << 0u;
    QTest::newRow("UTM zone 61") << int(UtmToMap) << 500000.0 << 3700000.0 << WGE << WGE << 0u;
    QTest::newRow("UTM hemisphere X") << int(FromUtm) << 500000.0 << 3700000.0 << WGE << WGE << 0u;
    QTest::newRow("UTM northing far away") << int(FromUtm) << 500000.0 << 1e9 << WGE << WGE << 0u;
}

void TestXUtilityCoordinates::invalidInput()
{
    QFETCH(int, function);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(quint32, expected);
    double o1 = kSentinel, o2 = kSentinel;
    // Values that no conversion would return, so a zone or hemisphere written by a failing
    // GeodeticToUTM is noticed. The other functions do not receive these two variables.
    int zone = -7;
    QString hemisphere = QStringLiteral("?");
    quint32 status = 0;
    switch (function) {
    case 0:
        status = XUtility::GeodeticToMap(a, b, from, o1, o2, to);
        break;
    case 1:
        status = XUtility::MapToGeodetic(a, b, from, o1, o2, to);
        break;
    case 2:
        status = XUtility::ConvertDatum(a, b, from, o1, o2, to);
        break;
    case 3:
        status = XUtility::GeodeticToUTM(a, b, from, o1, o2, zone, hemisphere, to);
        break;
    case 4: {
        // "UTM hemisphere X" passes 'X' with a good northing; "UTM northing far away" passes 'N',
        // so that the northing is its single bad input.
        const char h = QByteArray(QTest::currentDataTag()).contains("hemisphere") ? 'X' : 'N';
        status = XUtility::UTMToGeodetic(a, b, h, 11, from, o1, o2, to);
        break;
    }
    case 5: {
        // A row name containing "61" gives zone 61, the other row zone 0: the nearest values on
        // either side of the valid range 1 to 60.
        const int z = QByteArray(QTest::currentDataTag()).contains("61") ? 61 : 0;
        status = XUtility::UTMToMap(a, b, z, 'N', from, o1, o2, to);
        break;
    }
    }
    QVERIFY(status != 0);
    // Zero in the table cannot mean success, which the line above has already ruled out. It marks
    // rows where the exact failure code is left open.
    if (expected != 0)
        QCOMPARE(status, expected);
    // Nothing is written that a caller could mistake for a position.
    QCOMPARE(o1, kSentinel);
    QCOMPARE(o2, kSentinel);
    QCOMPARE(zone, -7);
    QCOMPARE(hemisphere, QStringLiteral("?"));
}

// Plays two parts, told apart by an environment variable. The parent runs this program again with
// an empty table folder and inspects the outcome; the child makes the conversions that must fail.
void TestXUtilityCoordinates::missingTables()
{
    if (qEnvironmentVariableIsSet("QMX_MISSING_TABLES_CHILD")) {
        // In the child: MSPCCS_DATA names an empty folder.
        double x = kSentinel, y = kSentinel;
        QCOMPARE(XUtility::ConvertDatum(34, -117, NAD27, x, y, WGE), quint32(XUtility::CoordinateTablesMissing));
        // A UTM conversion needs the tables even with WGS 84 on both sides, so the choice of datum
        // does not avoid the error.
        QCOMPARE(XUtility::UTMToMap(430000, 3770000, 11, 'N', WGE, x, y, WGE),
                 quint32(XUtility::CoordinateTablesMissing));
        QCOMPARE(x, kSentinel);
        QCOMPARE(y, kSentinel);
        return;
    }
    // Declared before the process object, so it is destroyed after it, and the folder exists for
    // as long as the child can run.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The parent's environment already names the real tables, set by the first conversion.
    // Inserting the same key replaces that value for the child and leaves the parent's untouched.
    env.insert(QStringLiteral("MSPCCS_DATA"), empty.path());
    env.insert(QStringLiteral("QMX_MISSING_TABLES_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Both output streams are merged because the text searched for below may arrive on either of
    // them.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The argument limits the child to this one test function; initTestCase still runs there and
    // returns early.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("missingTables")});
    // Returns false if the child fails to start or is still running after two minutes, so a hang
    // becomes a test failure.
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A Qt Test program exits with the number of failed tests, so zero means the child's own
    // comparisons held. Otherwise its output is shown as the message.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("datum tables were not found")), qPrintable(output));
}

void TestXUtilityCoordinates::concurrentConversions()
{
    // Threads sharing the engines (and each other's datum pairs) get the
    // results a single thread gets.
    const QStringList datums = {NAD27, QStringLiteral("NAR-C"), QStringLiteral("EUR-M"), WGE};
    constexpr int kPerThread = 3000;
    // The seed shifts the datum cycle: at i = 0 run 0 starts with NAD 27 and run 3 with WGS 84.
    // Threads at the same step therefore work on different datum pairs.
    const auto run = [&datums](int seed, std::vector<double>* out) {
        out->resize(kPerThread * 2);
        for (int i = 0; i < kPerThread; ++i) {
            const QString& datum = datums.at((i + seed) % datums.size());
            double x = 0, y = 0;
            // Covers latitudes 30 to 46 and longitudes -120 to -71. The status is not kept; a call
            // that fails without writing leaves the zeros in x and y to be stored.
            XUtility::GeodeticToMap(30 + (i % 17), -120 + (i % 50), datum, x, y, WGE);
            (*out)[2 * i] = x;
            (*out)[2 * i + 1] = y;
        }
    };
    // Both outer vectors get their full size here, so the addresses handed to the threads stay
    // valid, and each thread writes to a vector of its own.
    std::vector<std::vector<double>> expected(4), actual(4);
    // The single-threaded results are made first, before any thread exists, and serve as the
    // reference.
    for (int t = 0; t < 4; ++t)
        run(t, &expected[t]);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(run, t, &actual[t]);
    // All threads must be joined before a check can return from the test: destroying a thread that
    // is still joinable ends the program. Joining also makes the results visible here.
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        QVERIFY(actual[t] == expected[t]);
    // Two runs that failed alike would compare equal with zeros in them; a non-zero first easting
    // shows that real conversions took place.
    QVERIFY(expected[0][0] != 0);
}

void TestXUtilityCoordinates::projectToMapCoordinates_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("offsets");
    QTest::addColumn<quint32>("status"); // 99: any non-zero code
    QTest::addColumn<double>("expectedX");
    QTest::addColumn<double>("expectedY");
    // UTM zone 11 on NAD 27 with false easting 100000 and northing -20000;
    // the same point as the cs2cs value of utmConversions.
    QTest::newRow("UTM with offsets") << 11 << 530000.0 << 3750000.0 << true << 0u << -13108926.0751 << 4014293.1711;
    // The same point without offsets. In the row above, the false values are subtracted: 530000 -
    // 100000 = 430000 and 3750000 - (-20000) = 3770000, so both rows expect one result.
    QTest::newRow("UTM without offsets") << 11 << 430000.0 << 3770000.0 << false << 0u << -13108926.0751 << 4014293.1711;
    QTest::newRow("equidistant cylindrical") << 12 << 1111950.519781 << 5003777.339014 << false << 0u << 1113194.907933
                                             << 5591295.918553;
    // x is the longitude, y the latitude; NAD 27 shifted to WGS 84 first:
    // cs2cs (+ellps=clrk66 +towgs84=-8,160,176 to +proj=merc +datum=WGS84).
    QTest::newRow("geographic") << 13 << -117.0 << 34.0 << false << 0u << -13024476.5382 << 4004913.0713;
    QTest::newRow("map coordinates") << 14 << 1234.5 << -6789.0 << false << 0u << 1234.5 << -6789.0;
    QTest::newRow("map coordinates at the limits") << 14 << -20237883.0 << 23421740.0 << true << 0u << -20237883.0
                                                   << 23421740.0;
    // One metre beyond the limits of the previous row, which are themselves still accepted. The
    // expected columns repeat the input, because a refused point must stay as it was.
    QTest::newRow("map coordinates beyond x") << 14 << 20237884.0 << 0.0 << false << 1u << 20237884.0 << 0.0;
    QTest::newRow("map coordinates beyond y") << 14 << 0.0 << -23421741.0 << false << 1u << 0.0 << -23421741.0;
    QTest::newRow("unknown id") << 77 << 430000.0 << 3770000.0 << true << 1u << 430000.0 << 3770000.0;
    QTest::newRow("unknown datum id") << 15 << 430000.0 << 3770000.0 << false << 99u << 430000.0 << 3770000.0;
    QTest::newRow("unknown kind") << 16 << 5.0 << 6.0 << false << 0u << 5.0 << 6.0;
    // The latitude is the second number here, so 95 is out of range while the longitude of 10 is
    // fine.
    QTest::newRow("geographic latitude beyond 90") << 13 << 10.0 << 95.0 << false << 99u << 10.0 << 95.0;
}

void TestXUtilityCoordinates::projectToMapCoordinates()
{
    QFETCH(int, id);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, offsets);
    QFETCH(quint32, status);
    QFETCH(double, expectedX);
    QFETCH(double, expectedY);
    // x and y are input and output at once: the function converts them in place, and the
    // comparison below therefore also covers failures, where they must be unchanged.
    const quint32 result = XUtility::ProjectToMapCoordinates(id, &x, &y, offsets);
    if (status == 99u)
        QVERIFY(result != 0);
    else
        QCOMPARE(result, status);
    QVERIFY2(Near(x, expectedX, 0.01) && Near(y, expectedY, 0.01), qPrintable(Pair(x, y)));
}

void TestXUtilityCoordinates::projectToMapCoordinatesWithoutLookup()
{
    // Empty functions take away both lookups. Id 14, which passes points through when installed,
    // must then fail with code 1 and leave the point alone.
    XUtility::SetCoordinateSystemLookup({}, {});
    double x = 1, y = 2;
    QCOMPARE(XUtility::ProjectToMapCoordinates(14, &x, &y, false), 1u);
    QCOMPARE(x, 1.0);
    QCOMPARE(y, 2.0);
    QCOMPARE(XUtility::ProjectToMapCoordinates(14, nullptr, &y, false), 1u);
    // The lookups are shared by the whole process, so they are put back for whatever test runs
    // next. The last call shows that they work again.
    InstallSystems();
    QCOMPARE(XUtility::ProjectToMapCoordinates(14, &x, &y, false), 0u);
}

// The precipitation grids' parameters: origin (23.117, 240.977), mesh
// 4.7625 km, standard longitude 255, earth radius 6371.2 km.
void TestXUtilityCoordinates::polarGrid_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("origin") << 23.117 << 240.977 << 1 << 1;
    // 240.977 - 360 = -119.023, so both ways of writing the longitude must reach the same cell.
    // Cells count from 1, not 0.
    QTest::newRow("origin, western longitude") << 23.117 << -119.023 << 1 << 1;
    // cs2cs: +proj=stere +lat_0=90 +lat_ts=60 +lon_0=-105 +R=6371200, cells
    // of 4762.5 m counted from the origin's cell: the grid is that projection.
    QTest::newRow("40 N 100 W") << 40.0 << -100.0 << 502 << 441;
    // Worked through that projection: the point lies about 1299.5 cells from the pole at (400.48,
    // 1600.50), 25 degrees east of the standard longitude. That gives column 949.7 and row 422.7,
    // and the nearest whole cells are 950 and 423.
    QTest::newRow("35 N 80 W") << 35.0 << -80.0 << 950 << 423;
}

void TestXUtilityCoordinates::polarGrid()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, column);
    QFETCH(int, row);
    int c = -1, r = -1;
    // After the two outputs come the grid's origin latitude and longitude, mesh length, standard
    // longitude and earth radius. Mesh and radius must share one unit, here kilometres.
    QCOMPARE(XUtility::LatLonToPolarGrid(lat, lon, c, r, 23.117, 240.977, 4.7625, 255, 6371.2), 0);
    QCOMPARE(c, column);
    QCOMPARE(r, row);
}

void TestXUtilityCoordinates::polarGridInverse_data()
{
    // Column and row are doubles here, unlike in the forward table, because the pole falls between
    // cell centres.
    QTest::addColumn<double>("column");
    QTest::addColumn<double>("row");
    QTest::addColumn<double>("mesh");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::newRow("origin") << 1.0 << 1.0 << 4.7625 << 23.117 << 240.977;
    // The pole's cell position, 1 - cos(l0) r0 and 1 - sin(l0) r0: the
    // north pole, at longitude standard - 270.
    QTest::newRow("north pole") << 400.48149225830804 << 1600.4971507075838 << 4.7625 << 90.0 << -15.0;
    // A southern grid (negative mesh length; here with its origin at
    // 23.117 S): the pole is the south pole, at longitude standard - 90.
    QTest::newRow("southern origin") << 1.0 << 1.0 << -4.7625 << -23.117 << 240.977;
    // With a negative mesh the pole lies on the other side of the origin's column: the offset of
    // 399.48 is subtracted from 1 instead of added. The row stays the same, and the longitude is
    // 255 - 90 = 165.
    QTest::newRow("south pole") << -398.48149225830787 << 1600.4971507075838 << -4.7625 << -90.0 << 165.0;
}

void TestXUtilityCoordinates::polarGridInverse()
{
    QFETCH(double, column);
    QFETCH(double, row);
    QFETCH(double, mesh);
    QFETCH(double, lat);
    QFETCH(double, lon);
    double olat = 0, olon = 0;
    // The origin has to lie in the hemisphere that the sign of the mesh selects, so its latitude
    // changes sign along with it.
    const double originLat = mesh < 0 ? -23.117 : 23.117;
    QCOMPARE(XUtility::PolarGridToLatLon(olat, olon, column, row, originLat, 240.977, mesh, 255, 6371.2), 0);
    QVERIFY2(Near(olat, lat, 1e-6), qPrintable(Pair(olat, olon)));
    // Longitudes are compared modulo 360: 240.977 and -119.023 differ by exactly one turn, and the
    // remainder is then 0. A plain difference would reject an equivalent angle.
    QVERIFY2(Near(std::remainder(olon - lon, 360.0), 0, 1e-6), qPrintable(Pair(olat, olon)));
}

void TestXUtilityCoordinates::polarGridRoundTrip()
{
    // Every cell centre goes back to its own cell.
    for (int column = 1; column <= 1121; column += 40) {
        // Rows 1 to 881 and columns 1 to 1121 in steps of 40 give 23 by 29, or 667 cells.
        for (int row = 1; row <= 881; row += 40) {
            double lat = 0, lon = 0;
            XUtility::PolarGridToLatLon(lat, lon, column, row, 23.117, 240.977, 4.7625, 255, 6371.2);
            // Zero is not a cell of this sweep, which starts at 1, so a forward call that writes
            // nothing shows up as a mismatch although the statuses are not checked.
            int c = 0, r = 0;
            XUtility::LatLonToPolarGrid(lat, lon, c, r, 23.117, 240.977, 4.7625, 255, 6371.2);
            QVERIFY2(c == column && r == row, qPrintable(QStringLiteral("%1 %2 -> %3 %4").arg(column).arg(row).arg(c).arg(r)));
        }
    }
}

// The generated meta-object code is included at the end because the Q_OBJECT class is defined in
// this source and must be complete before that code is compiled.
QMX_TEST_MAIN_CORE(TestXUtilityCoordinates)
#include "tst_xutilitycoordinates.moc"
