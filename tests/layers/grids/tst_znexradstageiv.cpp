// NEXRAD Stage IV precipitation data: the cells of the area on the polar
// grid, the download's windows and requests, the merge of replies with a
// unit multiplier and no-data values, a failing window, the period's
// aggregation, both record forms, and layers from the demo service checked
// against GDAL's reading of its rasters.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/grids/znexradstageiv.h"
#include "map/xenum.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVector>
#include <QtEndian>

#include <gdal_priv.h>

#include <cmath>

using gridstest::Document;
using gridstest::State;

namespace {
// The fake grid type row and the fake replies both carry this value. It is a whole number that a
// double holds exactly, so the tests can compare with == and !=.
constexpr double kNoData = -9999.0;

// Sets the area as a closed ring, the first corner repeated at the end, and the bounds beside it
// in the order west, east, south, north. The vertices are assigned directly, so ring and bounds
// must be kept in agreement here.
void Area(ZNEXRADStageIV& st4, double lonMin, double lonMax, double latMin, double latMax)
{
    st4.areaPolygon.vertices = {ZPoint2D(lonMin, latMin), ZPoint2D(lonMax, latMin), ZPoint2D(lonMax, latMax),
                                ZPoint2D(lonMin, latMax), ZPoint2D(lonMin, latMin)};
    st4.areaPolygon.partStarts = {0};
    st4.areaBounds[0] = lonMin;
    st4.areaBounds[1] = lonMax;
    st4.areaBounds[2] = latMin;
    st4.areaBounds[3] = latMax;
}

// About four by three cells east of Sacramento.
void SmallArea(ZNEXRADStageIV& st4)
{
    Area(st4, -121.5, -121.33, 38.9, 39.0);
}

// Covers both dates in full, from midnight of the first to the last millisecond of the last. 1 to
// 3 January therefore gives three days of steps, not two.
void Span(ZRM& rm, const QDate& from, const QDate& to)
{
    rm.timeSpanStart = QDateTime(from, QTime(0, 0));
    rm.timeSpanEnd = QDateTime(to, QTime(23, 59, 59, 999));
}

// Unpacks a request's cell list: inflated bytes read as little-endian 32-bit integers in their
// stored order. A tail shorter than four bytes is dropped.
QVector<qint32> Indices(const QByteArray& gz)
{
    QByteArray raw;
    XUtility::inflater(gz, &raw);
    QVector<qint32> out;
    for (int i = 0; i + 4 <= raw.size(); i += 4)
        out << qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(raw.constData() + i));
    return out;
}

QByteArray Gzip(const QByteArray& bytes)
{
    // Deflate can make data that does not compress slightly longer than its input, so the buffer
    // starts with 64 bytes to spare.
    QByteArray packed(bytes.size() + 64, '\0');
    XUtility::deflater(bytes, &packed);
    return packed;
}

// The grid type's row and unit as the service gives them: the national
// grid, values in hundredths of a millimetre.
QStringList GridTypeRows(const QString& sql, double multiplier)
{
    // Queries are told apart by fragments of their SQL text, so a reworded query in the layer
    // falls through to the empty answer below. The multiplier is the last column of the row.
    if (sql.startsWith(QLatin1String("select xllcorner")))
        return {QStringLiteral("-119.023\t23.117\t4762.5\t1121\t881\t3\t-9999\t105\t%1").arg(multiplier)};
    if (sql.contains(QLatin1String("[Abbreviation]")))
        return {QStringLiteral("mm")};
    return {};
}

// A window's reply for n listed cells: the first cell without data, the
// others 100 * (position + 1) in every step, one value too many in each
// list; one step per day of the window at 06:00.
QByteArray Window(const DataServiceClient::GridDataRequest& request)
{
    // The reply's length follows from the cell list that came with the request, so the fake needs
    // no knowledge of the area.
    const int n = Indices(request.cellIndex).size();
    const QDate first = QDate::fromString(request.startDateTime, QStringLiteral("yyyy.MMdd"));
    const QDate last = QDate::fromString(request.endDateTime, QStringLiteral("yyyy.MMdd"));
    // Both dates belong to the window: 2017.0101 to 2017.0103 is a difference of two and gives
    // three steps.
    const int days = int(first.daysTo(last)) + 1;
    QVector<double> cells(n + 1);
    double stepSum = 0;
    // For n = 4 the cells are -9999, 200, 300, 400 and the surplus 500. The step sum leaves out
    // the first and the surplus, giving 900 over n - 1 = 3 values.
    for (int i = 0; i <= n; ++i) {
        cells[i] = i == 0 ? kNoData : 100.0 * (i + 1);
        stepSum += i == 0 || i == n ? 0 : cells[i];
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while the reply is little-endian
    // throughout, as the cell list is.
    out.setByteOrder(QDataStream::LittleEndian);
    // The totals cover all days of the window. With n = 4 and three days the sum is 2700 and the
    // count 9, followed by the smallest value 200 and the largest 400; the surplus cell enters
    // none of them.
    out << 1.0 << kNoData << stepSum * days << qint32((n - 1) * days) << 200.0 << 100.0 * n;
    // Each list is preceded by its length, here n + 1. The sums come first, then the counts; a
    // cell without data has -9999 as its sum and 0 as its count.
    out << qint32(n + 1);
    for (int i = 0; i <= n; ++i)
        out << (i == 0 ? kNoData : cells[i] * days);
    out << qint32(n + 1);
    for (int i = 0; i <= n; ++i)
        out << qint32(i == 0 ? 0 : days);
    out << qint32(days);
    // Every step repeats the same cell values, so a cell's sum over the window is its value times
    // the number of days. The step's own sum and count come before its date, hour and cells.
    for (int d = 0; d < days; ++d) {
        const QDate day = first.addDays(d);
        out << 1.0 << stepSum << qint32(n - 1) << qint32(day.year()) << qint32(day.month()) << qint32(day.day())
            << qint32(6) << qint32(n + 1);
        for (double v : cells)
            out << v;
    }
    return Gzip(bytes);
}

// Installs the two callbacks that replace the service: one answers SQL, the other grid windows.
// The multiplier is captured by value because the callbacks run after this function has returned.
void StandIn(State& state, double multiplier)
{
    state.content = [multiplier](const QString& sql, int) { return GridTypeRows(sql, multiplier); };
    state.fetch = [](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        *payload = Window(request);
        return true;
    };
}

// The cells whose centres lie in the area, looked for over a wide piece of
// the grid.
QList<int> CellsByHand(const ZNEXRADStageIV& st4)
{
    // An independent reckoning of the selection: each centre is projected and tested against the
    // polygon. Rows form the outer loop, so the indices ascend, and list comparisons with this
    // result check the order as well.
    QList<int> cells;
    for (int r = 380; r < 560; ++r)
        for (int c = 0; c < 140; ++c) {
            double lat = 0, lon = 0;
            // The function takes columns and rows counted from 1, hence the + 1. The longitude
            // 240.977 is 360 - 119.023, the corner in the grid type row, and 4.7625 is its cell
            // size of 4762.5 m in kilometres.
            XUtility::PolarGridToLatLon(lat, lon, c + 1, r + 1, 23.117, 240.977, 4.7625, 255, 6371.2);
            if (XUtility::IsPointInPolygon(st4.areaPolygon, ZPoint2D(lon, lat)))
                cells << r * 1121 + c;
        }
    return cells;
}

// Collects message texts for as long as it lives and then puts the previous handler back. The
// handler holds this object's address, so the object must stay where it was created until its
// destructor has run.
class Messages
{
public:
    Messages()
    {
        m_previous = XMessageSink::SetHandler(
            [this](XMessageSink::Kind, const QString&, const QString& text) { shown << text; });
    }
    ~Messages() { XMessageSink::SetHandler(m_previous); }
    QStringList shown;

private:
    XMessageSink::Handler m_previous;
};
} // namespace

// Slots ending in _data supply the rows for the slot of the same name. The tests build their own
// layer and fake state, so none relies on what another left behind.
class TestZNEXRADStageIV : public QObject
{
    Q_OBJECT

private slots:
    void cellsOfTheArea_data();
    void cellsOfTheArea();
    void areaWithoutCellAsksNothing();
    void windowsByInterval_data();
    void windowsByInterval();
    void requestsOfTheWindows();
    void mergeWithMultiplierAndNoData();
    void failingWindowEndsTheLoad();
    void serviceOutOfReachEndsTheLoadOnce_data();
    void serviceOutOfReachEndsTheLoadOnce();
    void periodOverSelectedCells();
    void currentRecordRebuildsCells();
    void olderRecordKeepsStoredCells();
    void cellUnderMapPoint_data();
    void cellUnderMapPoint();
    void layersFromDemoService_data();
    void layersFromDemoService();
};

// Every area here must lie within the rows 380 to 559 and columns 0 to 139 that CellsByHand scans;
// beyond them the expected list would lack cells.
void TestZNEXRADStageIV::cellsOfTheArea_data()
{
    QTest::addColumn<double>("lonMin");
    QTest::addColumn<double>("lonMax");
    QTest::addColumn<double>("latMin");
    QTest::addColumn<double>("latMax");
    QTest::newRow("a few cells") << -121.5 << -121.33 << 38.9 << 39.0;
    QTest::newRow("a county") << -122.2 << -121.5 << 38.3 << 38.9;
    QTest::newRow("one degree further north") << -122.0 << -121.0 << 39.5 << 40.5;
}

void TestZNEXRADStageIV::cellsOfTheArea()
{
    QFETCH(double, lonMin);
    QFETCH(double, lonMax);
    QFETCH(double, latMin);
    QFETCH(double, latMax);
    ZNEXRADStageIV st4;
    // No load runs in this test, so the grid's dimensions, which would otherwise come with the
    // grid type, are set by hand before the selection.
    st4.precipGrid.ncols = 1121;
    st4.precipGrid.nrows = 881;
    Area(st4, lonMin, lonMax, latMin, latMax);
    st4.SelectCellsInArea();
    const QList<int> expected = CellsByHand(st4);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(st4.selectedCells, expected);
    QCOMPARE(st4.selectedCellCount, expected.size());
    QCOMPARE(Indices(st4.packedCellIndex).toList(), expected);
    // The mask has one byte for each cell of the whole national grid, 987601 in all. The count of
    // ones together with the check of each expected index shows that no other cell is marked.
    QCOMPARE(st4.cellMask.size(), 1121 * 881);
    QCOMPARE(st4.cellMask.count('\1'), expected.size());
    for (int g : expected)
        QCOMPARE(int(st4.cellMask.at(g)), 1);

    st4.BuildPolarNodePoints(1121, 881);
    st4.ComputeCellAreas();
    // Nodes are cell corners, so there is one more than there are cells in each direction.
    QCOMPARE(st4.nodePoints.size(), 1122 * 882);
    QCOMPARE(st4.cellAreas.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // A node row is one longer than a cell row, so the index has to be rebuilt from column and
        // row. Cell 60 of row 452 has its first corner at 452 * 1122 + 60 = 507204, and the others
        // are 507205, 508327 and 508326, in order round the cell.
        const int g = expected.at(i), c = g % 1121, r = g / 1121, n = r * 1122 + c;
        for (int node : {n, n + 1, n + 1123, n + 1122})
            QVERIFY(st4.nodePoints.at(node).x != 0 || st4.nodePoints.at(node).y != 0);
        // The mesh shrinks away from 60 degrees north as (1 + sin lat) / (1 + sin 60).
        double lat = 0, lon = 0;
        ZNEXRADStageIV::CellCentre(c, r, &lat, &lon);
        // At 39 degrees north the factor is about 0.873, which makes the side about 4158 m and the
        // area 17.3 square kilometres. The scale is taken at the centre only, hence the tolerance
        // of one percent.
        const double mesh = 4762.5 * (1 + std::sin(lat * M_PI / 180)) / (1 + std::sin(M_PI / 3));
        QVERIFY2(std::fabs(st4.cellAreas.at(i) / (mesh * mesh) - 1) < 0.01,
                 qPrintable(QStringLiteral("cell %1: %2 m2").arg(g).arg(st4.cellAreas.at(i))));
    }
    // A node away from every selected cell is left at the origin.
    const int far = (expected.first() / 1121 - 3) * 1122 + expected.first() % 1121;
    // The list ascends, so its first cell lies in the lowest selected row. A node three rows below
    // that is a corner of no selected cell.
    QCOMPARE(st4.nodePoints.at(far).x, 0.0);
    QCOMPARE(st4.nodePoints.at(far).y, 0.0);
}

void TestZNEXRADStageIV::areaWithoutCellAsksNothing()
{
    Document document;
    State state;
    StandIn(state, 100);
    ZNEXRADStageIV st4;
    // Narrower than a cell and between centres.
    Area(st4, -121.4500, -121.4499, 38.9500, 38.9501);
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 2));
    // The area is roughly 9 by 11 m in a mesh of about 4 km. With no centre inside it, the load
    // must return false before it asks for a window, although the fake service would answer.
    QVERIFY(!st4.LoadData());
    QVERIFY(state.requests.isEmpty());
}

void TestZNEXRADStageIV::windowsByInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("windows");
    // Hourly windows hold three days, so ten days split into 3 + 3 + 3 + 1.
    QTest::newRow("ten days hourly") << int(XEnum::Hourly) << QDate(2017, 1, 1) << QDate(2017, 1, 10)
                                     << QStringList{"2017.0101-2017.0103", "2017.0104-2017.0106",
                                                    "2017.0107-2017.0109", "2017.0110-2017.0110"};
    // Six-hourly windows hold five days, so the same ten days fit in two.
    QTest::newRow("ten days six-hourly") << int(XEnum::Six_Hourly) << QDate(2017, 1, 1) << QDate(2017, 1, 10)
                                         << QStringList{"2017.0101-2017.0105", "2017.0106-2017.0110"};
    // The first daily window has 31 days, counting both ends, and the next begins on the day after
    // it ends. The last is cut at the end of the period.
    QTest::newRow("daily from 15 January") << int(XEnum::Daily) << QDate(2017, 1, 15) << QDate(2017, 2, 20)
                                           << QStringList{"2017.0115-2017.0214", "2017.0215-2017.0220"};
    QTest::newRow("one day hourly") << int(XEnum::Hourly) << QDate(2017, 1, 5) << QDate(2017, 1, 5)
                                    << QStringList{"2017.0105-2017.0105"};
}

void TestZNEXRADStageIV::windowsByInterval()
{
    QFETCH(int, interval);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, windows);
    QStringList seen;
    // The split is first checked on its own as a static function, then through the requests that a
    // real load makes.
    for (const ZNEXRADStageIV::Window& w : ZNEXRADStageIV::Windows(from, to, interval))
        seen << w.start.toString(QStringLiteral("yyyy.MMdd")) + QLatin1Char('-')
                    + w.end.toString(QStringLiteral("yyyy.MMdd"));
    QCOMPARE(seen, windows);

    // The download asks for the same windows, showing progress only for more than one.
    Document document;
    State state;
    StandIn(state, 1);
    gridstest::Progress progress;
    state.progress = &progress;
    ZNEXRADStageIV st4;
    st4.timeInterval = interval;
    SmallArea(st4);
    Span(st4, from, to);
    QVERIFY(st4.LoadData());
    QStringList asked;
    for (const DataServiceClient::GridDataRequest& r : qAsConst(state.requests))
        asked << r.startDateTime + QLatin1Char('-') + r.endDateTime;
    QCOMPARE(asked, windows);
    QCOMPARE(progress.shown, windows.size() > 1 ? 1 : 0);
    // One secondary step is counted for each window. A load with a single window neither shows the
    // progress nor steps it.
    QCOMPARE(progress.secondarySteps, windows.size() > 1 ? windows.size() : 0);
    QVERIFY(!progress.visible);
}

void TestZNEXRADStageIV::requestsOfTheWindows()
{
    Document document;
    State state;
    StandIn(state, 1);
    ZNEXRADStageIV st4;
    st4.gridTypeId = 641;
    st4.timeInterval = XEnum::Hourly;
    SmallArea(st4);
    // Four hourly days need two windows, 1 to 3 January and 4 January alone, so a later request
    // can be checked as well as the first.
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 4));
    QVERIFY(st4.LoadData());
    QCOMPARE(state.requests.size(), 2);
    for (const DataServiceClient::GridDataRequest& r : qAsConst(state.requests)) {
        QCOMPARE(r.gridTypeID, 641);
        QCOMPARE(r.interval, int(XEnum::Hourly));
        QVERIFY(r.useCellIndex);
        QCOMPARE(r.cellIndex, st4.packedCellIndex);
        QCOMPARE(Indices(r.cellIndex).toList(), st4.selectedCells);
        // The cells are named by the packed list, so the fields for a rectangle of columns and
        // rows add up to zero.
        QCOMPARE(r.col0 + r.col1 + r.row0 + r.row1, 0);
    }
    // By the second request the value -9999 has been given by both the grid type row and the first
    // reply.
    QCOMPARE(state.requests.at(1).nodata, kNoData);
}

void TestZNEXRADStageIV::mergeWithMultiplierAndNoData()
{
    Document document;
    State state;
    StandIn(state, 100);
    ZNEXRADStageIV st4;
    st4.timeInterval = XEnum::Daily;
    SmallArea(st4);
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 3));
    QVERIFY(st4.LoadData());
    const int n = st4.selectedCellCount;
    // With three or more cells, the first cell with data and the last one are different cells in
    // the checks below.
    QVERIFY(n > 2);
    QCOMPARE(st4.precipGrid.unitMultiplier, 100.0);
    // The replies list n + 1 values; the surplus one must not reach the layer.
    QCOMPARE(st4.precipGrid.cellSums.size(), n);
    // A cell without data ends with the sum 0 and the count 0. The -9999 in the reply's list of
    // sums must not be added or divided.
    QCOMPARE(st4.precipGrid.cellSums.at(0), 0.0);
    QCOMPARE(st4.precipGrid.cellCounts.at(0), 0);
    for (int i = 1; i < n; ++i) {
        // Cell 1 has 200 in each reply step, which is 2 mm after division by 100 and 6 mm over
        // three days.
        QCOMPARE(st4.precipGrid.cellSums.at(i), 3.0 * (i + 1));
        QCOMPARE(st4.precipGrid.cellCounts.at(i), 3);
    }
    QCOMPARE(st4.precipGrid.totalCount, 3 * (n - 1));
    const QStringList keys = st4.RasterKeys();
    QCOMPARE(keys.size(), 3);
    // Each step is stored under its own key, which ends in year, month, day and hour without
    // leading zeros.
    QVERIFY2(keys.first().endsWith(QLatin1String("_2017_1_1_6")), qPrintable(keys.first()));
    QByteArray blob;
    QVERIFY(st4.ReadDocumentBlob(keys.first(), blob, ZRM::kRasterTable));
    const GridResult step(blob);
    QCOMPARE(step.hour, 6);
    QCOMPARE(step.cells.size(), n);
    // No data stays as it is; values are divided by the multiplier.
    QCOMPARE(step.cells.at(0), kNoData);
    QCOMPARE(step.cells.at(1), 2.0);
    // The last listed cell has 100 * n in the reply and so n here. A list shifted by one, or one
    // that took in the surplus, would show n + 1.
    QCOMPARE(step.cells.at(n - 1), double(n));
}

void TestZNEXRADStageIV::failingWindowEndsTheLoad()
{
    Document document;
    State state;
    StandIn(state, 1);
    Messages messages;
    ZNEXRADStageIV st4;
    st4.timeInterval = XEnum::Hourly;
    SmallArea(st4);
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 4));
    QVERIFY(st4.LoadData());
    const QStringList before = st4.RasterKeys();
    const QList<double> sums = st4.precipGrid.cellSums;

    // The first load left its two requests in the list; clearing it lets the count below cover the
    // second load alone.
    state.requests.clear();
    // The index counts from 0, so of the four windows the third, 7 to 9 January, fails. The fourth
    // is then not asked for, which leaves three requests.
    state.failChunk = 2;
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 10));
    QVERIFY(!st4.LoadData());
    QCOMPARE(state.requests.size(), 3);
    QCOMPARE(messages.shown.size(), 1);
    // The message gives the dates in the default locale's short format, so the expected text is
    // built the same way and holds under any locale.
    const QString window = QStringLiteral("%1 to %2").arg(
        QDate(2017, 1, 7).toString(QLocale().dateFormat(QLocale::ShortFormat)),
        QDate(2017, 1, 9).toString(QLocale().dateFormat(QLocale::ShortFormat)));
    QVERIFY2(messages.shown.first().contains(window), qPrintable(messages.shown.first()));
    // The layer keeps what it had, and the windows read before are gone again.
    QCOMPARE(st4.RasterKeys(), before);
    // The layer's own key list could look right while rows stay behind in the document, so the
    // stored rows are counted too.
    QCOMPARE(document.Keys(QStringLiteral("raster.%")).size(), before.size());
    QCOMPARE(st4.precipGrid.cellSums, sums);
}

void TestZNEXRADStageIV::serviceOutOfReachEndsTheLoadOnce_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("refuses connections") << false;
    QTest::newRow("accepts and never answers") << true;
}

void TestZNEXRADStageIV::serviceOutOfReachEndsTheLoadOnce()
{
    QFETCH(bool, silent);
    // The bound in milliseconds on waiting for the service, kept short so that the silent case
    // ends soon.
    const qint64 bound = 1500;
    qmxtest::UnreachableService unreachable(silent, bound);
    QVERIFY(unreachable.Ready());
    Document document;
    State state;
    StandIn(state, 1);
    state.fetch = nullptr; // the windows come from the service
    DataServiceClient away(unreachable.Url());
    // The user points to the client, so it is declared after it and goes out of scope first.
    const qmxtest::ServiceUser user(&away, 2);
    Messages messages;
    ZNEXRADStageIV st4;
    st4.timeInterval = XEnum::Hourly;
    SmallArea(st4);
    // Hundreds of windows.
    Span(st4, QDate(2016, 1, 1), QDate(2017, 12, 31));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!st4.LoadData());
    const qint64 ms = timer.elapsed();
    unreachable.RestoreBound();
    // The period has 731 days and thus 244 hourly windows. Waiting 1.5 s for each would take about
    // six minutes; the limit of 11.5 s only holds if the load gives up early.
    QVERIFY2(ms < bound + 10000, qPrintable(QString::number(ms)));
    // Told once, in the user's words; no layer data, no rows left behind.
    QCOMPARE(messages.shown, QStringList{XServiceOutage::Message()});
    QVERIFY(st4.RasterKeys().isEmpty());
    QVERIFY(document.Keys(QStringLiteral("raster.%")).isEmpty());
    // Only a service that accepts has connections to count. Exactly one shows that no further
    // window was tried after the first went unanswered; QTRY_VERIFY runs the event loop until the
    // connection is noticed.
    if (silent) {
        QTRY_VERIFY(unreachable.HasConnections());
        QCOMPARE(unreachable.TakeConnections(), 1);
    }
}

void TestZNEXRADStageIV::periodOverSelectedCells()
{
    Document document;
    State state;
    StandIn(state, 100);
    ZNEXRADStageIV st4;
    SmallArea(st4);
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 5));
    QVERIFY(st4.LoadData());
    // A damaged step inside the period is passed over.
    QVERIFY(st4.WriteDocumentBlob(GridResult::CacheKey(st4.guid, 2017, 1, 3, 12), QByteArray("xx"),
                                  ZRM::kRasterTable));
    // The period holds the 06:00 steps of 2 and 3 January and the damaged one at 12:00 on the 3rd.
    // Two steps count: cell 1 has 2 mm in each, so its sum is 4 and its mean 2, the divisor
    // leaving out the damaged step.
    st4.AggregatePeriod(QDate(2017, 1, 2), QDate(2017, 1, 3));
    const int n = st4.selectedCellCount;
    QCOMPARE(st4.periodStepCount, 2);
    QCOMPARE(st4.periodSums.size(), n);
    QCOMPARE(st4.periodSums.at(0), kNoData);
    QCOMPARE(st4.periodMeans.at(0), kNoData);
    QCOMPARE(st4.periodSums.at(1), 4.0);
    QCOMPARE(st4.periodMeans.at(1), 2.0);
    // A period without steps must not keep the results of the one before: the sum of 4 becomes no
    // data again.
    st4.AggregatePeriod(QDate(2018, 1, 1), QDate(2018, 1, 31));
    QCOMPARE(st4.periodStepCount, 0);
    QCOMPARE(st4.periodSums.at(1), kNoData);
}

void TestZNEXRADStageIV::currentRecordRebuildsCells()
{
    Document document;
    State state;
    StandIn(state, 100);
    ZNEXRADStageIV st4;
    st4.gridTypeId = 643;
    SmallArea(st4);
    Span(st4, QDate(2017, 1, 1), QDate(2017, 1, 2));
    st4.paneGroupOpen[1] = false;
    QVERIFY(st4.LoadData());
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        st4.Write(out);
    }
    QDataStream in(bytes);
    QString key;
    in >> key;
    ZNEXRADStageIV back;
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // Read has to take exactly what Write put down after the key, which the caller consumes
    // itself. A field added to only one of the two shows up here or in the status.
    QVERIFY(in.atEnd());
    QCOMPARE(back.version, QStringLiteral("1.03"));
    QCOMPARE(back.selectedCells, st4.selectedCells);
    QCOMPARE(back.packedCellIndex, st4.packedCellIndex);
    QCOMPARE(back.cellAreas, st4.cellAreas);
    QCOMPARE(back.nodePoints.size(), st4.nodePoints.size());
    QCOMPARE(back.precipGrid.cellSums, st4.precipGrid.cellSums);
    QCOMPARE(back.precipGrid.unitAbbreviation, QStringLiteral("mm"));
    QCOMPARE(back.displayUnitId, 105);
    QVERIFY(!back.paneGroupOpen[1]);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(back.values[i], st4.values[i]);
}

void TestZNEXRADStageIV::olderRecordKeepsStoredCells()
{
    Document document;
    State state;
    // The fake service has no rows to give, so the values checked below must come from the record.
    state.content = [](const QString&, int) { return QStringList(); };
    ZNEXRADStageIV st4;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The first string is the key that the caller reads before Read; the last one is the
        // version, which selects the older layout.
        out << QStringLiteral("Gridded Map") << QStringLiteral("Old rain") << QStringLiteral("Gridded Map")
            << QStringLiteral("ZNEXRADStageIV") << QStringLiteral("1.02");
        ZObjectData plain;
        plain.Write(out);
        out << qint32(643) << qint32(1) << qint32(0) << qint32(16);
        out << -122.0 << -121.0 << 38.0 << 39.0;
        out << QDateTime(QDate(2017, 1, 1), QTime(0, 0)) << QDateTime(QDate(2017, 1, 2), QTime(0, 0)) << qint32(7);
        out << QColor(Qt::red) << true;
        out << quint32(0) << QList<qint32>();
        ClassificationParameters classes;
        out << classes << classes << classes << classes;
        out << true;
        // A grid of 4 by 3 cells with two values: the total 5 and the count 2 match the cell sums
        // 1 and 4 and the counts of 1 each.
        out << 1.0 << -119.023 << 23.117 << 4762.5 << qint32(4) << qint32(3) << kNoData << 5.0 << qint32(2) << 1.0
            << 4.0 << qint32(105) << QStringLiteral("mm") << 1.0 << QList<double>{1.0, 4.0} << QList<qint32>{1, 1};
        // One step of the older inline form.
        out << qint32(1) << 1.03 << 5.0 << qint32(2) << qint32(2017) << qint32(1) << qint32(1) << qint32(0)
            << QList<double>{1.0, 4.0};
        // The number of nodes, then x and y of each in turn: (10, 20) and (30, 40). The check on
        // node 1 thus expects x = 30.
        out << quint32(2) << 10.0 << 20.0 << 30.0 << 40.0;
        // This layout stores the selected cells and their areas, and they must be kept as read.
        // The invented indices 5 and 6 could not result from a new selection in the record's
        // bounds.
        out << QList<qint32>{5, 6};
        out << quint32(2) << 1e7 << 2e7;
        out << true << false << true;
    }
    QDataStream in(bytes);
    QString key;
    in >> key;
    st4.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(st4.selectedCells, (QList<int>{5, 6}));
    QCOMPARE(st4.selectedCellCount, 2);
    QCOMPARE(st4.cellAreas, (QList<double>{1e7, 2e7}));
    QCOMPARE(st4.nodePoints.size(), 2);
    QCOMPARE(st4.nodePoints.at(1).x, 30.0);
    QCOMPARE(st4.layer, 7);
    QVERIFY(!st4.paneGroupOpen[1]);
    // The step stood inside the record, yet after reading it is found in the raster table under a
    // key, like the steps of a fresh load.
    const QStringList keys = st4.RasterKeys();
    QCOMPARE(keys.size(), 1);
    QByteArray blob;
    QVERIFY(st4.ReadDocumentBlob(keys.first(), blob, ZRM::kRasterTable));
    QCOMPARE(GridResult(blob).cells, (QList<double>{1.0, 4.0}));
}

void TestZNEXRADStageIV::cellUnderMapPoint_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("inside");
    QTest::newRow("Sacramento") << 38.58 << -121.49 << true;
    QTest::newRow("west of the prime meridian, eastern US") << 40.0 << -80.0 << true;
    QTest::newRow("south of the grid") << 5.0 << -100.0 << false;
}

void TestZNEXRADStageIV::cellUnderMapPoint()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, inside);
    ZNEXRADStageIV st4;
    st4.precipGrid.ncols = 1121;
    st4.precipGrid.nrows = 881;
    double x = 0, y = 0;
    // Both datum arguments are the same, so the point is projected without a shift between datums.
    XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
    int col = -1, row = -1;
    QCOMPARE(st4.CellAtMapPoint(x, y, col, row), inside);
    if (!inside)
        return;
    // The cell's centre lies within half a mesh of the point.
    double lat = 0, lon = 0;
    ZNEXRADStageIV::CellCentre(col, row, &lat, &lon);
    // The farthest point of a square cell from its centre is a corner, at 0.707 of the side. The
    // limit of 0.75 of the nominal mesh is 3572 m, and the true sides south of 60 degrees are
    // shorter still.
    QVERIFY2(XUtility::HaversineDistance(lat, lon, latitude, longitude) < 4762.5 * 0.75,
             qPrintable(QStringLiteral("%1 %2 for %3 %4").arg(lat).arg(lon).arg(latitude).arg(longitude)));
}

void TestZNEXRADStageIV::layersFromDemoService_data()
{
    QTest::addColumn<int>("gridType");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The band is counted from 0 since the start of the demo's raster. Hourly: 9 days * 24 = 216,
    // with 4 * 24 = 96 steps. Six-hourly: 31 * 4 = 124, with 12 * 4 = 48. Daily: 366 days of 2020
    // and 353 of 2021 make 719, with 12 + 10 = 22 steps.
    QTest::addColumn<int>("firstBand");
    QTest::addColumn<int>("steps");
    // The demo's hours start on 1 November 2022, its six hours on 1 January
    // 2022, its days on 1 January 2020.
    QTest::newRow("hourly") << 641 << int(XEnum::Hourly) << QDate(2022, 11, 10) << QDate(2022, 11, 13) << 216 << 96;
    QTest::newRow("six-hourly") << 642 << int(XEnum::Six_Hourly) << QDate(2022, 2, 1) << QDate(2022, 2, 12) << 124
                                << 48;
    QTest::newRow("daily") << 643 << int(XEnum::Daily) << QDate(2021, 12, 20) << QDate(2022, 1, 10) << 719 << 22;
}

void TestZNEXRADStageIV::layersFromDemoService()
{
    QFETCH(int, gridType);
    QFETCH(int, interval);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, firstBand);
    QFETCH(int, steps);
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    Document document;
    State state;
    ZNEXRADStageIV st4;
    st4.gridTypeId = gridType;
    st4.timeInterval = interval;
    Span(st4, from, to);
    // Over the demo's window and past its western edge.
    Area(st4, -122.3, -121.2, 38.7, 39.2);
    QVERIFY(st4.LoadData());
    QCOMPARE(st4.precipGrid.ncols, 1121);
    QCOMPARE(st4.precipGrid.unitMultiplier, 100.0);
    QCOMPARE(st4.CountTimeSteps(), steps);

    const QString path = server.FilesFolder() + QStringLiteral("/grids/gridtype_%1.tif").arg(gridType);
    // GDALOpen finds no driver for the file unless the drivers have been registered.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    QVERIFY(ds);
    const int size = ds->GetRasterXSize();
    QVector<double> band(size * size), sums(size * size, 0.0);
    QVector<int> counts(size * size, 0);
    for (int s = 0; s < steps; ++s) {
        // GDAL counts bands from 1, hence the + 1: the hourly case starts with band 217.
        QVERIFY(ds->GetRasterBand(firstBand + s + 1)->RasterIO(GF_Read, 0, 0, size, size, band.data(), size, size,
                                                               GDT_Float64, 0, 0)
                == CE_None);
        for (int i = 0; i < band.size(); ++i)
            if (band[i] != kNoData) {
                // The raster holds raw hundredths, while the layer's sums are already divided by
                // the multiplier. No-data values are skipped in both sum and count, as the layer
                // does.
                sums[i] += band[i] / 100.0;
                ++counts[i];
            }
    }
    GDALClose(ds);
    server.Stop();
    int inWindow = 0, outside = 0;
    for (int d = 0; d < st4.selectedCells.size(); ++d) {
        const int g = st4.selectedCells.at(d);
        const int c = g % 1121 - 52, r = g / 1121 - 452;
        if (c < 0 || c >= size || r < 0 || r >= size) {
            ++outside;
            // Cells beyond the raster stay in the selection and have a count of 0, so positions in
            // the lists still match.
            QCOMPARE(st4.precipGrid.cellCounts.at(d), 0);
            continue;
        }
        ++inWindow;
        const int i = r * size + c;
        QCOMPARE(st4.precipGrid.cellCounts.at(d), counts[i]);
        // The two sides add up fractions along different paths, so they may differ by rounding.
        // The tolerance is relative above 1 mm and absolute below, where a relative one would
        // shrink to nothing.
        QVERIFY2(std::fabs(st4.precipGrid.cellSums.at(d) - sums[i]) < 1e-6 * qMax(1.0, sums[i]),
                 qPrintable(QStringLiteral("cell %1: %2, not %3").arg(g).arg(st4.precipGrid.cellSums.at(d)).arg(sums[i])));
    }
    // Without both kinds of cell the loop could pass while checking only one of its branches.
    QVERIFY(inWindow > 0);
    QVERIFY(outside > 0);
}

QMX_TEST_MAIN(TestZNEXRADStageIV)
#include "tst_znexradstageiv.moc"
