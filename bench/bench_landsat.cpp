// Landsat index layers: 50 images of a 10 km region (about 110,000 cells of
// 30 m) loaded through the local data service (the region scan, the cell
// list, the service's raster reads, the values, the statistics and the
// cached results) against GDAL's RasterIO reading the same cells of the same
// scene files; and the aggregation of a time step over the cached images
// against plain SQLite reading and zlib inflating the same blobs. Goals:
// the load at most 1.5 times GDAL's read; the aggregation at most 1.3 times
// SQLite and zlib.
//
// The load and GDAL's read are timed on the wall and on the CPU of this
// process (the load's helper threads and the store's packers count); the
// service's own CPU for a load is the counter service_cpu_ms. The
// BM_LoadStage_* runs take the load apart over the same images, one stage
// at a time and on one thread: the per-image queries, the fetches (service
// read, pack, transfer and parse; the read alone is GDAL's RasterIO above),
// the service's pack, the inflate, the statistics and blob, the cache pack
// (qCompress's own bytes for comparison, and the fast form the load takes)
// and the SQLite write of the packed blobs.
//
// At the end the floor is printed: the CPU of the stages no load through the
// service can leave out (the service's GDAL read, its pack, the inflate, the
// statistics and blob, the fast cache pack and the write, one thread each)
// against GDAL's read alone, beside what the load took.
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

#include "data/xgzipcodec.h"
#include "layers/grids/landsatstate.h"
#include "layers/grids/xgridsstate.h"

#include <QFile>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <libdeflate.h>
#include <sqlite3.h>
#include <zlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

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
    // What the stages work on: per image of both index types, its type,
    // SceneID, the packed cell list, the reply and the cache blob a load
    // makes of it.
    struct Image
    {
        int type = 0;
        QString sceneId;
        QByteArray reply;
        QByteArray payload; // the reply unpacked
        QByteArray blob;
        QByteArray packedBlob;
    };
    std::vector<Image> images;
    QByteArray packedCells;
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
        if (ok)
            ok = PrepareStages();
    }

    // The replies and blobs of every image, as a load makes them.
    bool PrepareStages()
    {
        QByteArray raw(cells.size() * 4, Qt::Uninitialized);
        for (int i = 0; i < cells.size(); ++i)
            qToLittleEndian(cells.at(i), reinterpret_cast<uchar*>(raw.data()) + 4 * i);
        if (!XGzipCodec::Deflate(raw, &packedCells))
            return false;
        for (int t = 0; t < 2; ++t) {
            for (const QString& scene : scenes[t]) {
                Image image;
                image.type = kTypes[t];
                image.sceneId = scene;
                if (!XLandsatState::Current().FetchIndexValues(scene, image.type, packedCells, &image.reply)
                    || !XGzipCodec::Inflate(image.reply, &image.payload))
                    return false;
                NDVIResult result;
                if (!Reduce(image.payload, &result))
                    return false;
                image.blob = result.ToByteArray();
                if (!XGzipCodec::CompressLikeQt(image.blob, &image.packedBlob))
                    return false;
                images.push_back(image);
            }
        }
        return true;
    }

    // An unpacked reply's values with the no-data mark and their statistics.
    bool Reduce(const QByteArray& payload, NDVIResult* result) const
    {
        if (payload.size() < 12)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(payload.constData());
        const int n = qFromLittleEndian<qint32>(p + 8);
        if (n != cells.size() || qint64(payload.size()) < 12 + 2 * qint64(n))
            return false;
        result->values.reserve(n);
        for (int i = 0; i < n; ++i) {
            const double v = qFromLittleEndian<qint16>(p + 12 + 2 * i);
            result->values.append(ZNDVI::IsNoData(v, result->fillValue) ? ZNDVI::kNoData : v);
        }
        result->ComputeStatistics();
        return true;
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

// Per iteration, in milliseconds: the CPU of each stage and of GDAL's read,
// and the load's wall, program CPU and service CPU; read for the floor.
std::map<std::string, double> g_figures;

double ProcessCpuNowMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double WallNowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times the benchmark's loop on the process's CPU (and the wall) and keeps
// the figures per iteration under its name when the loop ran to its end.
class Figures
{
public:
    Figures(benchmark::State& state, std::string name)
        : m_state(state), m_name(std::move(name)), m_cpu(ProcessCpuNowMs()), m_wall(WallNowMs())
    {
    }
    ~Figures()
    {
        if (m_state.error_occurred() || m_state.iterations() == 0)
            return;
        const double n = double(m_state.iterations());
        g_figures[m_name + " cpu"] = (ProcessCpuNowMs() - m_cpu) / n;
        g_figures[m_name + " wall"] = (WallNowMs() - m_wall) / n;
    }

private:
    benchmark::State& m_state;
    std::string m_name;
    double m_cpu, m_wall;
};

// User and system CPU of a process so far, in milliseconds (0 when unknown).
double ProcessCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: utime and stime
    // are the 12th and 13th of them.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return 0;
    return (f.at(11).toDouble() + f.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void BM_LandsatLoadThroughService(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the local data service or the demo scenes could not be set up");
        return;
    }
    const ZPolygon2D region = Region();
    const qint64 servicePid = g_setup->server.Process().processId();
    const double serviceBefore = ProcessCpuMs(servicePid);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        for (int t = 0; t < 2; ++t) {
            const double wall0 = WallNowMs(), cpu0 = ProcessCpuNowMs();
            ZNDVI layer;
            layer.imageTypeId = kTypes[t];
            layer.region = region;
            layer.sceneIds = g_setup->scenes[t];
            layer.referenceSceneId = g_setup->scenes[t].first();
            if (!layer.LoadData() || layer.grid.cells.size() != g_setup->cells.size()) {
                state.SkipWithError("the images did not load");
                return;
            }
            wall += WallNowMs() - wall0;
            cpu += ProcessCpuNowMs() - cpu0;
            state.PauseTiming();
            layer.DropRasterRows();
            state.ResumeTiming();
        }
    }
    const double n = double(state.iterations());
    g_figures["load wall"] = wall / n;
    g_figures["load cpu"] = cpu / n;
    g_figures["load service cpu"] = (ProcessCpuMs(servicePid) - serviceBefore) / n;
    state.counters["cells"] = double(g_setup->cells.size());
    state.counters["service_cpu_ms"] =
        benchmark::Counter(ProcessCpuMs(servicePid) - serviceBefore, benchmark::Counter::kAvgIterations);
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
    const Figures figures(state, "gdal");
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


// --- The load's stages, one at a time over the same images -----------------

bool StagesReady(benchmark::State& state)
{
    if (g_setup && g_setup->ok && !g_setup->images.empty())
        return true;
    state.SkipWithError("the images could not be set up");
    return false;
}

// The two queries a load sends per image: its facts and its grid row.
void BM_LoadStage_Queries(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    const qint64 servicePid = g_setup->server.Process().processId();
    const double serviceBefore = ProcessCpuMs(servicePid);
    for (auto _ : state) {
        for (const Setup::Image& image : g_setup->images) {
            const QString scene = XUtility::QuotedLiteral(image.sceneId);
            const QStringList facts = XGridsState::Current().Content(
                QStringLiteral("select distinct fill_value, Dt.DataTypeID, AcquisitionDateTime, scale_factor from "
                               "Image join DataTracking as Dt on Image.DataTrackingID = Dt.DataTrackingID where "
                               "SceneID = %1 and ImageTypeID = %2")
                    .arg(scene)
                    .arg(image.type),
                4);
            const QStringList grid = XGridsState::Current().Content(
                QStringLiteral("select top 1 xllcorner, yllcorner, xcellsize, ycellsize, ncols, nrows, c.ZoneNumber, "
                               "c.Hemisphere, c.ProjectionID from Image as i join CoordinateSystem as c on "
                               "i.CoordinateSystemID = c.CoordinateSystemID where SceneID = ")
                    + scene,
                9);
            if (facts.isEmpty() || grid.isEmpty()) {
                state.SkipWithError("a query found nothing");
                return;
            }
        }
    }
    state.counters["service_cpu_ms"] =
        benchmark::Counter(ProcessCpuMs(servicePid) - serviceBefore, benchmark::Counter::kAvgIterations);
}

// One fetch after the other: the service's read, pack and answer, the
// transfer and the client's parse.
void BM_LoadStage_Fetches(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    QByteArray reply;
    qint64 bytes = 0;
    const qint64 servicePid = g_setup->server.Process().processId();
    const double serviceBefore = ProcessCpuMs(servicePid);
    for (auto _ : state) {
        for (const Setup::Image& image : g_setup->images) {
            if (!XLandsatState::Current().FetchIndexValues(image.sceneId, image.type, g_setup->packedCells, &reply)) {
                state.SkipWithError("a fetch failed");
                return;
            }
            bytes += reply.size();
        }
    }
    state.counters["reply_bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
    state.counters["service_cpu_ms"] =
        benchmark::Counter(ProcessCpuMs(servicePid) - serviceBefore, benchmark::Counter::kAvgIterations);
}

// The service's pack of the values: gzip at libdeflate's fastest level.
void BM_LoadStage_ServicePack(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    std::vector<QByteArray> payloads;
    for (const Setup::Image& image : g_setup->images)
        payloads.push_back(image.payload);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    std::vector<char> out;
    const Figures figures(state, "service pack");
    for (auto _ : state) {
        for (const QByteArray& payload : payloads) {
            out.resize(libdeflate_gzip_compress_bound(compressor, size_t(payload.size())));
            benchmark::DoNotOptimize(libdeflate_gzip_compress(compressor, payload.constData(), size_t(payload.size()),
                                                              out.data(), out.size()));
        }
    }
    libdeflate_free_compressor(compressor);
}

// The client's inflate of the replies.
void BM_LoadStage_Inflate(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    QByteArray payload;
    const Figures figures(state, "inflate");
    for (auto _ : state) {
        for (const Setup::Image& image : g_setup->images) {
            payload.clear();
            XGzipCodec::Inflate(image.reply, &payload);
            benchmark::DoNotOptimize(payload.data());
        }
    }
}

// The values, the no-data mark, the statistics and the cache blob, from the
// unpacked replies.
void BM_LoadStage_Statistics(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    const Figures figures(state, "statistics");
    for (auto _ : state) {
        for (const Setup::Image& image : g_setup->images) {
            NDVIResult result;
            g_setup->Reduce(image.payload, &result);
            const QByteArray blob = result.ToByteArray();
            benchmark::DoNotOptimize(blob.constData());
        }
    }
}

// The cache blobs packed as qCompress packs them, one after the other: what
// the load took before it packed in the fast form.
void BM_LoadStage_CachePack(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    QByteArray packed;
    for (auto _ : state) {
        for (const Setup::Image& image : g_setup->images) {
            XGzipCodec::CompressLikeQt(image.blob, &packed);
            benchmark::DoNotOptimize(packed.constData());
        }
    }
}

// The same blobs in the fast form the load packs them in (zlib streams at
// libdeflate's fastest level behind qCompress's length header), one after
// the other.
void BM_LoadStage_CachePackFastest(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    QByteArray packed;
    const Figures figures(state, "cache pack");
    for (auto _ : state) {
        for (const Setup::Image& image : g_setup->images) {
            XGzipCodec::CompressFastLikeQt(image.blob, &packed);
            benchmark::DoNotOptimize(packed.constData());
        }
    }
}

// The packed blobs written with SQLite into a document of their own, in one
// transaction, as the store writes a batch.
void BM_LoadStage_SqliteWrite(benchmark::State& state)
{
    if (!StagesReady(state))
        return;
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dir.filePath(QStringLiteral("stage.quill")).toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK
        || sqlite3_exec(db,
                        "CREATE TABLE tempRasters (GuidKey varchar(512) primary key, t TIMESTAMP DEFAULT "
                        "CURRENT_TIMESTAMP, Data BLOB);",
                        nullptr, nullptr, nullptr)
               != SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("SQLite could not make the document");
        return;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "REPLACE INTO tempRasters VALUES(?,?,?);", -1, &st, nullptr);
    const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1();
    const Figures figures(state, "write");
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        for (const Setup::Image& image : g_setup->images) {
            const QByteArray key =
                ZNDVI::CacheKey(g_setup->aggregateGuid, image.type, QDate(2020, 1, 1), image.sceneId).toUtf8();
            sqlite3_bind_text(st, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, now.constData(), now.size(), SQLITE_STATIC);
            sqlite3_bind_blob(st, 3, image.packedBlob.constData(), image.packedBlob.size(), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) {
                state.SkipWithError("SQLite could not write a blob");
                break;
            }
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
} // namespace

BENCHMARK(BM_LandsatLoadThroughService)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalRasterIOCells)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandsatAggregateTimeStep)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteZlibImages)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_Queries)->Iterations(qmxbench::Iterations(2))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_Fetches)->Iterations(qmxbench::Iterations(2))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_ServicePack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_Statistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_CachePack)->Iterations(qmxbench::Iterations(2))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_CachePackFastest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStage_SqliteWrite)->Iterations(qmxbench::Iterations(3))->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_load =
    qmxbench::CompareCpuPair("BM_LandsatLoadThroughService/iterations:1/process_time/real_time",
                             "BM_GdalRasterIOCells/" + qmxbench::IterationsName(3) + "/process_time/real_time");
static const bool qmx_bench_pair_aggregate =
    qmxbench::ComparePair("BM_LandsatAggregateTimeStep/real_time", "BM_SqliteZlibImages/real_time");

namespace {
// The floor of a load through the service beside GDAL's read and the load,
// when every figure was taken.
void PrintFloor()
{
    const char* parts[][2] = {{"gdal cpu", "service's GDAL read"},   {"service pack cpu", "service's pack"},
                              {"inflate cpu", "inflate"},            {"statistics cpu", "statistics and blob"},
                              {"cache pack cpu", "fast cache pack"}, {"write cpu", "SQLite write"}};
    for (const char* key : {"gdal cpu", "gdal wall", "load wall", "load cpu", "load service cpu"})
        if (!g_figures.count(key))
            return;
    double floor = 0;
    std::string sum;
    for (const auto& part : parts) {
        if (!g_figures.count(part[0]))
            return;
        const double ms = g_figures.at(part[0]);
        floor += ms;
        char text[96];
        std::snprintf(text, sizeof text, "%s%s %.1f", sum.empty() ? "" : " + ", part[1], ms);
        sum += text;
    }
    const double gdal = g_figures.at("gdal wall"), gdalCpu = g_figures.at("gdal cpu");
    const double wall = g_figures.at("load wall"), cpu = g_figures.at("load cpu"),
                 service = g_figures.at("load service cpu");
    std::printf("load floor (CPU ms, one thread each): %s = %.1f ms, %.2f x GDAL's read (%.1f ms CPU, %.1f ms "
                "wall; the goal of 1.5 x is %.1f ms)\n",
                sum.c_str(), floor, floor / gdalCpu, gdalCpu, gdal, 1.5 * gdal);
    std::printf("load: %.1f ms wall (%.2f x GDAL's read), %.1f ms program CPU + %.1f ms service CPU = %.1f ms "
                "(%.2f x GDAL's CPU, %.2f x the floor)\n",
                wall, wall / gdal, cpu, service, cpu + service, (cpu + service) / gdalCpu, (cpu + service) / floor);
}
} // namespace

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    Setup setup;
    g_setup = &setup;
    const int rc = qmxbench::Main(argc, argv);
    PrintFloor();
    g_setup = nullptr;
    return rc;
}
