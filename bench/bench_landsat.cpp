// Landsat index layers: 50 images of a 10 km region (about 110,000 cells of
// 30 m) loaded through the local data service (the region scan, the cell
// list, the service's raster reads, the values, the statistics and the
// cached results) against GDAL's RasterIO reading the same cells of the same
// scene files; and the aggregation of a time step over the cached images
// against plain SQLite reading and zlib inflating the same blobs. Goals:
// the load at most 1.5 times GDAL's read; the aggregation at most 1.3 times
// SQLite and zlib.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxtest.h"

#include "data/xutility.h"
#include "layers/grids/zndvi.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "service/xutility_service.h"
#include "tests/layers/grids/gridsfixture.h"

#include <QCoreApplication>
#include <QVector>
#include <QtEndian>

#include <gdal_priv.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const int kDemoUserID = 2;
const int kTypes[2] = {1, 10};
const int kImagesPerType = qmxbench::Size(25, 1);
// The region's side in metres, inside the demo scenes' 12 km.
const double kSide = qmxbench::Size(10000.0, 1000.0);
const double kE0 = 621000, kN0 = 4261000;
const int kScenesColumns = 400;

ZPolygon2D Region()
{
    ZPolygon2D polygon;
    const double corners[4][2] = {{kE0, kN0 + kSide}, {kE0, kN0}, {kE0 + kSide, kN0}, {kE0 + kSide, kN0 + kSide}};
    for (const auto& c : corners) {
        double lat = 0, lon = 0;
        XUtility::UTMToGeodetic(c[0], c[1], 'N', 10, QStringLiteral("WGE"), lat, lon, QStringLiteral("WGE"));
        polygon.vertices << ZPoint2D(lon, lat);
    }
    polygon.partStarts = {0};
    return polygon;
}

struct Setup
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<gridstest::Document> document;
    QStringList scenes[2];
    QList<qint32> cells;
    QString aggregateGuid;
    bool ok = false;

    Setup()
    {
        if (!qmxbench::StartDataService(server))
            return;
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.client = c;
            return context;
        });
        GDALAllRegister();
        document = std::make_unique<gridstest::Document>();
        for (int t = 0; t < 2; ++t) {
            const QStringList rows = XUtility::GetContent(
                QStringLiteral("select SceneID from Image where ImageTypeID = %1 and CoordinateSystemID <> 3 order by "
                               "AcquisitionDateTime")
                    .arg(kTypes[t]),
                1, true);
            scenes[t] = rows.mid(0, kImagesPerType);
        }
        ok = scenes[0].size() == kImagesPerType && scenes[1].size() == kImagesPerType;
        // The cached images the aggregation runs over, as a load leaves them.
        if (ok) {
            ZNDVI layer;
            layer.region = Region();
            layer.sceneIds = scenes[0];
            layer.referenceSceneId = scenes[0].first();
            ok = layer.LoadData();
            cells = layer.grid.cells;
            aggregateGuid = layer.guid;
        }
    }
    ~Setup()
    {
        document.reset();
        XServiceContext::SetProvider(nullptr);
        client.reset();
        server.Stop();
    }

    QString ScenePath(int type, const QString& scene) const
    {
        return server.FilesFolder() + QStringLiteral("/landsat/%1_%2.tif").arg(scene).arg(type);
    }
};

Setup* g_setup = nullptr;

void BM_LandsatLoadThroughService(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the local data service or the demo scenes could not be set up");
        return;
    }
    const ZPolygon2D region = Region();
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t) {
            ZNDVI layer;
            layer.imageTypeId = kTypes[t];
            layer.region = region;
            layer.sceneIds = g_setup->scenes[t];
            layer.referenceSceneId = g_setup->scenes[t].first();
            if (!layer.LoadData() || layer.grid.cells.size() != g_setup->cells.size()) {
                state.SkipWithError("the images did not load");
                return;
            }
            state.PauseTiming();
            layer.DropRasterRows();
            state.ResumeTiming();
        }
    }
    state.counters["cells"] = double(g_setup->cells.size());
}

// The plainest way to the same values: each scene file opened with GDAL, the
// region's rows read and its cells picked out.
void BM_GdalRasterIOCells(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the demo scenes could not be set up");
        return;
    }
    const QList<qint32>& cells = g_setup->cells;
    const int firstRow = cells.first() / kScenesColumns, lastRow = cells.last() / kScenesColumns;
    const int height = lastRow - firstRow + 1;
    QVector<qint16> window(kScenesColumns * height);
    QVector<double> values(cells.size());
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t) {
            for (const QString& scene : g_setup->scenes[t]) {
                GDALDataset* ds = static_cast<GDALDataset*>(
                    GDALOpen(g_setup->ScenePath(kTypes[t], scene).toUtf8().constData(), GA_ReadOnly));
                if (!ds
                    || ds->GetRasterBand(1)->RasterIO(GF_Read, 0, firstRow, kScenesColumns, height, window.data(),
                                                      kScenesColumns, height, GDT_Int16, 0, 0)
                           != CE_None) {
                    if (ds)
                        GDALClose(ds);
                    state.SkipWithError("GDAL could not read a scene");
                    return;
                }
                for (int i = 0; i < cells.size(); ++i)
                    values[i] = window[cells.at(i) - firstRow * kScenesColumns];
                benchmark::DoNotOptimize(values.data());
                GDALClose(ds);
            }
        }
    }
}

void BM_LandsatAggregateTimeStep(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the cached images could not be set up");
        return;
    }
    ZNDVI layer;
    layer.guid = g_setup->aggregateGuid;
    layer.grid.cells = g_setup->cells;
    for (auto _ : state) {
        layer.AggregateTimeStep(QDate(2000, 1, 1), QDate(2030, 12, 31));
        if (layer.stepValueCount == 0) {
            state.SkipWithError("no cached image was found");
            return;
        }
    }
}

// The document opened with SQLite, this object's blobs read, inflated with
// zlib and their values added up per cell.
void BM_SqliteZlibImages(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the cached images could not be set up");
        return;
    }
    const int n = g_setup->cells.size();
    QVector<double> sums(n);
    QByteArray raw;
    const QByteArray like = QStringLiteral("index.%1_1_%").arg(g_setup->aggregateGuid).toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_setup->document->documentPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Data FROM tempRasters WHERE GuidKey LIKE ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, like.constData(), like.size(), SQLITE_STATIC);
        sums.fill(0);
        int images = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
            const int length = sqlite3_column_bytes(st, 0);
            uLongf size = (uLongf(blob[0]) << 24) | (uLongf(blob[1]) << 16) | (uLongf(blob[2]) << 8) | blob[3];
            raw.resize(int(size));
            uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, blob + 4, uLong(length - 4));
            // The SceneID's length, then the fields before the values.
            const auto* p = reinterpret_cast<const uchar*>(raw.constData());
            const quint32 idBytes = qFromBigEndian<quint32>(p);
            const uchar* values = p + 4 + idBytes + 4 + 4 + 4 + 2 + 6 * 8 + 4;
            for (int i = 0; i < n; ++i) {
                const quint64 bits = qFromBigEndian<quint64>(values + 8 * i);
                double v;
                std::memcpy(&v, &bits, 8);
                if (v != ZNDVI::kNoData)
                    sums[i] += v;
            }
            ++images;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (images != kImagesPerType) {
            state.SkipWithError("SQLite did not find every cached image");
            return;
        }
        benchmark::DoNotOptimize(sums.data());
    }
}

} // namespace

BENCHMARK(BM_LandsatLoadThroughService)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalRasterIOCells)->Iterations(qmxbench::Iterations(3))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandsatAggregateTimeStep)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteZlibImages)->UseRealTime()->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_load =
    qmxbench::ComparePair("BM_LandsatLoadThroughService/iterations:1/real_time",
                          "BM_GdalRasterIOCells/" + qmxbench::IterationsName(3) + "/real_time");
static const bool qmx_bench_pair_aggregate =
    qmxbench::ComparePair("BM_LandsatAggregateTimeStep/real_time", "BM_SqliteZlibImages/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    Setup setup;
    g_setup = &setup;
    const int rc = qmxbench::Main(argc, argv);
    g_setup = nullptr;
    return rc;
}
