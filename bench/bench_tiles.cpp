// Web-tile base maps: tiles stored and looked up again through ZOSM (the
// tile store's write, its read, the decode into the memory cache), against
// the floor the store's format allows: each required stage once, plainly,
// on the same bytes (zlib compress, one sqlite3 insert, one sqlite3 select,
// zlib uncompress, QImage::loadFromData), timed stage by stage and summed.
// Beside them a memory-cache hit against one decode.
// Goal: at most 1.2 times the floor; a memory-cache hit at least 50 times
// faster than a decode.
#include "qmxbench.h"

#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/zosm.h"
#include "service/osmdata.h"
#include "store/objectstore.h"
#include "tilestandin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Times a tile's full trip into the store and back, then weighs a cached lookup against a decode.
// Both sides of the first pair take their images from TileBytes and their keys from Key, and start
// each iteration with an empty database in a temporary directory. The ZOSM side reaches its store
// through an installed BenchState, which has to be swapped back before it goes out of scope. The
// floor side does the stages by hand and reports the sum of their times itself, so its setup and
// key building stay out of the result.
const int kTiles = qmxbench::Size(10000, 200);
const QString kUid = QStringLiteral("B3E1C2D4-0000-4000-8000-00000000BE7C");

// Points the base-map code at a benchmark's own store. The pointer is not owned: each benchmark
// keeps the store alive for as long as this state is installed.
class BenchState : public XBaseMapsState
{
public:
    bool IsOnline() const override { return true; }
    ObjectStore* CacheStore() const override { return store; }
    ObjectStore* store = nullptr;
};

// Tiles as the stand-in serves them: a few dozen different images, used in
// turn, so the bytes are real PNG tiles of the usual size.
const std::vector<QByteArray>& TileBytes()
{
    // Built once, on the first call. The benchmarks call this before their timed loops, so
    // rendering the 24 images is never measured.
    static const std::vector<QByteArray> tiles = [] {
        std::vector<QByteArray> t;
        for (int i = 0; i < 24; ++i)
            t.push_back(TileStandIn::TilePng(2800 + i, 6540 + i % 3, 14));
        return t;
    }();
    return tiles;
}

QString Key(int i)
{
    // Fills rows of 128 tiles at zoom 14, so each index gets its own key: 300 becomes column 44,
    // row 2. The key is unrelated to the position the image was made for; only its uniqueness
    // matters here.
    return ZOSM::TileToQuadKey(i % 128, i / 128, 14);
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_TilesThroughZOSM(benchmark::State& state)
{
    const auto& tiles = TileBytes();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = std::make_unique<ObjectStore>(dir.filePath(QStringLiteral("QMXCache")));
        // Keeps the comparison even, as the floor also holds one connection open throughout its
        // loops.
        store->SetCloseAfterEachCall(false);
        store->CreateTable(QStringLiteral("Maps"));
        BenchState bench;
        bench.store = store.get();
        // Install hands back the state that was current. It is put back before the result check,
        // so the early return cannot leave a pointer to the destroyed local state.
        XBaseMapsState* previous = XBaseMapsState::Install(&bench);
        OSMData record;
        record.uid = kUid;
        ZOSM map(&record);
        state.ResumeTiming();
        for (int i = 0; i < kTiles; ++i)
            map.StoreTile(Key(i), tiles[size_t(i) % tiles.size()]);
        // Looking up starts only after the last write. With far more tiles than the memory cache
        // holds, the lookups have to go to the store.
        int found = 0;
        for (int i = 0; i < kTiles; ++i)
            found += map.IsTileMissing(Key(i)) ? 0 : 1;
        state.PauseTiming();
        XBaseMapsState::Install(previous);
        if (found != kTiles) {
            state.SkipWithError("tiles stored through ZOSM were not found again");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["tiles"] = kTiles;
}

void BM_TilesFloor(benchmark::State& state)
{
    const auto& tiles = TileBytes();
    // Totals in milliseconds over all iterations. Two of these names hide the zlib functions,
    // which is why the calls below are written ::compress and ::uncompress.
    double compress = 0, insert = 0, select = 0, uncompress = 0, decode = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* get = nullptr;
        // The chain stops at the first failure and leaves the later statements null. The loops are
        // then skipped, and finalizing a null statement does nothing, so the cleanup below serves
        // both outcomes.
        bool ok = sqlite3_open(dir.filePath(QStringLiteral("floor.sqlite")).toUtf8().constData(), &db) == SQLITE_OK
                  && sqlite3_exec(db,
                                  "CREATE TABLE Maps (GuidKey varchar(512) primary key, t TIMESTAMP, Data BLOB)",
                                  nullptr, nullptr, nullptr)
                         == SQLITE_OK
                  && sqlite3_prepare_v2(db, "REPLACE INTO Maps VALUES(?,?,?)", -1, &put, nullptr) == SQLITE_OK
                  && sqlite3_prepare_v2(db, "SELECT Data FROM Maps WHERE GuidKey = ?", -1, &get, nullptr)
                         == SQLITE_OK;
        const QByteArray stamp = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1();
        int found = 0;
        double round = 0;
        for (int i = 0; ok && i < kTiles; ++i) {
            const QByteArray& bytes = tiles[size_t(i) % tiles.size()];
            const QByteArray key = (kUid + QLatin1Char('_') + Key(i)).toUtf8();
            auto t = std::chrono::steady_clock::now();
            // compressBound gives the worst-case size; compress then overwrites packedSize with
            // the real one, and the array is cut to it so that no unused bytes are stored.
            uLongf packedSize = compressBound(uLong(bytes.size()));
            QByteArray packed(int(packedSize), Qt::Uninitialized);
            ok = ::compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                            reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()))
                 == Z_OK;
            packed.resize(int(packedSize));
            double d = Since(t);
            compress += d;
            round += d;
            t = std::chrono::steady_clock::now();
            // SQLITE_STATIC makes SQLite read the buffers in place, so key, stamp and packed must
            // stay unchanged until the step has run.
            sqlite3_bind_text(put, 1, key.constData(), key.size(), SQLITE_STATIC);
            sqlite3_bind_text(put, 2, stamp.constData(), stamp.size(), SQLITE_STATIC);
            sqlite3_bind_blob(put, 3, packed.constData(), packed.size(), SQLITE_STATIC);
            // No transaction is opened, so every insert commits on its own and the insert stage
            // includes that cost for each tile.
            ok = ok && sqlite3_step(put) == SQLITE_DONE;
            sqlite3_reset(put);
            d = Since(t);
            insert += d;
            round += d;
        }
        for (int i = 0; ok && i < kTiles; ++i) {
            const QByteArray& bytes = tiles[size_t(i) % tiles.size()];
            const QByteArray key = (kUid + QLatin1Char('_') + Key(i)).toUtf8();
            auto t = std::chrono::steady_clock::now();
            sqlite3_bind_text(get, 1, key.constData(), key.size(), SQLITE_STATIC);
            QByteArray packed;
            // The blob pointer is valid only until the statement is reset, so the bytes are copied
            // first. A missing row leaves packed empty, the uncompress fails and the tile is not
            // counted as found.
            if (sqlite3_step(get) == SQLITE_ROW)
                packed = QByteArray(static_cast<const char*>(sqlite3_column_blob(get, 0)), sqlite3_column_bytes(get, 0));
            sqlite3_reset(get);
            double d = Since(t);
            select += d;
            round += d;
            t = std::chrono::steady_clock::now();
            QByteArray raw(bytes.size(), Qt::Uninitialized); // the size the row was written with
            uLongf rawSize = uLongf(raw.size());
            const bool inflated = ::uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                                               reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size()))
                                  == Z_OK;
            d = Since(t);
            uncompress += d;
            round += d;
            t = std::chrono::steady_clock::now();
            QImage image;
            found += inflated && image.loadFromData(raw) ? 1 : 0;
            d = Since(t);
            decode += d;
            round += d;
        }
        // Statements are finalized first because sqlite3_close refuses to close a connection that
        // still has some.
        sqlite3_finalize(put);
        sqlite3_finalize(get);
        sqlite3_close(db);
        if (!ok || found != kTiles) {
            state.SkipWithError("a stage of the floor failed");
            return;
        }
        // Manual timing expects seconds: a round of 2,500 ms is reported as 2.5.
        state.SetIterationTime(round / 1e3);
    }
    // Turns a total into a mean per iteration: 800 ms over two iterations shows as 400.
    const auto perRun = [&](double ms) { return benchmark::Counter(ms / double(state.iterations())); };
    state.counters["compress_ms"] = perRun(compress);
    state.counters["insert_ms"] = perRun(insert);
    state.counters["select_ms"] = perRun(select);
    state.counters["uncompress_ms"] = perRun(uncompress);
    state.counters["decode_ms"] = perRun(decode);
}

// One tile asked of the memory cache, 50 tiles in turn.
void BM_MemoryCacheHit(benchmark::State& state)
{
    QTemporaryDir dir;
    ObjectStore store(dir.filePath(QStringLiteral("QMXCache")));
    store.CreateTable(QStringLiteral("Maps"));
    BenchState bench;
    bench.store = &store;
    XBaseMapsState* previous = XBaseMapsState::Install(&bench);
    OSMData record;
    record.uid = kUid;
    ZOSM map(&record);
    QStringList keys;
    // Stores exactly as many tiles as the memory cache can hold, and looks each one up once so
    // that it is loaded before timing starts. More keys would not all fit.
    for (int i = 0; i < ZOSM::kMemoryCacheSize; ++i) {
        keys << Key(i);
        map.StoreTile(keys.last(), TileBytes()[size_t(i) % TileBytes().size()]);
        map.IsTileMissing(keys.last());
    }
    int i = 0, hits = 0;
    for (auto _ : state) {
        const bool missing = map.IsTileMissing(keys[i]);
        benchmark::DoNotOptimize(missing);
        hits += missing ? 0 : 1;
        i = (i + 1) % keys.size();
    }
    XBaseMapsState::Install(previous);
    if (hits != int(state.iterations()))
        state.SkipWithError("a tile in the memory cache was not found there");
}

// One tile decoded from its bytes.
void BM_TileDecode(benchmark::State& state)
{
    const QByteArray& bytes = TileBytes().front();
    for (auto _ : state) {
        QImage image;
        if (!image.loadFromData(bytes)) {
            state.SkipWithError("the tile did not decode");
            return;
        }
        benchmark::DoNotOptimize(image);
    }
}

} // namespace

// Wall-clock time is used because waiting for the disk is part of storing a tile and CPU time
// would leave it out.
BENCHMARK(BM_TilesThroughZOSM)->Iterations(qmxbench::Iterations(2))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilesFloor)->Iterations(qmxbench::Iterations(2))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryCacheHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileDecode)->Unit(benchmark::kMicrosecond);
// Google Benchmark adds the iteration count and the timing mode to a benchmark's name, so the pair
// must be given with both suffixes. The pair below sets neither and goes by its plain names.
static const bool qmx_bench_pair_tiles =
    qmxbench::ComparePair("BM_TilesThroughZOSM/" + qmxbench::IterationsName(2) + "/real_time",
                          "BM_TilesFloor/" + qmxbench::IterationsName(2) + "/manual_time");
QMX_BENCH_COMPARE(BM_MemoryCacheHit, BM_TileDecode);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
