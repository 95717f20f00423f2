// NEXRAD Stage IV precipitation: selecting the cells of a county-sized
// polygon on the full polar grid (1121 x 881 cells) against a scan that only
// converts every cell centre of the grid, and caching a year of hourly steps
// (8,760 blobs, a window of 72 at a time as the download writes them) in the
// document against plain SQLite inserting the same compressed blobs in the
// same transactions, both compressing inside the clock. Goals: the
// selection's cost follows the cells of the polygon's bounding box, not the
// grid's 987,601; the cache writes at most 1.3 times plain SQLite (wall; the
// document packs on helper threads, so CPU is printed too).
#include "qmxbench.h"
#include "qmxtest.h"

#include "data/xdocumentrows.h"
#include "data/xutility.h"
#include "layers/grids/znexradstageiv.h"
#include "tests/layers/grids/gridsfixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {
const int kSteps = qmxbench::Size(8760, 240);
const int kWindow = 72;

void County(ZNEXRADStageIV& st4)
{
    st4.precipGrid.ncols = 1121;
    st4.precipGrid.nrows = 881;
    const double lonMin = -122.2, lonMax = -121.5, latMin = 38.3, latMax = 38.9;
    st4.areaPolygon.vertices = {ZPoint2D(lonMin, latMin), ZPoint2D(lonMax, latMin), ZPoint2D(lonMax, latMax),
                                ZPoint2D(lonMin + 0.2, latMax), ZPoint2D(lonMin, latMin)};
    st4.areaPolygon.partStarts = {0};
    st4.areaBounds[0] = lonMin;
    st4.areaBounds[1] = lonMax;
    st4.areaBounds[2] = latMin;
    st4.areaBounds[3] = latMax;
}

// The year's steps of the county's cells, as keys and blobs.
QList<QPair<QString, QByteArray>> YearOfSteps(int cells)
{
    QList<QPair<QString, QByteArray>> steps;
    GridResult step;
    for (int i = 0; i < cells; ++i)
        step.cells.append(i % 31 == 0 ? -9999.0 : (i % 17) * 0.25);
    const QDateTime first(QDate(2017, 1, 1), QTime(0, 0));
    for (int s = 0; s < kSteps; ++s) {
        const QDateTime t = first.addSecs(3600LL * s);
        step.year = t.date().year();
        step.month = t.date().month();
        step.day = t.date().day();
        step.hour = t.time().hour();
        steps.append(qMakePair(step.CacheKey(QStringLiteral("{bench}")), step.ToByteArray()));
    }
    return steps;
}

void BM_NexradSelectCounty(benchmark::State& state)
{
    ZNEXRADStageIV st4;
    County(st4);
    for (auto _ : state) {
        st4.packedCellIndex.clear();
        st4.SelectCellsInArea();
        benchmark::DoNotOptimize(st4.selectedCellCount);
    }
    if (st4.selectedCellCount == 0)
        state.SkipWithError("the county holds no cell");
    state.counters["cells"] = st4.selectedCellCount;
}

// Every cell centre of the grid converted and tested against the bounds.
void BM_FullGridScan(benchmark::State& state)
{
    ZNEXRADStageIV st4;
    County(st4);
    for (auto _ : state) {
        int inside = 0;
        for (int r = 0; r < 881; ++r)
            for (int c = 0; c < 1121; ++c) {
                double lat = 0, lon = 0;
                ZNEXRADStageIV::CellCentre(c, r, &lat, &lon);
                inside += lat >= st4.areaBounds[2] && lat <= st4.areaBounds[3] && lon >= st4.areaBounds[0]
                          && lon <= st4.areaBounds[1];
            }
        benchmark::DoNotOptimize(inside);
        if (inside == 0) {
            state.SkipWithError("no cell lies in the area");
            break;
        }
    }
}

void BM_NexradCacheYear(benchmark::State& state)
{
    ZNEXRADStageIV st4;
    County(st4);
    st4.SelectCellsInArea();
    const QList<QPair<QString, QByteArray>> steps = YearOfSteps(st4.selectedCellCount);
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<gridstest::Document>();
        state.ResumeTiming();
        for (int s = 0; s < steps.size(); s += kWindow) {
            if (!XDocumentRows::Installed()->WriteBlobs(steps.mid(s, kWindow), ZRM::kRasterTable)) {
                state.SkipWithError("the steps could not be cached");
                return;
            }
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

// Both sides compress inside the clock: the document packs every step as it
// writes it, so the plain side does too (qCompress, one step after another).
void BM_SqliteInsertCompressed(benchmark::State& state)
{
    ZNEXRADStageIV st4;
    County(st4);
    st4.SelectCellsInArea();
    const QList<QPair<QString, QByteArray>> steps = YearOfSteps(st4.selectedCellCount);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(dir.filePath(QStringLiteral("plain.db")).toUtf8().constData(), &db) == SQLITE_OK
                  && sqlite3_exec(db, "CREATE TABLE tempRasters (GuidKey TEXT PRIMARY KEY, TimeStamp TEXT, Data BLOB)",
                                  nullptr, nullptr, nullptr)
                         == SQLITE_OK;
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "Replace into tempRasters VALUES(?,?,?)", -1, &st, nullptr) == SQLITE_OK;
        for (int s = 0; ok && s < steps.size(); s += kWindow) {
            ok = sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr) == SQLITE_OK;
            for (int k = s; ok && k < qMin(s + kWindow, steps.size()); ++k) {
                const QByteArray key = steps.at(k).first.toUtf8();
                const QByteArray packed = qCompress(steps.at(k).second);
                ok = sqlite3_bind_text(st, 1, key.constData(), key.size(), SQLITE_TRANSIENT) == SQLITE_OK
                     && sqlite3_bind_text(st, 2, "2017-01-01 00:00:00", -1, SQLITE_STATIC) == SQLITE_OK
                     && sqlite3_bind_blob(st, 3, packed.constData(), packed.size(), SQLITE_TRANSIENT) == SQLITE_OK
                     && sqlite3_step(st) == SQLITE_DONE;
                sqlite3_reset(st);
            }
            ok = ok && sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        if (!ok) {
            const std::string message = std::string("plain SQLite failed: ") + sqlite3_errmsg(db);
            state.SkipWithError(message.c_str());
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (!ok)
            return;
    }
}
} // namespace

BENCHMARK(BM_NexradSelectCounty)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullGridScan)->Iterations(qmxbench::Iterations(3))->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NexradCacheYear)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsertCompressed)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

static const bool qmx_bench_pair_select =
    qmxbench::ComparePair("BM_NexradSelectCounty/real_time", "BM_FullGridScan/iterations:" +
                                                                 std::to_string(qmxbench::Iterations(3)) + "/real_time");
static const bool qmx_bench_pair_cache = qmxbench::CompareCpuPair(
    "BM_NexradCacheYear/iterations:" + std::to_string(qmxbench::Iterations(3)) + "/process_time/real_time",
    "BM_SqliteInsertCompressed/iterations:" + std::to_string(qmxbench::Iterations(3)) + "/process_time/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
