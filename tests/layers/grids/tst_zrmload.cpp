// Gridded maps downloaded from the local data service: the cells, sums,
// counts and cached steps must be what GDAL reads from the service's own
// raster file; a failed reload keeps the old grid and steps; a grid type
// outside the user's projects is not served; the available range comes
// from the service's step list.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "data/xgzipcodec.h"
#include "data/xutility.h"
#include "layers/grids/zrm.h"

#include <QVector>

#include <gdal_priv.h>
#include <sqlite3.h>

#include <cmath>

using gridstest::Document;
using gridstest::Progress;
using gridstest::State;
using qmxtest::ServiceUser;

namespace {
// Every band of a grid type's raster, each as grid cells from the south.
struct Raster
{
    // Both stay 0, and bands empty, when the raster cannot be opened, so the tests fail on their
    // size checks.
    int ncols = 0, nrows = 0;
    // Indexed from 0, one below GDAL's band number. For the monthly rasters index 0 is January
    // 2013, so a month is found at (year - 2013) * 12 + month - 1.
    QVector<QVector<double>> bands;
};

Raster ReadRaster(const QString& path)
{
    Raster r;
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    if (!ds)
        return r;
    r.ncols = ds->GetRasterXSize();
    r.nrows = ds->GetRasterYSize();
    // One buffer serves all bands in turn; each band is copied out of it, turned over, before the
    // next read overwrites it.
    QVector<double> buffer(r.ncols * r.nrows);
    for (int b = 1; b <= ds->GetRasterCount(); ++b) {
        // A band that cannot be read ends the loop, leaving fewer bands than the file has, which
        // the comparison with 119 then reports.
        if (ds->GetRasterBand(b)->RasterIO(GF_Read, 0, 0, r.ncols, r.nrows, buffer.data(), r.ncols, r.nrows,
                                           GDT_Float64, 0, 0)
            != CE_None)
            break;
        QVector<double> cells(r.ncols * r.nrows);
        for (int row = 0; row < r.nrows; ++row)
            for (int col = 0; col < r.ncols; ++col)
                cells[row * r.ncols + col] = buffer[(r.nrows - 1 - row) * r.ncols + col];
        r.bands << cells;
    }
    GDALClose(ds);
    return r;
}

// The stored bytes of a cached step, read with SQLite's own interface.
QByteArray StoredBytes(const QString& path, const QString& key)
{
    sqlite3* db = nullptr;
    QByteArray result;
    // A separate read-only connection, so the bytes are seen as they lie in the file, before the
    // application's own reading unpacks them.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select Data from tempRasters where GuidKey = ?", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray k = key.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
            sqlite3_bind_text(st, 1, k.constData(), k.size(), SQLITE_TRANSIENT);
            // The blob pointer is valid just until the statement is stepped again or finalized, so
            // the bytes are copied into the QByteArray at once. A key without a row leaves the
            // result empty.
            if (sqlite3_step(st) == SQLITE_ROW)
                result = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        }
        // Comes before the close, because sqlite3_close refuses a connection with open statements.
        // If preparing failed, st is null and this call does nothing.
        sqlite3_finalize(st);
    }
    // Also runs after a failed open, since SQLite can hand out a handle even then and it has to be
    // released.
    sqlite3_close(db);
    return result;
}

// Relative to the expected value b once that exceeds 1, absolute below: for b = 2000 a difference
// of 0.000002 passes, for b = 0 one of 0.000000001.
bool Close(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * qMax(1.0, std::fabs(b));
}

// Both days belong to the span: it runs from midnight of the first to the last millisecond of the
// second.
void Span(ZRM& rm, const QDate& from, const QDate& to)
{
    rm.timeSpanStart = QDateTime(from, QTime(0, 0));
    rm.timeSpanEnd = QDateTime(to, QTime(23, 59, 59, 999));
}

// The bounds hold the two x values first and then the two y values, not corner by corner.
void Area(ZRM& rm, double xmin, double xmax, double ymin, double ymax)
{
    rm.areaBounds[0] = xmin;
    rm.areaBounds[1] = xmax;
    rm.areaBounds[2] = ymin;
    rm.areaBounds[3] = ymax;
}
} // namespace

// The tests share one running service and one client, while each signs in its own user and opens
// its own document. Apart from the range test, which caches nothing, they leave their steps in
// that document.
class TestZRMLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadMatchesServiceRaster_data();
    void loadMatchesServiceRaster();
    void maskedBlockHoldsOnlyCellsInside();
    void otherDatumIsConvertedToWgs84();
    void failedReloadKeepsGridAndSteps_data();
    void failedReloadKeepsGridAndSteps();
    void gridTypeServedOnlyToProjectMembers_data();
    void gridTypeServedOnlyToProjectMembers();
    void availableRangeComesFromStepList();

private:
    // Declared before the client, so that it is also destroyed after it; cleanupTestCase keeps the
    // same order by hand.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
};

void TestZRMLoad::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
}

void TestZRMLoad::cleanupTestCase()
{
    m_client.reset();
    // Still null if initTestCase returned before creating the service.
    if (m_server)
        m_server->Stop();
}

// The multiplier is what the raster's values are divided by: with 10, a stored 123 means 12.3 mm.
// The second row has another origin, so a corner fixed in the code would not pass both.
void TestZRMLoad::loadMatchesServiceRaster_data()
{
    QTest::addColumn<int>("gridType");
    QTest::addColumn<double>("multiplier");
    QTest::addColumn<double>("xll");
    QTest::addColumn<bool>("sums");
    QTest::newRow("precipitation in tenths") << 601 << 10.0 << -122.4 << true;
    QTest::newRow("evapotranspiration shifted") << 603 << 1.0 << -122.375 << true;
}

void TestZRMLoad::loadMatchesServiceRaster()
{
    QFETCH(int, gridType);
    QFETCH(double, multiplier);
    QFETCH(double, xll);
    QFETCH(bool, sums);
    ServiceUser user(m_client.get(), 2);
    Document document;
    State state;
    Progress progress;
    state.progress = &progress;
    GridTypeRecord record;
    record.AggregateSum = sums ? 1 : 0;
    state.gridTypes.insert(gridType, record);
    ZRM rm;
    rm.gridTypeId = gridType;
    // Two whole years, which means bands 0 to 23 of the raster and two yearly chunks; the progress
    // check below expects one step for each chunk.
    Span(rm, QDate(2013, 1, 1), QDate(2014, 12, 31));
    Area(rm, -125, -115, 35, 42);
    QVERIFY(rm.LoadData());
    const Raster raster = ReadRaster(m_server->FilesFolder() + QStringLiteral("/grids/gridtype_%1.tif").arg(gridType));
    QCOMPARE(raster.bands.size(), 119); // January 2013 to November 2022
    QCOMPARE(rm.grid.ncols, raster.ncols);
    QCOMPARE(rm.grid.nrows, raster.nrows);
    QVERIFY(Close(rm.grid.xllcorner, xll));
    QCOMPARE(rm.grid.unitAbbreviation, QStringLiteral("mm"));
    QCOMPARE(rm.grid.unitMultiplier, multiplier);
    QCOMPARE(rm.aggregateSum, sums);
    QCOMPARE(progress.secondarySteps, 2);

    const int cells = raster.ncols * raster.nrows;
    qint64 total = 0;
    int empty = 0;
    for (int i = 0; i < cells; ++i) {
        // Raw values are added up per yearly chunk and divided by the multiplier once for each
        // chunk, not value by value. Bands 0 to 11 go into the first sum, 12 to 23 into the
        // second.
        double chunkSums[2] = {0, 0};
        int count = 0;
        for (int b = 0; b < 24; ++b) {
            const double v = raster.bands[b][i];
            // Missing values enter neither the sum nor the count, so a cell without any has count
            // 0 and an expected sum of 0.
            if (v != -9999.0) {
                chunkSums[b / 12] += v;
                ++count;
            }
        }
        const double expected = chunkSums[0] / multiplier + chunkSums[1] / multiplier;
        QVERIFY2(Close(rm.grid.cellSums.at(i), expected), qPrintable(QStringLiteral("cell %1").arg(i)));
        QCOMPARE(rm.grid.cellCounts.at(i), count);
        total += count;
        empty += count == 0 ? 1 : 0;
    }
    QCOMPARE(qint64(rm.grid.totalCount), total);
    QVERIFY(empty > 0); // the demo's cells outside the valley

    // Every month is cached as the service's file holds it.
    QCOMPARE(rm.CountTimeSteps(), 24);
    // January 2013, August 2013 and December 2014: both ends of the span and one month between.
    // For b = 23 the year is 2013 + 1 and the month 11 + 1.
    for (int b : {0, 7, 23}) {
        const int year = 2013 + b / 12, month = b % 12 + 1;
        QByteArray blob;
        QVERIFY(rm.ReadDocumentBlob(GridResult::CacheKey(rm.guid, year, month, 0, 0), blob, ZRM::kRasterTable));
        const GridResult step(blob);
        QCOMPARE(step.cells.size(), cells);
        // The stored bytes are qCompress's layout, whatever packed them.
        QCOMPARE(qUncompress(StoredBytes(document.documentPath, GridResult::CacheKey(rm.guid, year, month, 0, 0))),
                 blob);
        // Steps are kept in single precision. Passing the expected value through float gives the
        // same rounding, 12.3 becoming about 12.30000019, and so the comparison can be exact. The
        // nodata value is left undivided.
        for (int i = 0; i < cells; ++i) {
            const double v = raster.bands[b][i];
            const double expected = v == -9999.0 ? -9999.0 : double(float(v / multiplier));
            QCOMPARE(step.cells.at(i), expected);
        }
    }
    // The period's values are the month's own.
    rm.AggregatePeriod(QDate(2014, 3, 1), QDate(2014, 3, 31));
    // A period of a single month makes the mean equal to that month's value, which the loop checks
    // against band 14, that is 12 + 2 for March 2014.
    QCOMPARE(rm.periodStepCount, 1);
    for (int i = 0; i < cells; ++i) {
        const double v = raster.bands[14][i];
        QCOMPARE(rm.periodMeans.at(i), v == -9999.0 ? -9999.0 : double(float(v / multiplier)));
    }
}

void TestZRMLoad::maskedBlockHoldsOnlyCellsInside()
{
    ServiceUser user(m_client.get(), 2);
    Document document;
    State state;
    ZRM rm;
    rm.gridTypeId = 601;
    Span(rm, QDate(2017, 1, 1), QDate(2017, 12, 31));
    // Cells of 0.05 degrees from (-122.4, 38.3): columns 4 to 12, rows 6 to 16.
    Area(rm, -122.19, -121.81, 38.61, 39.09);
    // A right triangle over the lower right half of the bounds; the first vertex is repeated at
    // the end to close the ring.
    rm.areaPolygon.vertices = {ZPoint2D(-122.19, 38.61), ZPoint2D(-121.81, 38.61), ZPoint2D(-121.81, 39.09),
                               ZPoint2D(-122.19, 38.61)};
    rm.areaPolygon.partStarts = {0};
    QVERIFY(rm.LoadData());
    // The span is one year, so a single chunk is asked for, and its request shows which block of
    // cells was wanted.
    QCOMPARE(state.requests.size(), 1);
    const auto& r = state.requests.first();
    // From the western edge, (122.4 - 122.19) / 0.05 = 4.2 is rounded down to 4 and (122.4 -
    // 121.81) / 0.05 = 11.8 up to 12. The upper bounds are exclusive, which leaves 8 columns and,
    // by the same sum from 38.3, 10 rows.
    QCOMPARE(r.col0, 4);
    QCOMPARE(r.col1, 12);
    QCOMPARE(r.row0, 6);
    QCOMPARE(r.row1, 16);
    QVERIFY(r.useCellIndex);
    // Four columns east of the raster's corner: -122.4 + 4 * 0.05.
    QVERIFY(Close(rm.grid.xllcorner, -122.2));
    const Raster raster = ReadRaster(m_server->FilesFolder() + QStringLiteral("/grids/gridtype_601.tif"));
    QByteArray blob;
    QVERIFY(rm.ReadDocumentBlob(GridResult::CacheKey(rm.guid, 2017, 1, 0, 0), blob, ZRM::kRasterTable));
    const GridResult january(blob);
    // Band index 48, January 2017.
    const int band = (2017 - 2013) * 12;
    int inside = 0;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int i = row * 8 + col;
            // A cell belongs to the area if its centre lies in the polygon; a cell merely touched
            // by an edge does not.
            const ZPoint2D centre(rm.grid.xllcorner + (col + 0.5) * 0.05, rm.grid.yllcorner + (row + 0.5) * 0.05);
            // The loaded grid starts at column 4 and row 6 of the raster, so both offsets are
            // added before the raster's own width is used.
            const double v = raster.bands[band][(row + 6) * raster.ncols + col + 4];
            // The triangle's cells hold the file's value, the others none.
            const bool in = XUtility::IsPointInPolygon(rm.areaPolygon, centre);
            inside += in ? 1 : 0;
            QCOMPARE(january.cells.at(i), in && v != -9999.0 ? double(float(v / 10)) : -9999.0);
            if (!in)
                QCOMPARE(rm.grid.cellCounts.at(i), 0);
        }
    }
    // The triangle covers about half of the 80 cells. The limits make sure that the loop met cells
    // of both kinds; with none or all inside, the comparison would prove little.
    QVERIFY(inside > 10 && inside < 70);
}

void TestZRMLoad::otherDatumIsConvertedToWgs84()
{
    ServiceUser user(m_client.get(), 2);
    Document document;
    State state;
    ZRM rm;
    rm.gridTypeId = 602;
    Span(rm, QDate(2021, 1, 1), QDate(2021, 12, 31));
    Area(rm, -125, -115, 35, 42);
    QVERIFY(rm.LoadData());
    QCOMPARE(rm.grid.unitAbbreviation, QStringLiteral("ft"));
    // No grid type record was inserted here, and the flag must then be off.
    QVERIFY(!rm.aggregateSum);
    // NAD 27 lies some tens of metres from WGS 84 here: moved, but only a little.
    QVERIFY(rm.grid.xllcorner != -122.4);
    // 0.005 degrees is some 550 metres of latitude: room for the datum shift, but not for a wrong
    // cell, which is 0.1 degrees wide.
    QVERIFY(std::fabs(rm.grid.xllcorner + 122.4) < 0.005);
    QVERIFY(std::fabs(rm.grid.yllcorner - 38.3) < 0.005);
    QVERIFY(std::fabs(rm.grid.cellsize - 0.1) < 1e-4);
    QCOMPARE(rm.CountTimeSteps(), 12);
}

void TestZRMLoad::failedReloadKeepsGridAndSteps_data()
{
    // Of three yearly chunks: the one that fails, and how. Chunks after the
    // first are fetched while the one before is merged.
    QTest::addColumn<int>("failChunk");
    QTest::addColumn<int>("damagedChunk");
    QTest::addColumn<bool>("cutShort");
    // A chunk that cannot be fetched or inflated ends the download.
    QTest::addColumn<int>("asked");
    // In the first two columns -1 stands for no such chunk. The last column is the number of
    // requests expected, the index of the bad chunk plus one.
    QTest::newRow("first chunk not fetched") << 0 << -1 << false << 1;
    QTest::newRow("second chunk not fetched") << 1 << -1 << false << 2;
    QTest::newRow("last chunk not fetched") << 2 << -1 << false << 3;
    QTest::newRow("second chunk not gzip") << -1 << 1 << false << 2;
    QTest::newRow("last chunk's payload cut short") << -1 << 2 << true << 3;
}

void TestZRMLoad::failedReloadKeepsGridAndSteps()
{
    QFETCH(int, failChunk);
    QFETCH(int, damagedChunk);
    QFETCH(bool, cutShort);
    QFETCH(int, asked);
    ServiceUser user(m_client.get(), 2);
    Document document;
    State state;
    ZRM rm;
    rm.gridTypeId = 601;
    Span(rm, QDate(2013, 1, 1), QDate(2013, 12, 31));
    Area(rm, -125, -115, 35, 42);
    QVERIFY(rm.LoadData());
    const QString guid = rm.guid;
    const QStringList keys = document.Keys();
    // A copy of the grid, taken so that the state after the failed reload can be compared with it;
    // the loads work on rm.grid itself.
    const GridData before = rm.grid;
    QCOMPARE(keys.size(), 12);

    // A longer span one of whose chunks fails.
    Span(rm, QDate(2013, 1, 1), QDate(2015, 12, 31));
    // The first load has left its request in the list, which would spoil the count checked below.
    state.requests.clear();
    state.failChunk = failChunk;
    // Counts from 0 like damagedChunk, so a value of -1 never matches and the payload passes
    // unchanged.
    int fetched = 0;
    state.fetch = [&](const DataServiceClient::GridDataRequest& request, QByteArray* payload) {
        // The qualified call runs the base version directly, so the real answer is fetched first
        // and then damaged.
        const bool answered = state.XGridsState::FetchGridChunk(request, payload);
        if (fetched++ == damagedChunk) {
            QByteArray inflated;
            // Cut short, the first half of the inflated data is packed again: valid gzip that
            // holds too little. Otherwise the inflated bytes themselves are handed on, which are
            // not gzip at all. The two cases fail at different stages of the reading.
            XUtility::inflater(*payload, &inflated);
            if (cutShort)
                XGzipCodec::Deflate(inflated.left(inflated.size() / 2), payload);
            else
                *payload = inflated;
        }
        return answered;
    };
    QVERIFY(!rm.LoadData());
    QCOMPARE(state.requests.size(), asked);
    // The keys of the cached steps are built from the guid, so the old steps can be found just as
    // long as the guid stays as it was.
    QCOMPARE(rm.guid, guid);
    QCOMPARE(document.Keys(), keys);
    QCOMPARE(rm.grid.cellSums, before.cellSums);
    QCOMPARE(rm.grid.totalCount, before.totalCount);
    // Goes through the cached steps, not the grid, and so shows that the old ones can still be
    // read.
    rm.AggregatePeriod(QDate(2013, 6, 1), QDate(2013, 6, 30));
    QCOMPARE(rm.periodStepCount, 1);

    // One that succeeds replaces them.
    state.failChunk = -1;
    // The hook refers to local variables of this test and would damage a chunk again if it stayed
    // in place.
    state.fetch = nullptr;
    QVERIFY(rm.LoadData());
    // Three years of months. The new steps take the place of the old twelve instead of joining
    // them, as the next check on an old key shows.
    QCOMPARE(document.Keys().size(), 36);
    QVERIFY(!document.Keys().contains(keys.first()));
    QVERIFY(rm.grid.totalCount > before.totalCount);
}

void TestZRMLoad::gridTypeServedOnlyToProjectMembers_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("gridType");
    QTest::addColumn<bool>("served");
    QTest::newRow("viewer, grid of his project") << 3 << 601 << true;
    QTest::newRow("viewer, grid of another project") << 3 << 604 << false;
    QTest::newRow("demo, member of both") << 2 << 604 << true;
}

void TestZRMLoad::gridTypeServedOnlyToProjectMembers()
{
    QFETCH(int, user);
    QFETCH(int, gridType);
    QFETCH(bool, served);
    // Signs in the row's user for this test; the same client serves all rows, so the outcome
    // depends on the user and not on the connection.
    ServiceUser signedIn(m_client.get(), user);
    Document document;
    State state;
    ZRM rm;
    rm.gridTypeId = gridType;
    Span(rm, QDate(2018, 1, 1), QDate(2018, 12, 31));
    Area(rm, -125, -115, 35, 42);
    QCOMPARE(rm.LoadData(), served);
    // Another project's grid type shows the viewer no steps either, so
    // nothing is asked for.
    QCOMPARE(state.requests.size(), served ? 1 : 0);
    // The twelve months of 2018, or nothing at all: a refused load must not leave steps behind.
    QCOMPARE(document.Keys().size(), served ? 12 : 0);
}

void TestZRMLoad::availableRangeComesFromStepList()
{
    ServiceUser user(m_client.get(), 2);
    State state;
    ZRM rm;
    QDate first, last;
    // The grid type is passed as an argument; the layer's own gridTypeId is not set here, and no
    // data has been loaded.
    rm.GetAvailableDateRange(first, last, 601);
    QCOMPARE(first, QDate(2013, 1, 1));
    // Widened to the whole last year of the annual totals, though the last
    // month is November.
    QCOMPARE(last, QDate(2022, 12, 31));
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QMX_TEST_MAIN(TestZRMLoad)
#include "tst_zrmload.moc"
