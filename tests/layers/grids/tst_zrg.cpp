// Rectilinear grids: corners along the azimuth, fixed corners, row and
// column lines, the node lattice and its extent, cells under map points,
// the cells of the area, the geometry query's texts, the pieces and their
// requests, steps keyed with their hour, the record, and layers loaded from
// the local data service against GDAL's reading of its rasters.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "data/xutility.h"
#include "layers/grids/zrg.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>

#include <gdal_priv.h>

#include <cmath>

using gridstest::Document;
using gridstest::State;

namespace {
// Metres. The centimetre tolerances below hold only while the layer computes on a sphere of
// practically this radius: one 0.1 % different would shift a 300 m side by 0.3 m.
constexpr double kEarthRadius = 6378137.0;
constexpr double kRad = 0.017453292519943295;

// Great-circle distance in metres and initial bearing in degrees between
// two points in radians (x longitude), written out here on their own.
double Distance(const ZPoint2D& a, const ZPoint2D& b)
{
    // The haversine form keeps its digits for points this close together; an arc cosine of a value
    // next to 1 would lose them for sides of 50 m.
    const double h = std::pow(std::sin((b.y - a.y) / 2), 2)
                     + std::cos(a.y) * std::cos(b.y) * std::pow(std::sin((b.x - a.x) / 2), 2);
    return 2 * kEarthRadius * std::asin(std::sqrt(h));
}

// Takes the east and north components at the first point and turns them into an angle clockwise
// from north, so a point due east gives 90.
double Bearing(const ZPoint2D& a, const ZPoint2D& b)
{
    const double y = std::sin(b.x - a.x) * std::cos(b.y);
    const double x = std::cos(a.y) * std::sin(b.y) - std::sin(a.y) * std::cos(b.y) * std::cos(b.x - a.x);
    // atan2 yields -180 to 180; negative angles are moved up by a full turn, so -90 becomes 270.
    double degrees = std::atan2(y, x) / kRad;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Sets the header and the spacings without computing corners or nodes, which is left to the call
// under test. The column and row counts come from the lists, so the two cannot disagree.
void Geometry(ZRG& rg, double azimuth, const QList<double>& dx, const QList<double>& dy)
{
    rg.grid.xllcorner = -121.8;
    rg.grid.yllcorner = 39.0;
    rg.grid.azimuth = azimuth;
    rg.dx = dx;
    rg.dy = dy;
    rg.grid.ncols = dx.size();
    rg.grid.nrows = dy.size();
}

// The buffer gets 64 bytes more than the input because deflate can make a short text slightly
// longer than it was.
QByteArray Gzip(const QByteArray& bytes)
{
    QByteArray packed(bytes.size() + 64, '\0');
    XUtility::deflater(bytes, &packed);
    return packed;
}

// Undoes the packing of a request's cell list: inflated, it is a run of little-endian 32-bit cell
// numbers.
QVector<qint32> Indices(const QByteArray& gz)
{
    QByteArray raw;
    XUtility::inflater(gz, &raw);
    QVector<qint32> out;
    // The bound drops an incomplete number at the end, so 10 bytes would give two numbers and
    // never a read past the data.
    for (int i = 0; i + 4 <= raw.size(); i += 4)
        out << qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(raw.constData() + i));
    return out;
}

// A piece's payload for n listed cells: value 1 everywhere, one step dated
// by the request's first day at 06:00.
QByteArray Piece(const DataServiceClient::GridDataRequest& request)
{
    // The count is taken from the request itself, so the reply fits whatever cells the layer chose
    // to ask for.
    const int n = Indices(request.cellIndex).size();
    // A start of 2001.0301 reads as 1 March 2001. This ties the step's date to the request, which
    // lets the tests tell the pieces apart by the keys they leave.
    const QDate day = QDate::fromString(request.startDateTime, QStringLiteral("yyyy.MMdd"));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, and the payload needs the low byte
    // first.
    out.setByteOrder(QDataStream::LittleEndian);
    // The types count as much as the values here: a qint32 written where a double belongs would
    // shift every later field by four bytes.
    out << 1.0 << -9999.0 << double(n) << qint32(n) << 1.0 << 1.0;
    out << qint32(n);
    for (int i = 0; i < n; ++i)
        out << 1.0;
    out << qint32(n);
    for (int i = 0; i < n; ++i)
        out << qint32(1);
    // The 6 after the day is the hour, and it comes back as the last part of the step's raster
    // key, as in 2001_3_1_6.
    out << qint32(1) << 1.0 << double(n) << qint32(n) << qint32(day.year()) << qint32(day.month()) << qint32(day.day())
        << qint32(6) << qint32(n);
    for (int i = 0; i < n; ++i)
        out << 1.0;
    return Gzip(bytes);
}

// Answers the geometry query only; any other query gets an empty list. The grid is fixed at two
// columns by two rows along azimuth 90, so a test varies just the spacing texts, the corner text
// and the cell size.
QStringList GeometryRow(const QString& sql, const QString& dx, const QString& dy, const QString& validvalue,
                        double cellsize)
{
    // Fifteen values separated by tabs, in the order of the columns in the select that
    // geometryTexts checks.
    if (sql.startsWith(QLatin1String("select xllcorner")))
        return {QStringLiteral("-121.8\t39\t%1\t2\t2\t-9999\t3\tWGE\t105\tmm\t1\t90\t%2\t%3\t%4")
                    .arg(cellsize)
                    .arg(dx, dy, validvalue)};
    return {};
}

// The end is the last millisecond of its day, so a step at 06:00 on the last day still falls
// inside the span.
void Span(ZRM& rm, const QDate& from, const QDate& to)
{
    rm.timeSpanStart = QDateTime(from, QTime(0, 0));
    rm.timeSpanEnd = QDateTime(to, QTime(23, 59, 59, 999));
}

// Bounds in degrees, ordered west, east, south, north. The box surrounds the lower-left corner at
// -121.8, 39 by about a degree or more on each side, so a grid of a few hundred metres there lies
// wholly inside.
void WideArea(ZRM& rm)
{
    rm.areaBounds[0] = -123;
    rm.areaBounds[1] = -120;
    rm.areaBounds[2] = 38;
    rm.areaBounds[3] = 40;
}
} // namespace

// Each test declares its State, and its Document where it has one, ahead of the ZRG. Locals are
// destroyed in reverse order, so the layer goes first, while both still exist.
class TestZRG : public QObject
{
    Q_OBJECT

private slots:
    void constructionValues();
    void cornersAlongAzimuth_data();
    void cornersAlongAzimuth();
    void linesAndNodes();
    void cellUnderMapPoint_data();
    void cellUnderMapPoint();
    void cellsOfTheArea();
    void geometryTexts_data();
    void geometryTexts();
    void piecesByInterval_data();
    void piecesByInterval();
    void gridOutsideAreaAsksNothing();
    void failedPieceKeepsLayer();
    void recordRebuildsGeometry();
    void exportRefusedWithoutWriting();
    void layersFromDemoService_data();
    void layersFromDemoService();
};

void TestZRG::constructionValues()
{
    State state;
    ZRG rg;
    QCOMPARE(rg.classTag, QStringLiteral("ZRG"));
    QCOMPARE(rg.version, QStringLiteral("1.02"));
    QCOMPARE(rg.timeInterval, 0);
    // The window starts inverted, with the minimum at the largest int and the maximum near the
    // smallest, so that any real column or row replaces them in a comparison.
    QCOMPARE(rg.minCol, 2147483647);
    QCOMPARE(rg.maxRow, -2147483647);
}

void TestZRG::cornersAlongAzimuth_data()
{
    // Azimuth 90 runs the bottom edge due east. The turned case catches code that is right only
    // while rows follow the parallels.
    QTest::addColumn<double>("azimuth");
    QTest::newRow("east") << 90.0;
    QTest::newRow("turned to 120") << 120.0;
}

void TestZRG::cornersAlongAzimuth()
{
    QFETCH(double, azimuth);
    State state;
    ZRG rg;
    Geometry(rg, azimuth, {100, 200}, {50});
    const QList<ZPoint2D> c = rg.Corners();
    QCOMPARE(c.size(), 4);
    // Corners() also leaves the running edge positions behind, one more than there are columns or
    // rows: widths 100 and 200 give 0, 100 and 300.
    QCOMPARE(rg.cumulativeX, (QList<double>{0, 100, 300}));
    QCOMPARE(rg.cumulativeY, (QList<double>{0, 50}));
    QCOMPARE(c[0].x, -121.8 * kRad);
    // The corners go around from the lower left: 0 lower left, 1 upper left, 2 upper right, 3
    // lower right. So 0 to 3 is the bottom edge, 100 + 200 = 300 m long.
    QVERIFY(std::fabs(Distance(c[0], c[3]) - 300) < 0.01);
    QVERIFY(std::fabs(Bearing(c[0], c[3]) - azimuth) < 1e-3);
    QVERIFY(std::fabs(Distance(c[0], c[1]) - 50) < 0.01);
    // The left edge stands a quarter turn anticlockwise from the azimuth: north for 90, 30 degrees
    // for 120.
    QVERIFY(std::fabs(Bearing(c[0], c[1]) - (azimuth - 90)) < 1e-3);
    QVERIFY(std::fabs(Distance(c[1], c[2]) - 300) < 0.01);
}

void TestZRG::linesAndNodes()
{
    State state;
    ZRG rg;
    Geometry(rg, 90, {100, 200}, {50});
    const QList<QList<ZPoint2D>> rows = rg.GetRowLines();
    // One row has two lines, its top and its bottom; in the same way the two columns below have
    // three.
    QCOMPARE(rows.size(), 2);
    // Row line 0 is the top edge, from C1 to C2.
    QCOMPARE(rows[0][0].x, rg.corners[1].x);
    QCOMPARE(rows[0][1].y, rg.corners[2].y);
    QCOMPARE(rg.GetColumnLines().size(), 3);
    rg.BuildNodePoints();
    // Three column lines crossing two row lines make 3 x 2 = 6 nodes, stored line by line from the
    // top and from left to right within a line.
    QCOMPARE(rg.nodePoints.size(), 6);
    QCOMPARE(rg.nodeRadians.size(), 6);
    // Three nodes on the top line, three on the bottom one; the middle
    // column line 100 m east of the left edge.
    const auto same = [](const ZPoint2D& a, const ZPoint2D& b) {
        // On a radius of 6378137 m, 1e-10 radians is about 0.64 mm.
        return std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10; // below a millimetre
    };
    QVERIFY(same(rg.nodeRadians[0], rg.corners[1]));
    QVERIFY(same(rg.nodeRadians[2], rg.corners[2]));
    QVERIFY(same(rg.nodeRadians[3], rg.corners[0]));
    QVERIFY(same(rg.nodeRadians[5], rg.corners[3]));
    // Nodes 3 and 4 are the ends of the first column's bottom edge, so they must lie its width of
    // 100 m apart.
    QVERIFY(std::fabs(Distance(rg.nodeRadians[3], rg.nodeRadians[4]) - 100) < 0.01);
    // The area bounds are the lattice's own extent afterwards.
    double extent[4] = {1e9, -1e9, 1e9, -1e9};
    // The expected extent is taken from the nodes in degrees, in the order of areaBounds: west,
    // east, south, north. The starting values of 1e9 lie outside any coordinate, so the first node
    // replaces them all.
    for (const ZPoint2D& p : qAsConst(rg.nodeDegrees)) {
        extent[0] = qMin(extent[0], p.x);
        extent[1] = qMax(extent[1], p.x);
        extent[2] = qMin(extent[2], p.y);
        extent[3] = qMax(extent[3], p.y);
    }
    for (int k = 0; k < 4; ++k)
        QCOMPARE(rg.areaBounds[k], extent[k]);
    rg.ComputeCellAreas();
    // Width times height in square metres: 100 x 50 and 200 x 50.
    QCOMPARE(rg.cellAreas, (QList<double>{5000, 10000}));
    double lon = 0, lat = 0;
    // The column comes before the row. Column 1 is the last of two, so column 2 has to be refused.
    QVERIFY(rg.CellCentre(1, 0, &lon, &lat));
    QVERIFY(!rg.CellCentre(2, 0, &lon, &lat));
    QCOMPARE(rg.CellPolygon(1, 0).size(), 4);
    // A cell's polygon starts at its top-left node. With three nodes a line, cell (1, 0) starts at
    // node 0 x 3 + 1 = 1.
    QCOMPARE(rg.CellPolygon(1, 0).at(0).x, rg.nodePoints[1].x);
}

void TestZRG::cellUnderMapPoint_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("north");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // Metres along the bottom edge and up the left edge from C0.
    QTest::newRow("top-left cell") << 90.0 << 20.0 << 90.0 << true << 0 << 0;
    // The grid is 300 m wide and 100 m high. 250 m along lies past the first column's 100 m, hence
    // column 1; 10 m up lies in the lower 50 m, hence row 1, as rows count from the top.
    QTest::newRow("bottom-right cell") << 90.0 << 250.0 << 10.0 << true << 1 << 1;
    // The -1 pairs of the outside points are not compared; the test looks at column and row only
    // for points inside.
    QTest::newRow("west of the grid") << 90.0 << -20.0 << 50.0 << false << -1 << -1;
    QTest::newRow("north of the grid") << 90.0 << 50.0 << 120.0 << false << -1 << -1;
    QTest::newRow("turned grid, top-left") << 120.0 << 20.0 << 90.0 << true << 0 << 0;
    QTest::newRow("turned grid, bottom-right") << 120.0 << 250.0 << 10.0 << true << 1 << 1;
}

// Walks from the lower-left corner to a point given in metres, converts it to map coordinates and
// asks which cell holds it.
void TestZRG::cellUnderMapPoint()
{
    QFETCH(double, azimuth);
    QFETCH(double, east);
    QFETCH(double, north);
    QFETCH(bool, inside);
    QFETCH(int, column);
    QFETCH(int, row);
    State state;
    ZRG rg;
    Geometry(rg, azimuth, {100, 200}, {50, 50});
    const ZPoint2D c0 = rg.Corners()[0];
    const double a = azimuth * kRad;
    ZPoint2D p = c0;
    // Distances are passed as positive numbers, so a point west of the corner is reached by
    // turning the direction by half a turn.
    if (east != 0)
        p = XUtility::DestinationPoint(p, east > 0 ? a : a + M_PI, XUtility::MetresToRadians(std::fabs(east)));
    // The second leg runs parallel to the left edge, a quarter turn anticlockwise from the
    // azimuth, so the turned grid's cells are reached with the same two distances as the straight
    // one's.
    p = XUtility::DestinationPoint(p, a - M_PI / 2, XUtility::MetresToRadians(north));
    double x = 0, y = 0;
    // The point is held in radians with x as longitude, while the conversion is given degrees with
    // the latitude first.
    XUtility::GeodeticToMap(p.y / kRad, p.x / kRad, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
    // -5 is no valid index, so outputs that the call leaves untouched cannot pass for a found
    // cell.
    int c = -5, r = -5;
    QCOMPARE(rg.CellAtMapPoint(x, y, &c, &r), inside);
    if (inside) {
        QCOMPARE(c, column);
        QCOMPARE(r, row);
    }
}

void TestZRG::cellsOfTheArea()
{
    State state;
    ZRG rg;
    // Three columns and two rows of 1 km cells. Cells are numbered row by row from the top, so
    // column 1 of row 1 is 1 x 3 + 1 = 4.
    Geometry(rg, 90, {1000, 1000, 1000}, {1000, 1000});
    rg.BuildNodePoints();
    // Three vertices or fewer: every cell.
    rg.areaPolygon.vertices = {ZPoint2D(0, 0), ZPoint2D(1, 1), ZPoint2D(0, 1)};
    // The triangle lies near 0, 0, far from the grid. Choosing all six cells shows that so short a
    // polygon is not tested against them at all.
    rg.SelectCellsInArea();
    QCOMPARE(rg.selectedCells, (QList<int>{0, 1, 2, 3, 4, 5}));
    // A rectangle around the right two cells of the bottom row.
    double lon = 0, lat = 0;
    // From this centre the rectangle reaches about 87 m west, 4.3 km east and 111 m north and
    // south. That takes in the centres of cells 4 and 5 but stays clear of cell 3 and of the row
    // above. Both cells count although they are covered only in part.
    QVERIFY(rg.CellCentre(1, 1, &lon, &lat));
    rg.areaPolygon.vertices = {ZPoint2D(lon - 0.001, lat - 0.001), ZPoint2D(lon + 0.05, lat - 0.001),
                               ZPoint2D(lon + 0.05, lat + 0.001), ZPoint2D(lon - 0.001, lat + 0.001)};
    rg.areaPolygon.partStarts = {0};
    rg.SelectCellsInArea();
    QCOMPARE(rg.selectedCells, (QList<int>{4, 5}));
    // The window is the smallest block of columns and rows around the selection, here columns 1 to
    // 2 of row 1.
    QCOMPARE(rg.minCol, 1);
    QCOMPARE(rg.maxCol, 2);
    QCOMPARE(rg.minRow, 1);
    QCOMPARE(rg.maxRow, 1);
    // Turns a cell number of the whole grid into its place in selectedCells: cell 5 is the second
    // of {4, 5}, while cell 3 is not selected and gives -1.
    QCOMPARE(rg.PaneCellPosition(5), 1);
    QCOMPARE(rg.PaneCellPosition(3), -1);
}

void TestZRG::geometryTexts_data()
{
    QTest::addColumn<QString>("dx");
    QTest::addColumn<QString>("dy");
    QTest::addColumn<QString>("validvalue");
    QTest::addColumn<double>("cellsize");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<bool>("fixedCorners");
    QTest::newRow("one value repeated") << QStringLiteral("250") << QStringLiteral("100, 300") << QString() << 0.0
                                        << true << QList<double>{250, 250} << false;
    // The grid has two columns, so the third width is dropped and the load goes on.
    QTest::newRow("more values than columns") << QStringLiteral("100,200,300") << QStringLiteral("50,50") << QString()
                                              << 0.0 << true << QList<double>{100, 200} << false;
    // A text of separators alone holds no number, and a grid without heights is refused.
    QTest::newRow("no heights") << QStringLiteral("100,200") << QStringLiteral(" , ") << QString() << 0.0 << false
                                << QList<double>{} << false;
    // One word among the widths is enough to refuse the whole load.
    QTest::newRow("not a number") << QStringLiteral("100,wide") << QStringLiteral("50") << QString() << 0.0 << false
                                  << QList<double>{} << false;
    // A cell size above zero sets both spacings without reading the texts; otherwise the word and
    // the empty heights would fail this load as they do above.
    QTest::newRow("cell size overrides") << QStringLiteral("wide") << QString() << QString() << 400.0 << true
                                         << QList<double>{400, 400} << false;
    // Latitude and longitude pairs in corner order, lower left first. Commas, single spaces and
    // runs of spaces all separate numbers.
    QTest::newRow("eight corner numbers")
        << QStringLiteral("100") << QStringLiteral("100")
        << QStringLiteral("39.0, -121.8, 39.01, -121.8   39.01 -121.79, 39.0, -121.79") << 0.0 << true
        << QList<double>{100, 100} << true;
    // Anything but eight numbers, one fewer here and one more below, is passed over without
    // failing the load, and the corners are computed instead.
    QTest::newRow("seven corner numbers") << QStringLiteral("100") << QStringLiteral("100")
                                          << QStringLiteral("39.0, -121.8, 39.01, -121.8, 39.01, -121.79, 39.0") << 0.0
                                          << true << QList<double>{100, 100} << false;
    QTest::newRow("nine corner numbers")
        << QStringLiteral("100") << QStringLiteral("100")
        << QStringLiteral("39.0, -121.8, 39.01, -121.8, 39.01, -121.79, 39.0, -121.79, 5") << 0.0 << true
        << QList<double>{100, 100} << false;
}

void TestZRG::geometryTexts()
{
    QFETCH(QString, dx);
    QFETCH(QString, dy);
    QFETCH(QString, validvalue);
    QFETCH(double, cellsize);
    QFETCH(bool, loads);
    QFETCH(QList<double>, widths);
    QFETCH(bool, fixedCorners);
    Document document;
    State state;
    state.content = [&](const QString& sql, int) { return GeometryRow(sql, dx, dy, validvalue, cellsize); };
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Piece(request);
        return true;
    };
    ZRG rg;
    rg.gridTypeId = 30;
    rg.timeInterval = 32;
    Span(rg, QDate(2001, 1, 1), QDate(2001, 12, 31));
    WideArea(rg);
    QCOMPARE(rg.LoadData(), loads);
    // GeometryRow answers by position, so a column added to or moved in this select must be
    // changed there too.
    QVERIFY(state.queries.first().startsWith(QStringLiteral(
        "select xllcorner, yllcorner, cellsize, ncols, nrows, nodata, cs.DatumID, d.Name, u.unitid, u.[Abbreviation], "
        "unitmultiplier, azimuth, dx, dy, validvalue from GridType, Unit as u, CoordinateSystem as cs, HorizontalDatum "
        "as d where GridType.UnitID = u.UnitID and d.DatumId = cs.DatumID and GridType.CoordinateSystemID = "
        "cs.CoordinateSystemID and GridTypeID = 30")));
    if (!loads) {
        // A refused geometry ends the load before any grid data is asked for.
        QVERIFY(state.requests.isEmpty());
        return;
    }
    QCOMPARE(rg.dx, widths);
    QCOMPARE(rg.corners.size(), 4);
    // Fixed corners are checked by their third pair, the upper right. Computed ones are checked by
    // the bottom edge, which must measure both widths: 200 m for the nine-number text, whose own
    // longitudes lie some 865 m apart.
    if (fixedCorners) {
        QCOMPARE(rg.corners[2].y, 39.01 * kRad);
        QCOMPARE(rg.corners[2].x, -121.79 * kRad);
    } else {
        // Computed from the lower-left corner along the azimuth.
        QVERIFY(std::fabs(Distance(rg.corners[0], rg.corners[3]) - (widths[0] + widths[1])) < 0.01);
    }
}

void TestZRG::piecesByInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QStringList>("pieces");
    QStringList daily;
    // Daily data is asked for one calendar month at a time. The last day is the day before the
    // next month's first, so February 2001 ends on the 28th without a table of month lengths.
    for (int m = 0; m < 13; ++m) {
        const QDate first = QDate(2001, 1, 1).addMonths(m);
        daily << first.toString(QStringLiteral("yyyy.MMdd")) + QLatin1Char('-')
                     + first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy.MMdd"));
    }
    QTest::newRow("daily, 13 whole months") << 16 << daily;
    // Monthly data is asked for by calendar year. The full year ends on the first day of its last
    // month, the final piece on the last day of the span.
    QTest::newRow("monthly, 13 whole months")
        << 32 << QStringList{QStringLiteral("2001.0101-2001.1201"), QStringLiteral("2002.0101-2002.0131")};
}

void TestZRG::piecesByInterval()
{
    QFETCH(int, interval);
    QFETCH(QStringList, pieces);
    Document document;
    State state;
    gridstest::Progress progress;
    state.progress = &progress;
    state.content = [](const QString& sql, int) { return GeometryRow(sql, QStringLiteral("100"), QStringLiteral("100"), QString(), 0); };
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Piece(request);
        return true;
    };
    ZRG rg;
    rg.gridTypeId = 30;
    rg.timeInterval = interval;
    Span(rg, QDate(2001, 1, 1), QDate(2002, 1, 31));
    WideArea(rg);
    QVERIFY(rg.LoadData());
    QStringList asked;
    for (const auto& r : state.requests) {
        asked << r.startDateTime + QLatin1Char('-') + r.endDateTime;
        QVERIFY(r.useCellIndex);
        // The cells are named by their list, so the column and row window of the request stays at
        // zero.
        QCOMPARE(r.col0 + r.col1 + r.row0 + r.row1, 0);
        QCOMPARE(r.interval, interval);
        QCOMPARE(Indices(r.cellIndex), (QVector<qint32>{0, 1, 2, 3}));
    }
    QCOMPARE(asked, pieces);
    // The secondary progress bar counts pieces: 13 for the daily row, 2 for the monthly one.
    QCOMPARE(progress.secondaryMaximum, pieces.size());
    QCOMPARE(progress.secondaryTexts.first(), QStringLiteral("Time: 01/01/2001 to ") +
                                                  (interval == 16 ? QStringLiteral("01/31/2001") : QStringLiteral("12/01/2001")));
    // Steps keep their day and hour in the key.
    QVERIFY(rg.RasterKeys().contains(QStringLiteral("raster.%1_2001_3_1_6").arg(rg.guid)) == (interval == 16));
    // A piece starts on 1 January 2001 in both rows, whereas one starts on 1 March only when
    // months are asked for separately.
    QVERIFY(rg.RasterKeys().contains(QStringLiteral("raster.%1_2001_1_1_6").arg(rg.guid)));
    QCOMPARE(rg.grid.cellSums.size(), 4);
    // Each piece brings one step with a value in each cell, so a cell's count equals the number of
    // pieces.
    QCOMPARE(rg.grid.cellCounts.value(0), pieces.size());
    // A period of one day takes in just the step of 1 January, whichever interval was loaded.
    rg.AggregatePeriod(QDate(2001, 1, 1), QDate(2001, 1, 1));
    QCOMPARE(rg.periodMeans.size(), 4);
    QCOMPARE(rg.periodStepCount, 1);
}

void TestZRG::gridOutsideAreaAsksNothing()
{
    Document document;
    State state;
    state.content = [](const QString& sql, int) { return GeometryRow(sql, QStringLiteral("100"), QStringLiteral("100"), QString(), 0); };
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Piece(request);
        return true;
    };
    ZRG rg;
    rg.gridTypeId = 30;
    Span(rg, QDate(2001, 1, 1), QDate(2001, 12, 31));
    // The latitudes still overlap the grid; only the longitudes, some 22 degrees to the east,
    // leave it without a cell.
    rg.areaBounds[0] = -100;
    rg.areaBounds[1] = -99;
    rg.areaBounds[2] = 38;
    rg.areaBounds[3] = 40;
    QVERIFY(!rg.LoadData());
    QVERIFY(state.requests.isEmpty());
}

// Loads once, then lets a second load with another geometry and a longer span fail, and expects
// each value checked to be as the first load left it.
void TestZRG::failedPieceKeepsLayer()
{
    Document document;
    State state;
    state.content = [](const QString& sql, int) { return GeometryRow(sql, QStringLiteral("100"), QStringLiteral("100"), QString(), 0); };
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Piece(request);
        return true;
    };
    ZRG rg;
    rg.gridTypeId = 30;
    rg.timeInterval = 32;
    Span(rg, QDate(2001, 1, 1), QDate(2001, 12, 31));
    WideArea(rg);
    QVERIFY(rg.LoadData());
    const QString guid = rg.guid;
    const QStringList keys = rg.RasterKeys();
    state.content = [](const QString& sql, int) { return GeometryRow(sql, QStringLiteral("300"), QStringLiteral("300"), QString(), 0); };
    // Set to the number of requests already made, so that the failure falls in the second load and
    // not in the first.
    state.failChunk = int(state.requests.size());
    Span(rg, QDate(2001, 1, 1), QDate(2003, 12, 31));
    QVERIFY(!rg.LoadData());
    QCOMPARE(rg.guid, guid);
    QCOMPARE(rg.RasterKeys(), keys);
    // The second query had already answered with 300 m cells. The old widths, the four cells and
    // the 3 x 3 nodes must survive it, so new geometry may take effect only once the data has
    // arrived.
    QCOMPARE(rg.dx, (QList<double>{100, 100}));
    QCOMPARE(rg.selectedCells.size(), 4);
    QCOMPARE(rg.nodePoints.size(), 9);
}

void TestZRG::recordRebuildsGeometry()
{
    Document document;
    State state;
    state.content = [](const QString& sql, int) { return GeometryRow(sql, QStringLiteral("100,200"), QStringLiteral("50,60"), QString(), 0); };
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Piece(request);
        return true;
    };
    ZRG rg;
    rg.gridTypeId = 30;
    rg.timeInterval = 32;
    Span(rg, QDate(2001, 1, 1), QDate(2001, 12, 31));
    WideArea(rg);
    QVERIFY(rg.LoadData());
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        rg.Write(out);
    }
    // Writing raises the version: a new layer starts at 1.02.
    QCOMPARE(rg.version, QStringLiteral("1.03"));
    QDataStream in(bytes);
    // The record opens with a string that Read does not consume. It has to be taken off first, or
    // Read would start in the wrong place.
    QString key;
    in >> key;
    ZRG read;
    read.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Read must use up exactly what Write put out; a field written but not read would leave bytes
    // here.
    QVERIFY(in.atEnd());
    QCOMPARE(read.dx, rg.dx);
    QCOMPARE(read.dy, rg.dy);
    QCOMPARE(read.nodePoints.size(), 9);
    // Node 4 is the middle one of 3 x 3, so it depends on the spacings in both directions and not
    // on the corners alone.
    QCOMPARE(read.nodePoints.at(4).x, rg.nodePoints.at(4).x);
    QCOMPARE(read.selectedCells, rg.selectedCells);
    // Row by row: 100 x 50, 200 x 50, 100 x 60 and 200 x 60.
    QCOMPARE(read.cellAreas, (QList<double>{5000, 10000, 6000, 12000}));
    QCOMPARE(read.grid.cellSums, rg.grid.cellSums);
}

// A layer that never loaded anything must report once and leave no empty file behind.
void TestZRG::exportRefusedWithoutWriting()
{
    Document document;
    State state;
    qmxtest::MessageCapture messages;
    ZRG rg;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rg.txt"));
    rg.ExportText(path, true);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("No data to be exported.\n")});
    QVERIFY(!QFile::exists(path));
}

void TestZRG::layersFromDemoService_data()
{
    QTest::addColumn<int>("gridType");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Counted from zero. Daily, January and February of the leap year 2020 put 1 March at 31 + 29
    // = 60; monthly, January 2021 follows twelve months.
    QTest::addColumn<int>("firstBand");
    // The demo's steps start on 1 January 2020.
    QTest::newRow("daily, varying widths") << 621 << 16 << QDate(2020, 3, 1) << QDate(2020, 4, 15) << 60;
    QTest::newRow("monthly, turned") << 622 << 32 << QDate(2021, 1, 1) << QDate(2021, 12, 31) << 12;
    QTest::newRow("monthly, fixed corners") << 623 << 32 << QDate(2020, 1, 1) << QDate(2020, 6, 30) << 0;
}

void TestZRG::layersFromDemoService()
{
    QFETCH(int, gridType);
    QFETCH(int, interval);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, firstBand);
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    // The server has to be running before the client takes its endpoint.
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    Document document;
    State state;
    ZRG rg;
    rg.gridTypeId = gridType;
    rg.timeInterval = interval;
    Span(rg, from, to);
    WideArea(rg);
    QVERIFY(rg.LoadData());
    const QString path = server.FilesFolder() + QStringLiteral("/grids/gridtype_%1.tif").arg(gridType);
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    QVERIFY(ds);
    const int cols = ds->GetRasterXSize(), rows = ds->GetRasterYSize();
    QCOMPARE(rg.dx.size(), cols);
    QCOMPARE(rg.dy.size(), rows);
    // With all cells selected, a position in the layer's sums equals the position in the raster,
    // which the comparison at the end relies on.
    QCOMPARE(rg.selectedCells.size(), cols * rows);
    // Both end days count, so 1 March to 15 April makes 45 + 1 = 46 daily steps. The monthly rows
    // span 364 and 181 days, which the limit of 200 tells apart as 12 and 6 months.
    const int steps = interval == 16 ? int(from.daysTo(to)) + 1 : from.daysTo(to) > 200 ? 12 : 6;
    QCOMPARE(rg.CountTimeSteps(), steps);
    QVector<double> band(cols * rows);
    QVector<double> sums(cols * rows, 0.0);
    for (int s = 0; s < steps; ++s) {
        // GDAL numbers bands from 1, hence the extra one on the zero-based step.
        QVERIFY(ds->GetRasterBand(firstBand + s + 1)->RasterIO(GF_Read, 0, 0, cols, rows, band.data(), cols, rows,
                                                               GDT_Float64, 0, 0)
                == CE_None);
        // No-data cells add nothing. The others pass through float, so the expected sums carry
        // single-precision rounding.
        for (int i = 0; i < band.size(); ++i)
            if (band[i] != -9999.0)
                sums[i] += double(float(band[i]));
    }
    GDALClose(ds);
    server.Stop();
    // The tolerance grows with the sum but never falls below 1e-6: a sum of 500 may differ by
    // 0.0005, one near zero by a millionth.
    for (int i = 0; i < sums.size(); ++i)
        QVERIFY2(std::fabs(rg.grid.cellSums.at(i) - sums.at(i)) < 1e-6 * qMax(1.0, std::fabs(sums.at(i))),
                 qPrintable(QStringLiteral("cell %1: %2, not %3").arg(i).arg(rg.grid.cellSums.at(i)).arg(sums.at(i))));
    // The model's inactive top-right cell never holds a value.
    QCOMPARE(rg.grid.cellCounts.at(cols - 1), 0);
    if (gridType == 623)
        QCOMPARE(rg.corners.at(1).y, 39.13375 * kRad);
}

QMX_TEST_MAIN(TestZRG)
#include "tst_zrg.moc"
