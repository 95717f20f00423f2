// The keyed-blob store against the plainest use of SQLite: the same keys and
// the same compressed bytes through one prepared statement in one transaction.
// The store pays for what it promises (a transaction per write, the connection
// opened per call unless held), so both ways of running it are measured, and
// a batch of writes and a read scope, each one transaction like the plain side.
// Compression alone is measured separately, since both sides pay it.
// Goal: the batch and the read scope at least 0.8 of the plain side's speed
// (the speed ratios printed at the end); the per-call and held figures show
// what the store's transaction per write and file opened per call cost.
// Both sides fail on any error SQLite returns, so a failed BEGIN (one commit
// and sync per row) cannot pass for a slow store.
//
// Arguments: row count / payload bytes. QMX_BENCH_STORE_DIVISOR=n divides the
// row counts for a quick run.
#include "store/objectstore.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qmxbench.h"

namespace {

int Rows(const benchmark::State& state)
{
    // A smoke run takes a hundredth unless told otherwise.
    const QByteArray asked = qgetenv("QMX_BENCH_STORE_DIVISOR");
    const int divisor = std::max(1, asked.isEmpty() ? qmxbench::Size(1, 100) : std::atoi(asked.constData()));
    return std::max(1, int(state.range(0)) / divisor);
}

// Payloads like the cached records: runs of repeated text between noise, so
// zlib has work to do and the result is about half the size.
const std::vector<QByteArray>& Payloads(int size)
{
    static std::map<int, std::vector<QByteArray>> cache;
    auto& list = cache[size];
    if (list.empty()) {
        QRandomGenerator gen(size);
        for (int p = 0; p < 16; ++p) {
            QByteArray data(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                data[i] = (i / 48) % 2 ? char(gen.bounded(256)) : "1987-06-01 12.75 ft;"[i % 20];
            list.push_back(data);
        }
    }
    return list;
}

QString Key(int i)
{
    return QStringLiteral("{0c7d9a2e-5b1f-4e88-a0c3-%1}").arg(i, 12, 10, QLatin1Char('0'));
}

// The plain side's calls, each checked: the first error SQLite returns skips
// the benchmark with SQLite's own message.
struct PlainSql
{
    benchmark::State& state;
    sqlite3* db = nullptr;
    bool failed = false;

    bool Check(int rc, int wanted, const char* what)
    {
        if (rc == wanted || failed)
            return !failed;
        failed = true;
        const std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        state.SkipWithError(message.c_str());
        return false;
    }
    bool Exec(const char* sql) { return Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK, sql); }
    bool Open(const QString& path)
    {
        return Check(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK, "open");
    }
    bool Prepare(const char* sql, sqlite3_stmt** st)
    {
        return Check(sqlite3_prepare_v2(db, sql, -1, st, nullptr), SQLITE_OK, sql);
    }
    ~PlainSql() { sqlite3_close(db); }
};

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    Fixture() : path(dir.filePath(QStringLiteral("bench.db"))) { ObjectStore create(path); }
};

void SetCounters(benchmark::State& state, int rows, int size)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * rows);
    state.SetBytesProcessed(int64_t(state.iterations()) * rows * size);
}

enum class WriteMode { PerCall, Held, Batch };

void StoreWrite(benchmark::State& state, WriteMode mode)
{
    const int rows = Rows(state);
    const int size = int(state.range(1));
    const auto& payloads = Payloads(size);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>();
        ObjectStore store(fixture->path);
        store.SetCloseAfterEachCall(mode == WriteMode::PerCall);
        state.ResumeTiming();
        {
            // In a batch all rows are one transaction, as on the plain side.
            std::optional<ObjectStore::Batch> batch;
            if (mode == WriteMode::Batch)
                batch.emplace(store);
            for (int i = 0; i < rows; ++i) {
                if (!store.WriteBlob(Key(i), payloads[i % payloads.size()], QStringLiteral("Objects"))) {
                    state.SkipWithError("WriteBlob failed");
                    break;
                }
            }
            if (batch && !batch->Commit())
                state.SkipWithError("Commit failed");
        }
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    SetCounters(state, rows, size);
}

void BM_StoreWrite(benchmark::State& state) { StoreWrite(state, WriteMode::PerCall); }
void BM_StoreWriteHeld(benchmark::State& state) { StoreWrite(state, WriteMode::Held); }
void BM_StoreWriteBatch(benchmark::State& state) { StoreWrite(state, WriteMode::Batch); }

void BM_PlainWrite(benchmark::State& state)
{
    const int rows = Rows(state);
    const int size = int(state.range(1));
    const auto& payloads = Payloads(size);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>();
        state.ResumeTiming();
        {
            PlainSql sql{state};
            sqlite3_stmt* st = nullptr;
            if (sql.Open(fixture->path) && sql.Prepare("replace into Objects values(?,?,?);", &st)
                && sql.Exec("begin transaction;")) {
                for (int i = 0; i < rows && !sql.failed; ++i) {
                    const QByteArray key = Key(i).toUtf8();
                    const QByteArray compressed = qCompress(payloads[i % payloads.size()]);
                    sql.Check(sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT), SQLITE_OK, "bind");
                    sql.Check(sqlite3_bind_text(st, 2, "2024-05-01T10:00:00", -1, SQLITE_STATIC), SQLITE_OK, "bind");
                    sql.Check(sqlite3_bind_blob(st, 3, compressed.constData(), compressed.size(), SQLITE_TRANSIENT),
                              SQLITE_OK, "bind");
                    sql.Check(sqlite3_step(st), SQLITE_DONE, "insert");
                    sqlite3_reset(st);
                }
                sql.Exec("commit transaction;");
            }
            sqlite3_finalize(st);
        }
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    SetCounters(state, rows, size);
}

// A file holding every row, written once per benchmark; null (and the
// benchmark skipped) when SQLite fails.
std::unique_ptr<Fixture> Filled(benchmark::State& state, int rows, int size)
{
    auto fixture = std::make_unique<Fixture>();
    const auto& payloads = Payloads(size);
    PlainSql sql{state};
    sqlite3_stmt* st = nullptr;
    if (sql.Open(fixture->path) && sql.Prepare("replace into Objects values(?,'2024-05-01T10:00:00',?);", &st)
        && sql.Exec("begin;")) {
        for (int i = 0; i < rows && !sql.failed; ++i) {
            const QByteArray key = Key(i).toUtf8();
            const QByteArray compressed = qCompress(payloads[i % payloads.size()]);
            sql.Check(sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT), SQLITE_OK, "bind");
            sql.Check(sqlite3_bind_blob(st, 2, compressed.constData(), compressed.size(), SQLITE_TRANSIENT),
                      SQLITE_OK, "bind");
            sql.Check(sqlite3_step(st), SQLITE_DONE, "insert");
            sqlite3_reset(st);
        }
        sql.Exec("commit;");
    }
    sqlite3_finalize(st);
    if (sql.failed)
        return nullptr;
    return fixture;
}

enum class ReadMode { PerCall, Held, Scoped };

void StoreRead(benchmark::State& state, ReadMode mode)
{
    const int rows = Rows(state);
    const int size = int(state.range(1));
    const auto fixture = Filled(state, rows, size);
    if (!fixture)
        return;
    ObjectStore store(fixture->path);
    store.SetCloseAfterEachCall(mode == ReadMode::PerCall);
    QByteArray data;
    for (auto _ : state) {
        // A read scope is one transaction over all rows, as on the plain side.
        std::optional<ObjectStore::ReadScope> scope;
        if (mode == ReadMode::Scoped)
            scope.emplace(store);
        for (int i = 0; i < rows; ++i) {
            if (!store.ReadBlob(data, Key(i), QStringLiteral("Objects")) || data.size() != size) {
                state.SkipWithError("ReadBlob failed");
                break;
            }
        }
    }
    SetCounters(state, rows, size);
}

void BM_StoreRead(benchmark::State& state) { StoreRead(state, ReadMode::PerCall); }
void BM_StoreReadHeld(benchmark::State& state) { StoreRead(state, ReadMode::Held); }
void BM_StoreReadScoped(benchmark::State& state) { StoreRead(state, ReadMode::Scoped); }

void BM_PlainRead(benchmark::State& state)
{
    const int rows = Rows(state);
    const int size = int(state.range(1));
    const auto fixture = Filled(state, rows, size);
    if (!fixture)
        return;
    for (auto _ : state) {
        PlainSql sql{state};
        sqlite3_stmt* st = nullptr;
        if (sql.Open(fixture->path) && sql.Prepare("select Data from Objects where GuidKey = ?;", &st)
            && sql.Exec("begin;")) {
            for (int i = 0; i < rows && !sql.failed; ++i) {
                const QByteArray key = Key(i).toUtf8();
                sql.Check(sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT), SQLITE_OK, "bind");
                if (!sql.Check(sqlite3_step(st), SQLITE_ROW, "select"))
                    break;
                const QByteArray data = qUncompress(static_cast<const uchar*>(sqlite3_column_blob(st, 0)),
                                                    sqlite3_column_bytes(st, 0));
                if (data.size() != size) {
                    state.SkipWithError("uncompress failed");
                    break;
                }
                sqlite3_reset(st);
            }
            sql.Exec("commit;");
        }
        sqlite3_finalize(st);
    }
    SetCounters(state, rows, size);
}

// Compression and decompression alone, for the same rows.
void BM_Compress(benchmark::State& state)
{
    const int rows = Rows(state);
    const int size = int(state.range(1));
    const auto& payloads = Payloads(size);
    for (auto _ : state) {
        for (int i = 0; i < rows; ++i)
            benchmark::DoNotOptimize(qCompress(payloads[i % payloads.size()]));
    }
    SetCounters(state, rows, size);
}

void BM_Uncompress(benchmark::State& state)
{
    const int rows = Rows(state);
    const int size = int(state.range(1));
    std::vector<QByteArray> compressed;
    for (const QByteArray& p : Payloads(size))
        compressed.push_back(qCompress(p));
    for (auto _ : state) {
        for (int i = 0; i < rows; ++i)
            benchmark::DoNotOptimize(qUncompress(compressed[i % compressed.size()]));
    }
    SetCounters(state, rows, size);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({10000, 65536})->Args({100000, 1024})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Compress)->Apply(Sizes);
BENCHMARK(BM_Uncompress)->Apply(Sizes);
BENCHMARK(BM_PlainWrite)->Apply(Sizes);
BENCHMARK(BM_StoreWrite)->Apply(Sizes);
BENCHMARK(BM_StoreWriteHeld)->Apply(Sizes);
BENCHMARK(BM_StoreWriteBatch)->Apply(Sizes);
BENCHMARK(BM_PlainRead)->Apply(Sizes);
BENCHMARK(BM_StoreRead)->Apply(Sizes);
BENCHMARK(BM_StoreReadHeld)->Apply(Sizes);
BENCHMARK(BM_StoreReadScoped)->Apply(Sizes);

#define QMX_STORE_PAIR(ours, plain, args) \
    static const bool qmx_pair_##ours##_##plain##_##args = qmxbench::ComparePair(#ours "/" QMX_ARGS_##args "/iterations:1/real_time", #plain "/" QMX_ARGS_##args "/iterations:1/real_time")
#define QMX_ARGS_big "10000/65536"
#define QMX_ARGS_small "100000/1024"
QMX_STORE_PAIR(BM_StoreWrite, BM_PlainWrite, big);
QMX_STORE_PAIR(BM_StoreWrite, BM_PlainWrite, small);
QMX_STORE_PAIR(BM_StoreWriteHeld, BM_PlainWrite, big);
QMX_STORE_PAIR(BM_StoreWriteHeld, BM_PlainWrite, small);
QMX_STORE_PAIR(BM_StoreWriteBatch, BM_PlainWrite, big);
QMX_STORE_PAIR(BM_StoreWriteBatch, BM_PlainWrite, small);
QMX_STORE_PAIR(BM_StoreRead, BM_PlainRead, big);
QMX_STORE_PAIR(BM_StoreRead, BM_PlainRead, small);
QMX_STORE_PAIR(BM_StoreReadHeld, BM_PlainRead, big);
QMX_STORE_PAIR(BM_StoreReadHeld, BM_PlainRead, small);
QMX_STORE_PAIR(BM_StoreReadScoped, BM_PlainRead, big);
QMX_STORE_PAIR(BM_StoreReadScoped, BM_PlainRead, small);
QMX_BENCH_MAIN()
