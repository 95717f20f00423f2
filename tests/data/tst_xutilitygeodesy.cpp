/*
 * Checks XUtility's geometry: distances, areas and destinations on the sphere and ellipsoid, then
 * plane helpers such as point in polygon and line intersection. Expected values come from fixed
 * tables, from a vector calculation here (GirardArea), or from GeographicLib's command-line tools,
 * which RunGeographicLib starts as separate processes. The tests against those tools also rewrite
 * longitudes by whole turns, because the same meridian must give the same answer however it is
 * written. Units differ between functions: the two distance functions take degrees with latitude
 * first, while SphericalPolygonArea and DestinationPoint take points in radians with longitude in
 * x.
 */
#include "data/xutility.h"
#include "qmxtest.h"

#include <QProcess>
#include <QStandardPaths>

#include <cfloat>
#include <cmath>

// Lets QTest::addColumn and QFETCH carry these types. The macro has to stand at global scope,
// ahead of the first use of the type in a test table.
Q_DECLARE_METATYPE(ZPoint2D)
Q_DECLARE_METATYPE(ZPolygon2D)

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kRad = kPi / 180.0;

// On the globe x is longitude and y latitude, the reverse of the latitude-first order used by the
// distance functions and the tools' input.
ZPoint2D P(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}

// Scales both coordinates, so the tables can stay in readable degrees.
QList<ZPoint2D> Radians(const QList<ZPoint2D>& degrees)
{
    QList<ZPoint2D> out;
    for (const ZPoint2D& p : degrees)
        out << P(p.x * kRad, p.y * kRad);
    return out;
}

struct Vec
{
    double x, y, z;
};
// Turns longitude x and latitude y, in radians, into a point on the unit sphere. (0, 0) lies on
// the x axis, 90 degrees east on the y axis and the north pole on the z axis.
Vec Unit(const ZPoint2D& p)
{
    return {std::cos(p.y) * std::cos(p.x), std::cos(p.y) * std::sin(p.x), std::sin(p.y)};
}
double Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Spherical excess of a convex ring (radians) from its interior angles.
double GirardArea(const QList<ZPoint2D>& ring)
{
    const int n = ring.size();
    double angles = 0;
    for (int i = 0; i < n; ++i) {
        // The neighbours wrap round the ring: with n = 4, vertex 0 has vertices 3 and 1 beside it.
        // The ring must therefore not repeat its first point at the end.
        const Vec a = Unit(ring.at((i + n - 1) % n)), b = Unit(ring.at(i)), c = Unit(ring.at((i + 1) % n));
        // Taking away the part of a that lies along b leaves the direction from b towards a in the
        // tangent plane at b. ta and tc need no scaling, since atan2 below depends only on the
        // ratio of its arguments.
        const Vec ta{a.x - Dot(a, b) * b.x, a.y - Dot(a, b) * b.y, a.z - Dot(a, b) * b.z};
        const Vec tc{c.x - Dot(c, b) * b.x, c.y - Dot(c, b) * b.y, c.z - Dot(c, b) * b.z};
        const Vec x = Cross(ta, tc);
        // The length of the cross product is never negative, so the angle lies between 0 and pi.
        // That makes the sum the same for both ring directions, but it also limits the function to
        // convex rings.
        angles += std::atan2(std::sqrt(Dot(x, x)), Dot(ta, tc));
    }
    // For the octant: three right angles give 3 pi / 2, less pi leaves pi / 2, an eighth of the
    // sphere's 4 pi. The caller multiplies by the squared radius.
    return angles - (n - 2) * kPi;
}

// Runs one of GeographicLib's command-line tools (Debian package
// geographiclib-tools), the independent reference here, on the given input
// lines; each output line split into numbers. Empty when the tool is missing or
// fails, which the callers treat as a failure, never as a skip.
QList<QList<double>> RunGeographicLib(const QString& tool, const QStringList& arguments, const QStringList& lines)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qWarning().noquote() << tool << "is missing: scripts/install-deps.sh installs geographiclib-tools";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // The last line gets its newline too, so that the tool sees only complete lines.
    process.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
    // The tool reads until its input ends; without closing the channel it would keep waiting and
    // the call below would run into its time limit.
    process.closeWriteChannel();
    // Also covers a program that could not be started, since waitForFinished then returns false. A
    // crash and a non-zero exit code are told apart from a normal end by the two further checks.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << tool << "failed:" << process.readAllStandardError();
        return {};
    }
    QList<QList<double>> rows;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // The output ends in a newline, so split yields an empty last piece that must not become a
        // row.
        if (line.trimmed().isEmpty())
            continue;
        QList<double> row;
        // simplified() reduces runs of blanks to one, so the pieces match the numbers one to one.
        // A field that is not a number becomes 0, so callers check the row count and size, not the
        // text.
        for (const QByteArray& field : line.simplified().split(' '))
            row << field.toDouble();
        rows << row;
    }
    return rows;
}

// The same meridians written in other ways: shifted by whole turns, and 180 as -180.
QList<double> Representations(double longitude)
{
    // 20 gives 20, 380, -340 and 740, which all name one meridian.
    QList<double> out{longitude, longitude + 360, longitude - 360, longitude + 720};
    if (longitude == 180 || longitude == -180)
        out << -longitude;
    return out;
}

// Brings the difference into the range from -turn/2 to turn/2. With a turn of 360, 179 against
// -179 differs by -2, not 358.
double FoldedDifference(double a, double b, double turn)
{
    return std::remainder(a - b, turn);
}

// partStarts holds the index of each part's first vertex, so {0, 4} splits eight vertices into two
// rings of four.
ZPolygon2D Polygon(const QList<ZPoint2D>& vertices, const QList<qint32>& partStarts)
{
    ZPolygon2D polygon;
    polygon.vertices = vertices;
    polygon.partStarts = partStarts;
    return polygon;
}
} // namespace

class TestXUtilityGeodesy : public QObject
{
    Q_OBJECT
private slots:
    void haversine_data();
    void haversine();
    void vincenty_data();
    void vincenty();
    void distanceAgainstGeodSolve_data();
    void distanceAgainstGeodSolve();
    void areaAgainstPlanimeter_data();
    void areaAgainstPlanimeter();
    void destinationAgainstGeodSolve_data();
    void destinationAgainstGeodSolve();
    void sphericalPolygonArea_data();
    void sphericalPolygonArea();
    void destinationPoint_data();
    void destinationPoint();
    void directionAngle_data();
    void directionAngle();
    void pointSegmentDistance_data();
    void pointSegmentDistance();
    void pointInPolygon_data();
    void pointInPolygon();
    void counterClockwise_data();
    void counterClockwise();
    void lineIntersection_data();
    void lineIntersection();
};

void TestXUtilityGeodesy::haversine_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // One degree on a sphere of radius 6378137 m.
    QTest::newRow("one degree of longitude") << 0.0 << 0.0 << 0.0 << 1.0 << 111319.49 << 0.01;
    QTest::newRow("one degree of latitude") << 0.0 << 0.0 << 1.0 << 0.0 << 111319.49 << 0.01;
    // Tolerance 0 asks for exactly 0, with no rounding noise left over from the formula.
    QTest::newRow("same point") << 34.0 << -117.0 << 34.0 << -117.0 << 0.0 << 0.0;
    // (the formula loses some precision right at the antipode)
    QTest::newRow("antipodes: half the circumference") << 10.0 << 20.0 << -10.0 << -160.0 << kPi * 6378137 << 1.0;
    // Meridians meet at the pole, so the 45 degrees of longitude must not change the result, a
    // quarter of the circumference.
    QTest::newRow("pole to equator") << 90.0 << 0.0 << 0.0 << 45.0 << kPi / 2 * 6378137 << 1e-6;
    // The raw difference in longitude is 359 degrees, but the short way is 1 degree, the same
    // length as in the first row.
    QTest::newRow("across the date line") << 0.0 << 179.5 << 0.0 << -179.5 << 111319.49 << 0.01;
}

void TestXUtilityGeodesy::haversine()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double d = XUtility::HaversineDistance(lat1, lon1, lat2, lon2);
    // Must be <= and not <, or the row with tolerance 0 could not pass.
    QVERIFY2(std::fabs(d - expected) <= tolerance, qPrintable(QString::number(d, 'f', 6)));
    // Swapping the two points may not change the distance.
    QVERIFY(std::fabs(XUtility::HaversineDistance(lat2, lon2, lat1, lon1) - d) < 1e-6);
}

void TestXUtilityGeodesy::vincenty_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("expected"); // metres; -1 = no convergence
    // Flinders Peak to Buninyong: Geoscience Australia's published worked
    // example of Vincenty's inverse formula, 54972.271 m (GRS 80, which
    // differs from WGS 84 by far less than a millimetre on this line).
    QTest::newRow("Flinders Peak - Buninyong") << -37.95103341666667 << 144.42486788888889
                                               << -37.65282113888889 << 143.92649552777778 << 54972.271;
    // The others: distances of PROJ's `geod -I +ellps=WGS84` (Karney's
    // geodesic algorithm, nanometre-accurate) rounded to the millimetre.
    QTest::newRow("one degree along the equator") << 0.0 << 0.0 << 0.0 << 1.0 << 111319.491;
    // About 17 km shorter than the same quarter circle on the sphere in the haversine table, so a
    // function that ignored the flattening would fail here.
    QTest::newRow("equator to pole (quarter meridian)") << 0.0 << 0.0 << 90.0 << 0.0 << 10001965.729;
    QTest::newRow("JFK - Heathrow") << 40.6413 << -73.7781 << 51.4700 << -0.4543 << 5554908.791;
    QTest::newRow("Sydney - Los Angeles") << -33.8688 << 151.2093 << 34.0522 << -118.2437 << 12063118.635;
    // A very short line, where the formula works with tiny differences and precision is lost most
    // easily.
    QTest::newRow("a few metres") << 45.0 << 10.0 << 45.0001 << 10.0001 << 13.626;
    QTest::newRow("across the date line") << 0.0 << 179.5 << 0.0 << -179.5 << 111319.491;
    QTest::newRow("long oblique line") << 60.0 << -30.0 << -60.0 << 30.0 << 14279555.808;
    // Coinciding points are a case of their own: the angle between them is 0, and the result must
    // be 0 and not -1 or NaN.
    QTest::newRow("same point") << 34.0 << -117.0 << 34.0 << -117.0 << 0.0;
    // Nearly antipodal points, where Vincenty's iteration does not settle
    // (Karney 2013, "Algorithms for geodesics", gives 19989832.828 m for the
    // first): the function must give up with -1 instead of a wrong number.
    QTest::newRow("Karney's nearly antipodal example") << -30.0 << 0.0 << 29.9 << 179.8 << -1.0;
    QTest::newRow("nearly antipodal off the equator") << 0.0 << 0.0 << 0.5 << 179.5 << -1.0;
    QTest::newRow("nearly antipodal on the equator") << 0.0 << 0.0 << 0.0 << 179.7 << -1.0;
    QTest::newRow("antipodal") << 10.0 << 20.0 << -10.0 << -160.0 << -1.0;
}

void TestXUtilityGeodesy::vincenty()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, expected);
    const double d = XUtility::VincentyDistance(lat1, lon1, lat2, lon2);
    // -1 is a marker for no result, so it is compared as such; other rows allow a millimetre.
    // Callers have to test for it before using the distance.
    if (expected < 0)
        QCOMPARE(d, -1.0);
    else
        QVERIFY2(std::fabs(d - expected) <= 0.001, qPrintable(QString::number(d, 'f', 4)));
}

void TestXUtilityGeodesy::distanceAgainstGeodSolve_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    // The raw difference is 340 degrees, the real one 20.
    QTest::newRow("0 and 360 at different latitudes") << 10.0 << 20.0 << 0.0 << 360.0;
    // Both ends lie on one meridian, so only the 10 degrees of latitude count.
    QTest::newRow("-180 and 180 on the antimeridian") << 0.0 << -180.0 << 10.0 << 180.0;
    QTest::newRow("one meridian from the pole") << 80.0 << 0.0 << -10.0 << 360.0;
    QTest::newRow("half a degree each side of the antimeridian") << 5.0 << 179.5 << -5.0 << 180.5;
    // 241.7563 is -118.2437 plus 360, so this is the Sydney to Los Angeles line of the vincenty
    // table.
    QTest::newRow("Sydney - Los Angeles east of 180") << -33.8688 << 151.2093 << 34.0522 << 241.7563;
    QTest::newRow("a few metres, a turn apart") << 45.0 << 10.0 << 45.0001 << 370.0001;
    // 725 is 5 and -600 is 120 once whole turns are removed, which leaves the points 115 degrees
    // apart.
    QTest::newRow("several turns") << 20.0 << 725.0 << -20.0 << -600.0;
    // 450 is the meridian of 90, opposite -90, so the shortest line runs over the pole: 1 degree
    // up and 1 degree down.
    QTest::newRow("across the pole") << 89.0 << -90.0 << 89.0 << 270.0 + 180.0;
    // A half turn in longitude without being antipodal: the line crosses the north pole and covers
    // 80 + 70 = 150 degrees of arc, so Vincenty's iteration still has to settle.
    QTest::newRow("exactly a half turn apart") << 10.0 << -179.0 << 20.0 << 1.0;
}

// Every way of writing the two meridians gives one distance, and it is the
// distance GeographicLib gives (Karney's geodesics on WGS 84; the spherical
// distance on a sphere of 6378137 m for the haversine).
void TestXUtilityGeodesy::distanceAgainstGeodSolve()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    // 17 significant digits carry a double through text unchanged, so the tool works on the very
    // same input.
    const QString input = QStringLiteral("%1 %2 %3 %4").arg(lat1, 0, 'g', 17).arg(lon1, 0, 'g', 17).arg(lat2, 0, 'g', 17)
                              .arg(lon2, 0, 'g', 17);
    const QList<QList<double>> ellipsoid = RunGeographicLib("GeodSolve", {"-i", "-p", "6"}, {input});
    // The second run replaces the ellipsoid by a sphere, flattening 0, to match the haversine
    // model.
    const QList<QList<double>> sphere = RunGeographicLib("GeodSolve", {"-i", "-p", "6", "-e", "6378137", "0"}, {input});
    QVERIFY2(ellipsoid.size() == 1 && ellipsoid.at(0).size() == 3, "GeodSolve gave no answer");
    QVERIFY2(sphere.size() == 1 && sphere.at(0).size() == 3, "GeodSolve gave no answer");
    // In this mode the tool prints two azimuths and then the distance in metres, hence index 2.
    const double geodesic = ellipsoid.at(0).at(2);
    const double greatCircle = sphere.at(0).at(2);
    // Pairs each spelling of the first meridian with each of the second, at least 4 * 4 = 16
    // combinations a row.
    for (double a : Representations(lon1)) {
        for (double b : Representations(lon2)) {
            const QByteArray where = QStringLiteral("%1 / %2").arg(a).arg(b).toLatin1();
            const double vincenty = XUtility::VincentyDistance(lat1, a, lat2, b);
            QVERIFY2(std::fabs(vincenty - geodesic) <= 0.001,
                     (where + ": " + QByteArray::number(vincenty, 'f', 4) + " vs " + QByteArray::number(geodesic, 'f', 4))
                         .constData());
            // The way back must agree far more closely than the millimetre allowed against the
            // tool, since both numbers come from the same formula.
            QVERIFY2(std::fabs(XUtility::VincentyDistance(lat2, b, lat1, a) - vincenty) <= 1e-6, where.constData());
            const double haversine = XUtility::HaversineDistance(lat1, a, lat2, b);
            QVERIFY2(std::fabs(haversine - greatCircle) <= 0.001,
                     (where + ": " + QByteArray::number(haversine, 'f', 4) + " vs " + QByteArray::number(greatCircle, 'f', 4))
                         .constData());
        }
    }
}

void TestXUtilityGeodesy::areaAgainstPlanimeter_data()
{
    QTest::addColumn<QList<ZPoint2D>>("ring"); // degrees; x = longitude
    QTest::newRow("cell across the antimeridian")
        << QList<ZPoint2D>{P(179.5, 0), P(-179.5, 0), P(-179.5, 1), P(179.5, 1)};
    // The same kind of cell listed in the other direction; the area has to come out positive
    // either way.
    QTest::newRow("cell across the antimeridian, clockwise")
        << QList<ZPoint2D>{P(179.5, 1), P(-179.5, 1), P(-179.5, 0), P(179.5, 0)};
    // The edge from 180 to -180 stays on one meridian although the raw longitude jumps by 360
    // degrees.
    QTest::newRow("cell with an edge on 180/-180")
        << QList<ZPoint2D>{P(179, 10), P(180, 10), P(-180, 12), P(179, 12)};
    // 200 and 185 stand for -160 and -175, so the ring crosses the antimeridian without a jump in
    // the numbers.
    QTest::newRow("triangle given east of 180")
        << QList<ZPoint2D>{P(170, -20), P(200, -25), P(185, -5)};
    QTest::newRow("cell at Greenwich written as 359 to 361")
        << QList<ZPoint2D>{P(359, 40), P(361, 40), P(361, 42), P(359, 42)};
    QTest::newRow("ordinary cell") << QList<ZPoint2D>{P(-120, 35), P(-119, 35), P(-119, 36), P(-120, 36)};
}

// Great-circle edges on a sphere of 6378137 m: GeographicLib's Planimeter on
// that sphere measures exactly what the function does. The ring is also tried
// with each vertex moved by whole turns.
void TestXUtilityGeodesy::areaAgainstPlanimeter()
{
    QFETCH(QList<ZPoint2D>, ring);
    QStringList lines;
    // The tool wants latitude first, so y is written before x.
    for (const ZPoint2D& p : ring)
        lines << QStringLiteral("%1 %2").arg(p.y, 0, 'g', 17).arg(p.x, 0, 'g', 17);
    const QList<QList<double>> result = RunGeographicLib("Planimeter", {"-p", "6", "-e", "6378137", "0"}, lines);
    QVERIFY2(result.size() == 1 && result.at(0).size() == 3, "Planimeter gave no answer");
    // Planimeter prints the vertex count, the perimeter and the area. Its area is signed by the
    // direction of the ring, while the function's is not, so the sign is dropped.
    const double expected = std::fabs(result.at(0).at(2));
    // The tolerance below is a fraction of this value; with 0 the comparison would lose its
    // meaning.
    QVERIFY(expected > 0);
    // -1 stands for the ring as given. The other passes move one vertex only, so the edges on both
    // sides of it see a raw difference that is a whole turn off, which the function has to fold
    // back.
    for (int shifted = -1; shifted < ring.size(); ++shifted) {
        for (double turn : {360.0, -360.0}) {
            QList<ZPoint2D> moved = ring;
            if (shifted >= 0)
                moved[shifted].x += turn;
            const double area = XUtility::SphericalPolygonArea(Radians(moved));
            QVERIFY2(std::fabs(area - expected) <= 1e-9 * expected,
                     qPrintable(QStringLiteral("vertex %1 moved: %2 vs %3").arg(shifted).arg(area, 0, 'f', 1)
                                    .arg(expected, 0, 'f', 1)));
        }
    }
}

void TestXUtilityGeodesy::destinationAgainstGeodSolve_data()
{
    QTest::addColumn<double>("lonDegrees");
    QTest::addColumn<double>("latDegrees");
    QTest::addColumn<double>("bearingDegrees");
    QTest::addColumn<double>("distance"); // radians of arc
    QTest::newRow("west across the antimeridian") << -179.0 << 10.0 << 270.0 << 0.05;
    QTest::newRow("east across the antimeridian") << 179.0 << -10.0 << 80.0 << 0.05;
    // Starting on the antimeridian and heading north-east, the path leaves the usual range of
    // longitudes at once.
    QTest::newRow("from 180") << 180.0 << 30.0 << 45.0 << 0.3;
    QTest::newRow("from -180") << -180.0 << 30.0 << 225.0 << 0.3;
    QTest::newRow("western start, short step") << -100.0 << 40.0 << 10.0 << 0.01;
    // 3 radians are about 171.9 degrees, so the path from 20 east ends near 191.9, which must be
    // returned as about -168.1 degrees.
    QTest::newRow("long way round") << 20.0 << 0.0 << 90.0 << 3.0;
}

// The point reached, on a sphere of 6378137 m, against GeographicLib's direct
// geodesic on that sphere; the start written in any turn gives the same point,
// with its longitude in [-pi, pi).
void TestXUtilityGeodesy::destinationAgainstGeodSolve()
{
    QFETCH(double, lonDegrees);
    QFETCH(double, latDegrees);
    QFETCH(double, bearingDegrees);
    QFETCH(double, distance);
    // The tool wants metres and the function radians of arc: 0.05 on this radius is about 318907
    // m.
    const QString input = QStringLiteral("%1 %2 %3 %4").arg(latDegrees, 0, 'g', 17).arg(lonDegrees, 0, 'g', 17)
                              .arg(bearingDegrees, 0, 'g', 17).arg(distance * 6378137.0, 0, 'g', 17);
    const QList<QList<double>> result = RunGeographicLib("GeodSolve", {"-p", "9", "-e", "6378137", "0"}, {input});
    QVERIFY2(result.size() == 1 && result.at(0).size() == 3, "GeodSolve gave no answer");
    // In direct mode the tool prints latitude, longitude and azimuth, the first two in degrees.
    const double expectedLat = result.at(0).at(0) * kRad, expectedLon = result.at(0).at(1) * kRad;
    for (double lon : Representations(lonDegrees)) {
        const ZPoint2D p = XUtility::DestinationPoint(P(lon * kRad, latDegrees * kRad), bearingDegrees * kRad, distance);
        const QByteArray where = QStringLiteral("start %1: %2 %3").arg(lon).arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17)
                                     .toLatin1();
        // The range is half open: the antimeridian is reported as -pi and never as pi, so equal
        // places get equal numbers.
        QVERIFY2(p.x >= -kPi && p.x < kPi, where.constData());
        // Folded, because the tool may write a point near the antimeridian with the other sign.
        // 1e-10 radians are less than a millimetre on the ground.
        QVERIFY2(std::fabs(FoldedDifference(p.x, expectedLon, 2 * kPi)) < 1e-10, where.constData());
        QVERIFY2(std::fabs(p.y - expectedLat) < 1e-10, where.constData());
    }
}

void TestXUtilityGeodesy::sphericalPolygonArea_data()
{
    QTest::addColumn<QList<ZPoint2D>>("ring"); // degrees; x = longitude
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("relativeTolerance");
    const double r2 = 6378137.0 * 6378137.0;
    // A 10 x 10 degree quadrilateral with great-circle edges, against
    // Girard's theorem (the angle sum less (n - 2) pi) computed from vectors.
    const QList<ZPoint2D> cell = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    const double cellArea = GirardArea(Radians(cell)) * r2;
    QTest::newRow("cell counter-clockwise") << cell << cellArea << 1e-9;
    // The reversed ring shares the expected value of the first, which pins that the sign of the
    // direction does not reach the caller.
    QList<ZPoint2D> reversed;
    for (int i = cell.size() - 1; i >= 0; --i)
        reversed << cell.at(i);
    QTest::newRow("cell clockwise") << reversed << cellArea << 1e-9;
    // Octant: an eighth of the sphere.
    QTest::newRow("octant") << QList<ZPoint2D>{P(0, 0), P(90, 0), P(0, 90)} << 4 * kPi * r2 / 8 << 1e-9;
    // Pole, (0, 0) and (60, 0): a lune of 60 degrees cut at the equator.
    QTest::newRow("triangle at the pole") << QList<ZPoint2D>{P(0, 0), P(60, 0), P(0, 90)} << kPi / 3 * r2 << 1e-9;
    // Three points on one meridian enclose nothing, and the result must be exactly 0.
    QTest::newRow("north-south edges only") << QList<ZPoint2D>{P(5, 0), P(5, 10), P(5, 20)} << 0.0 << 0.0;
    // Fewer than three vertices have no area; they must give 0 rather than an error or an index
    // past the end.
    QTest::newRow("two points") << QList<ZPoint2D>{P(0, 0), P(10, 10)} << 0.0 << 0.0;
    QTest::newRow("empty") << QList<ZPoint2D>() << 0.0 << 0.0;
}

void TestXUtilityGeodesy::sphericalPolygonArea()
{
    QFETCH(QList<ZPoint2D>, ring);
    QFETCH(double, expected);
    QFETCH(double, relativeTolerance);
    const double area = XUtility::SphericalPolygonArea(Radians(ring));
    // A NaN fails this check as well, because no comparison with it is true.
    QVERIFY2(area >= 0, qPrintable(QString::number(area)));
    // Where 0 is expected, the allowance is 0 too, so those rows demand an exact result.
    QVERIFY2(std::fabs(area - expected) <= relativeTolerance * expected,
             qPrintable(QStringLiteral("%1 vs %2").arg(area, 0, 'f', 1).arg(expected, 0, 'f', 1)));
}

void TestXUtilityGeodesy::destinationPoint_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("bearing");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("expectedLon");
    QTest::addColumn<double>("expectedLat");
    QTest::newRow("zero distance") << 0.5 << 0.3 << 1.0 << 0.0 << 0.5 << 0.3;
    // A western start has to stay negative and not come back as 2 pi - 2.
    QTest::newRow("zero distance, western longitude") << -2.0 << -0.7 << 2.0 << 0.0 << -2.0 << -0.7;
    QTest::newRow("north along a meridian") << 0.2 << 0.0 << 0.0 << 0.5 << 0.2 << 0.5;
    QTest::newRow("east along the equator") << 0.0 << 0.0 << kPi / 2 << 1.0 << 1.0 << 0.0;
    // 3.0 + 0.5 = 3.5 lies beyond pi, so one turn is taken off, which gives about -2.78.
    QTest::newRow("east across the date line") << 3.0 << 0.0 << kPi / 2 << 0.5 << 3.5 - 2 * kPi << 0.0;
    // Longitude has no meaning at the pole, but the test still fixes it at that of the start.
    QTest::newRow("quarter circle from the equator to the pole") << 0.0 << 0.0 << 0.0 << kPi / 2 << 0.0 << kPi / 2;
    // The metre helper: 6378137 m is one radian.
    QTest::newRow("metres to radians") << 0.0 << 0.0 << kPi << XUtility::MetresToRadians(6378137.0 * 0.25) << 0.0
                                       << -0.25;
}

void TestXUtilityGeodesy::destinationPoint()
{
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(double, bearing);
    QFETCH(double, distance);
    QFETCH(double, expectedLon);
    QFETCH(double, expectedLat);
    const ZPoint2D p = XUtility::DestinationPoint(P(lon, lat), bearing, distance);
    QVERIFY2(std::fabs(p.x - expectedLon) < 1e-12 && std::fabs(p.y - expectedLat) < 1e-12,
             qPrintable(QStringLiteral("%1 %2").arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17)));
}

void TestXUtilityGeodesy::directionAngle_data()
{
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("y2");
    QTest::addColumn<double>("expected");
    // Angles are in degrees, counter-clockwise from the positive x axis. Directions down and to
    // the right come out negative, -45 here and not 315.
    QTest::newRow("down-right") << 1.0 << -1.0 << -45.0;
    QTest::newRow("left") << -1.0 << 0.0 << 180.0;
    // With equal x there is no slope to work from: a higher y gives 90, and a lower or equal y
    // gives 270. Two identical points therefore report 270, so callers that care must test for
    // them first.
    QTest::newRow("same point") << 0.0 << 0.0 << 270.0;
    QTest::newRow("up") << 0.0 << 5.0 << 90.0;
    QTest::newRow("down") << 0.0 << -5.0 << 270.0;
    QTest::newRow("up-left") << -1.0 << 1.0 << 135.0;
    QTest::newRow("right") << 2.0 << 0.0 << 0.0;
}

void TestXUtilityGeodesy::directionAngle()
{
    QFETCH(double, x2);
    QFETCH(double, y2);
    QFETCH(double, expected);
    QVERIFY(std::fabs(XUtility::DirectionAngle(0, 0, x2, y2) - expected) < 1e-9);
    // Only the difference counts.
    QVERIFY(std::fabs(XUtility::DirectionAngle(100, -50, 100 + x2, -50 + y2) - expected) < 1e-9);
}

void TestXUtilityGeodesy::pointSegmentDistance_data()
{
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<double>("expected");
    // Segment (0, 0) - (10, 0).
    QTest::newRow("above the middle") << 5.0 << 3.0 << 9.0;
    // Past an end the nearest point is the end itself: (-3, 4) to (0, 0) gives 9 + 16 = 25. The
    // distance to the endless line would be 16 when squared.
    QTest::newRow("beyond the start") << -3.0 << 4.0 << 25.0;
    QTest::newRow("beyond the end") << 13.0 << -4.0 << 25.0;
    QTest::newRow("on the segment") << 7.0 << 0.0 << 0.0;
}

void TestXUtilityGeodesy::pointSegmentDistance()
{
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(double, expected);
    // The result is the squared distance, so a caller must compare it with a squared limit: 3
    // above the segment gives 9.
    QCOMPARE(XUtility::PointSegmentDistanceSquared(px, py, 0, 0, 10, 0), expected);
    // A segment of zero length is "infinitely" far, whatever the point.
    QCOMPARE(XUtility::PointSegmentDistanceSquared(px, py, 2, 2, 2, 2), 1e30);
}

void TestXUtilityGeodesy::pointInPolygon_data()
{
    QTest::addColumn<ZPolygon2D>("polygon");
    QTest::addColumn<ZPoint2D>("point");
    QTest::addColumn<bool>("inside");
    const QList<ZPoint2D> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    const ZPolygon2D one = Polygon(square, {0});
    QTest::newRow("inside") << one << P(5, 5) << true;
    QTest::newRow("outside to the right") << one << P(15, 5) << false;
    QTest::newRow("outside to the left") << one << P(-1, 5) << false;
    // The top edge belongs to the square and the bottom edge does not. Of two squares stacked on
    // each other, a point on the shared edge thus falls in exactly one.
    QTest::newRow("on the top edge: inside") << one << P(5, 10) << true;
    QTest::newRow("on the bottom edge: outside") << one << P(5, 0) << false;
    // A square with a square hole, as a second part.
    const ZPolygon2D holed = Polygon(square + QList<ZPoint2D>{P(3, 3), P(7, 3), P(7, 7), P(3, 7)}, {0, 4});
    // Edges of both parts are counted together: to the right of (5, 5) lie x = 7 and x = 10, an
    // even number, so the point is outside. Both rings run the same way round, so the hole comes
    // from the count and not from its direction.
    QTest::newRow("in the hole") << holed << P(5, 5) << false;
    // To the right of (1, 5) lie x = 3, 7 and 10, an odd number, so the point is inside.
    QTest::newRow("in the ring around the hole") << holed << P(1, 5) << true;
    // Two islands.
    const ZPolygon2D islands =
        Polygon(square + QList<ZPoint2D>{P(20, 0), P(30, 0), P(30, 10), P(20, 10)}, {0, 4});
    QTest::newRow("on the second island") << islands << P(25, 5) << true;
    // The edges at x = 20 and x = 30 cancel out; each island has to be closed on its own, with no
    // edge joining one part to the next.
    QTest::newRow("between the islands") << islands << P(15, 5) << false;
    const QList<ZPoint2D> triangle = {P(0, 0), P(10, 0), P(0, 10)};
    QTest::newRow("inside a triangle") << Polygon(triangle, {0}) << P(2, 2) << true;
    // Lies within the triangle's bounding box but past its long side, since 6 + 6 is more than 10.
    QTest::newRow("beyond the slanted edge") << Polygon(triangle, {0}) << P(6, 6) << false;
    // Without a part start there are no rings, even though vertices are present.
    QTest::newRow("no part starts") << Polygon(square, {}) << P(5, 5) << false;
    // The point lies right on the line between the two vertices, but a part needs at least three
    // to enclose anything.
    QTest::newRow("two vertices") << Polygon({P(0, 0), P(10, 10)}, {0}) << P(5, 5) << false;
    // A damaged record: part starts beyond the vertices are ignored.
    QTest::newRow("part start out of range") << Polygon(square, {0, 99}) << P(5, 5) << true;
    // The bad start is dropped, which leaves no part at all, whereas the row above still has its
    // valid first part.
    QTest::newRow("negative part start") << Polygon(square, {-3}) << P(5, 5) << false;
}

void TestXUtilityGeodesy::pointInPolygon()
{
    QFETCH(ZPolygon2D, polygon);
    QFETCH(ZPoint2D, point);
    QFETCH(bool, inside);
    QCOMPARE(XUtility::IsPointInPolygon(polygon, point), inside);
}

void TestXUtilityGeodesy::counterClockwise_data()
{
    QTest::addColumn<ZPoint2D>("c");
    QTest::addColumn<bool>("expected");
    // a = (0, 0), b = (10, 0)
    QTest::newRow("left turn") << P(5, 5) << true;
    QTest::newRow("right turn") << P(5, -5) << false;
    // The cross product of b - a and c - a is 50 for the left turn, -50 for the right turn and 0
    // here. Only a positive value counts, so points in a line are not counter-clockwise.
    QTest::newRow("collinear") << P(20, 0) << false;
}

void TestXUtilityGeodesy::counterClockwise()
{
    QFETCH(ZPoint2D, c);
    QFETCH(bool, expected);
    QCOMPARE(XUtility::IsCounterClockwise(P(0, 0), P(10, 0), c), expected);
}

void TestXUtilityGeodesy::lineIntersection_data()
{
    QTest::addColumn<QList<ZPoint2D>>("line1");
    QTest::addColumn<QList<ZPoint2D>>("line2");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("crossing diagonals") << QList<ZPoint2D>{P(0, 0), P(10, 10)} << QList<ZPoint2D>{P(0, 10), P(10, 0)}
                                        << 5.0 << 5.0;
    // The lines are taken as endless: y = 0 and x = 5 meet at (5, 0), which lies on neither of the
    // given pieces. A caller that needs a crossing of segments must check that itself.
    QTest::newRow("beyond both segments") << QList<ZPoint2D>{P(0, 0), P(1, 0)} << QList<ZPoint2D>{P(5, 1), P(5, 2)}
                                          << 5.0 << 0.0;
    // The first two points define the line, so later ones may be anywhere.
    QTest::newRow("extra points are ignored")
        << QList<ZPoint2D>{P(0, 0), P(10, 10), P(99, -3)} << QList<ZPoint2D>{P(0, 10), P(10, 0)} << 5.0 << 5.0;
    // DBL_MAX in both coordinates means that there is no intersection, so callers have to look for
    // it before using the point.
    QTest::newRow("parallel") << QList<ZPoint2D>{P(0, 0), P(10, 0)} << QList<ZPoint2D>{P(0, 1), P(10, 1)} << DBL_MAX
                              << DBL_MAX;
    // A list too short to define a line gives the same marker as parallel lines and must not be
    // read past its end.
    QTest::newRow("one point only") << QList<ZPoint2D>{P(0, 0)} << QList<ZPoint2D>{P(0, 10), P(10, 0)} << DBL_MAX
                                    << DBL_MAX;
}

void TestXUtilityGeodesy::lineIntersection()
{
    QFETCH(QList<ZPoint2D>, line1);
    QFETCH(QList<ZPoint2D>, line2);
    QFETCH(double, x);
    QFETCH(double, y);
    const ZPoint2D p = XUtility::LineIntersection(line1, line2);
    // QCOMPARE on doubles is relative, so an expected 0 has to be met exactly and the DBL_MAX
    // marker comes through unharmed.
    QCOMPARE(p.x, x);
    QCOMPARE(p.y, y);
}

QMX_TEST_MAIN_CORE(TestXUtilityGeodesy)
#include "tst_xutilitygeodesy.moc"
