// Gridded maps: a 1000 by 1000 block of 120 monthly steps loaded through the
// local data service (ten yearly chunks: the service's raster reads, the
// payload, the merge and the cached steps) against GDAL's RasterIO reading
// the same windows of the same file; and the aggregation of a period (one
// month, then a year) over 120 cached steps against plain SQLite reading the
// same blobs and zlib inflating them. Goals: the load at most 1.5 times
// GDAL's read; the aggregation at most 1.3 times SQLite and zlib, growing
// with the steps of the period rather than with all cached steps.
//
// Beside them, the floor the formats allow: every stage the payload and the
// cache require done once, plainly, one after the other on one thread (the
// service's read of the windows, one pass laying the doubles out, the
// fastest gzip of the reply, its base64 both ways, one inflate, one merge
// into the cache layout, the fastest cache packing, one write), each timed
// apart in CPU time, against GDAL's read.
#include "qmxbench.h"
#include "qmxbenchservice.h"
#include "qmxbenchtimed.h"
#include "qmxtest.h"

#include "dsdemogrids.h"

#include "layers/grids/xgridsstate.h"
#include "layers/grids/zrm.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "tests/layers/grids/gridsfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>

#include <gdal_priv.h>
#include <libdeflate.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

const int kDemoUserID = 2; // "demo", a member of the first project
const int kGridType = 701;
// Rows and columns are equal in all data here, so one constant sizes the raster, the GridType row,
// the cached steps and the buffers of the baselines.
const int kSide = qmxbench::Size(1000, 40);
// The aggregation covers up to twelve months from January of the second year, so fewer than 24
// steps would leave part of that period without blobs.
const int kSteps = qmxbench::Size(120, 24);
const int kFirstYear = 2001;
// -9999 has an exact single precision form, so a missing cell written as float and read back as
// double still equals kNoData, which the exact comparisons below need.
const double kNoData = -9999;

// Runs SQL that returns no rows. SQLite fills message only on an error, and sqlite3_free accepts
// the null left by a success.
bool Exec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", message ? message : "?");
    sqlite3_free(message);
    return ok;
}

// Everything the benchmarks share: the running service with its raster and rows, the client that
// talks to it, and a document with cached steps. ok turns true only when all of it was built, and
// each benchmark checks it before touching the rest.
struct Setup
{
    qmxtest::DataService server;
    std::unique_ptr<DataServiceClient> client;
    std::unique_ptr<gridstest::Document> document;
    QString rasterPath;
    QString aggregateGuid;
    bool ok = false;

    Setup()
    {
        // Without a service the constructor stops here with ok still false and client and document
        // null. The object is still complete, so the destructor runs later and its resets do
        // nothing on the null pointers.
        if (!qmxbench::StartDataService(server))
            return;
        client = std::make_unique<DataServiceClient>(server.Endpoint());
        DataServiceClient* c = client.get();
        // The provider holds a plain pointer to the client, so it must be cleared before the
        // client is destroyed; the destructor keeps that order.
        XServiceContext::SetProvider([c] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = kDemoUserID;
            context.client = c;
            return context;
        });
        rasterPath = server.FilesFolder() + QStringLiteral("/grids/gridtype_%1.tif").arg(kGridType);
        ok = WriteRaster() && WriteRows();
        // The document has to exist before CacheSteps, whose blobs go into it and are later read
        // from its documentPath by BM_SqliteZlibSteps.
        document = std::make_unique<gridstest::Document>();
        ok = ok && CacheSteps();
    }
    ~Setup()
    {
        // Teardown goes against the order of building: the provider lets go of the client pointer
        // before the client dies, and the client goes before the service it talks to.
        document.reset();
        XServiceContext::SetProvider(nullptr);
        client.reset();
        server.Stop();
    }

    // The file as the service keeps its grids (GeoTIFF, one float band per
    // step, band-interleaved), written by the service's own writer.
    bool WriteRaster()
    {
        // GDAL's transform starts at the top left corner, while the GridType row gives the lower
        // left one. With 1000 rows the top is 38.3 + 1000 * 0.001 = 39.3, so the bottom edge falls
        // on the row's yllcorner of 38.3.
        const double transform[6] = {-122.4, 0.001, 0, 38.3 + kSide * 0.001, 0, -0.001};
        QString error;
        const bool written = DsDemoGrids::WriteBands(rasterPath, kSide, kSide, kSteps, transform,
                                                     [](int b, QVector<float>& cells) {
                                                         // Every 97th cell is missing, at the same places in
                                                         // each band. The others run from 0 to 99.9 in tenths
                                                         // and shift with the band: i = 5 and b = 2 give (35
                                                         // + 26) % 1000 / 10 = 6.1.
                                                         for (int i = 0; i < cells.size(); ++i)
                                                             cells[i] = i % 97 == 0 ? float(kNoData)
                                                                                    : float((i * 7 + b * 13) % 1000) / 10.0f;
                                                     },
                                                     &error);
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return written;
    }

    bool WriteRows()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(server.DatabasePath().toUtf8().constData(), &db) != SQLITE_OK)
            return false;
        // Once %1 is filled, the single arg(kSide) replaces both %2 markers, ncols and nrows. The
        // corner, cell size and no-data value must agree with WriteRaster, and the UnitMultiplier
        // of 10 is the divisor that Floor::Run applies.
        bool done = Exec(db, QStringLiteral("INSERT INTO GridType (GridTypeID, Name, xllcorner, yllcorner, cellsize, "
                                            "nodata, ncols, nrows, UnitID, UnitMultiplier, CoordinateSystemID, "
                                            "AvailableData, AggregateSum, DataTypeID, shift) VALUES (%1, 'Benchmark "
                                            "grid', -122.4, 38.3, 0.001, -9999, %2, %2, 94, 10, 3, 32, 1, 603, 0)")
                                 .arg(kGridType)
                                 .arg(kSide))
                    && Exec(db, QStringLiteral("INSERT INTO ProjectGridType (ProjectID, GridTypeID) VALUES (1, %1)")
                                    .arg(kGridType));
        Exec(db, QStringLiteral("BEGIN"));
        // One row per band, with months counted from January of the first year and bands from 1 as
        // in GDAL: b = 13 becomes February 2002 in band 14. The surrounding transaction spares a
        // commit for each row.
        for (int b = 0; b < kSteps && done; ++b)
            done = Exec(db, QStringLiteral("INSERT INTO Grid (GridTypeID, YEAR, MONTH, Day, Band) VALUES (%1, %2, %3, "
                                           "NULL, %4)")
                                .arg(kGridType)
                                .arg(kFirstYear + b / 12)
                                .arg(b % 12 + 1)
                                .arg(b + 1));
        Exec(db, QStringLiteral("COMMIT"));
        sqlite3_close(db);
        return done;
    }

    // The cached steps the aggregation runs over, as a download leaves them.
    bool CacheSteps()
    {
        ZRM rm;
        // The guid is part of every cache key. Keeping it lets BM_AggregatePeriod and
        // BM_SqliteZlibSteps find these steps after this ZRM is gone.
        aggregateGuid = rm.guid;
        GridResult step;
        step.cells.reserve(kSide * kSide);
        // The cells pass through float because merged cells are held at single precision, so the
        // blobs carry doubles with the same kind of bit patterns that a load produces.
        for (int i = 0; i < kSide * kSide; ++i)
            step.cells.append(i % 97 == 0 ? kNoData : double(float((i % 1000) / 10.0)));
        for (int b = 0; b < kSteps; ++b) {
            // Only the year and month change between steps, which gives each blob its own key
            // while the cells stay the same.
            step.year = kFirstYear + b / 12;
            step.month = b % 12 + 1;
            if (!rm.WriteDocumentBlob(step.CacheKey(rm.guid), step.ToByteArray(), ZRM::kRasterTable))
                return false;
        }
        return true;
    }
};

// Set by main for the length of the benchmark run and null outside it. It does not own the Setup,
// which lives on main's stack.
Setup* g_setup = nullptr;

// The CPU seconds the service process has spent so far (its own threads),
// from /proc; 0 where that cannot be read.
double ServiceCpuSeconds()
{
    if (!g_setup)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(g_setup->server.Process().processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Index 12 is read below, so at least 13 fields must follow the command name.
    if (fields.size() < 13)
        return 0;
    // The split starts at the third field of the stat line, so indexes 11 and 12 are fields 14 and
    // 15, user and system time in clock ticks. At 100 ticks a second, 250 and 50 ticks make 3
    // seconds.
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

QDate LastDayOfSteps()
{
    // The end of the last step's year: 120 steps give 31 December 2010 and 24 give 31 December
    // 2002.
    return QDate(kFirstYear + (kSteps - 1) / 12, 12, 31);
}

void BM_GridLoadThroughService(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the local data service or the benchmark grid could not be set up");
        return;
    }
    double serviceCpu = 0;
    for (auto _ : state) {
        const double serviceBefore = ServiceCpuSeconds();
        // Each pass loads into a new ZRM, so no grid totals carry over from the pass before.
        ZRM rm;
        rm.gridTypeId = kGridType;
        rm.timeSpanStart = QDateTime(QDate(kFirstYear, 1, 1), QTime(0, 0));
        rm.timeSpanEnd = QDateTime(LastDayOfSteps(), QTime(23, 59, 59, 999));
        // The bounds are west, east, south and north. They enclose the whole raster, which at 1000
        // cells reaches from -122.4 to -121.4 and from 38.3 to 39.3, so the load must return the
        // full width; the ncols check relies on this.
        rm.areaBounds[0] = -123;
        rm.areaBounds[1] = -121;
        rm.areaBounds[2] = 38;
        rm.areaBounds[3] = 40;
        if (!rm.LoadData() || rm.grid.ncols != kSide) {
            state.SkipWithError("the grid did not load");
            return;
        }
        // Reading the service's CPU time and dropping the stored rows are bookkeeping, so they
        // stay off the clock.
        state.PauseTiming();
        serviceCpu += ServiceCpuSeconds() - serviceBefore;
        rm.DropRasterRows();
        state.ResumeTiming();
    }
    // The service's share, which the process CPU time of this program leaves out.
    state.counters["service_cpu_s"] = benchmark::Counter(serviceCpu, benchmark::Counter::kAvgIterations);
}

void BM_GdalRasterIO(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the benchmark grid could not be set up");
        return;
    }
    QVector<double> window(kSide * kSide);
    for (auto _ : state) {
        // Opening the file within the pass counts its cost, and closing it at the end drops the
        // blocks GDAL cached for it, so a later pass has to decode the bands again.
        GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(g_setup->rasterPath.toUtf8().constData(), GA_ReadOnly));
        if (!ds) {
            state.SkipWithError("GDAL could not open the grid");
            return;
        }
        double sum = 0;
        for (int b = 1; b <= kSteps; ++b) {
            if (ds->GetRasterBand(b)->RasterIO(GF_Read, 0, 0, kSide, kSide, window.data(), kSide, kSide, GDT_Float64,
                                               0, 0)
                != CE_None) {
                // The break leaves only the band loop, so the dataset is still closed below.
                state.SkipWithError("GDAL could not read a band");
                break;
            }
            // One cell from each band goes into a sum that the compiler must keep, so the reads
            // have a visible use at almost no cost.
            sum += window[b % window.size()];
        }
        benchmark::DoNotOptimize(sum);
        GDALClose(ds);
    }
}

void BM_AggregatePeriod(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the cached steps could not be set up");
        return;
    }
    const int months = int(state.range(0));
    ZRM rm;
    rm.guid = g_setup->aggregateGuid;
    // This ZRM never loaded a grid, so its size is set by hand; it must match the cell count of
    // the cached steps.
    rm.grid.ncols = kSide;
    rm.grid.nrows = kSide;
    const QDate from(kFirstYear + 1, 1, 1);
    // The period ends on the last day of its last month: from 1 January 2002, one month ends on 31
    // January and twelve end on 31 December.
    const QDate to = from.addMonths(months).addDays(-1);
    for (auto _ : state) {
        rm.AggregatePeriod(from, to);
        // Guards against a fast but empty run: if any month of the period was not found, the
        // timing would not compare with the baseline.
        if (rm.periodStepCount != months) {
            state.SkipWithError("the period's steps were not all found");
            return;
        }
    }
}

// The plainest way to the same numbers: the document opened with SQLite, the
// period's blobs read by key, inflated with zlib and added up.
void BM_SqliteZlibSteps(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the cached steps could not be set up");
        return;
    }
    const int months = int(state.range(0));
    QVector<double> sums(kSide * kSide);
    QByteArray raw;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_setup->document->documentPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Data FROM tempRasters WHERE GuidKey = ?1", -1, &st, nullptr);
        sums.fill(0);
        for (int m = 0; m < months; ++m) {
            // The key must equal the one CacheSteps wrote, with zeros for the two parts a monthly
            // step does not use. The bytes outlive the step and reset of this turn, so SQLite can
            // read them without a copy.
            const QByteArray key = GridResult::CacheKey(g_setup->aggregateGuid, kFirstYear + 1 + m / 12, m % 12 + 1, 0, 0)
                                       .toUtf8();
            sqlite3_bind_text(st, 1, key.constData(), key.size(), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
                const int length = sqlite3_column_bytes(st, 0);
                // The blob starts with the unpacked size as four big-endian bytes, and the zlib
                // stream follows. A step of 1000 by 1000 cells takes 32 + 8,000,000 bytes, stored
                // as 0, 122, 18, 32.
                uLongf size = (uLongf(blob[0]) << 24) | (uLongf(blob[1]) << 16) | (uLongf(blob[2]) << 8) | blob[3];
                raw.resize(int(size));
                uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, blob + 4, uLong(length - 4));
                // The cells follow the step's fields and their count, big-endian.
                const uchar* cells = reinterpret_cast<const uchar*>(raw.constData()) + 8 + 5 * 4 + 4;
                for (int i = 0; i < sums.size(); ++i) {
                    // The swapped bits are copied into the double with memcpy, which reinterprets
                    // them without breaking the aliasing rules.
                    const quint64 bits = qFromBigEndian<quint64>(cells + 8 * i);
                    double v;
                    std::memcpy(&v, &bits, 8);
                    if (v != kNoData)
                        sums[i] += v;
                }
            }
            // The statement must be reset before the next key can be bound. This also ends the
            // life of the blob pointer, so the cells have to be added up before it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sums.data());
    }
}


// --- The floor ----------------------------------------------------------------

using qmxbench::Timed;

// Stores the double's bit pattern in little-endian order whatever the machine's own order;
// GetLittle reverses it exactly, so the no-data value survives the trip.
void PutLittle(uchar* at, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, at);
}

double GetLittle(const uchar* at)
{
    const quint64 bits = qFromLittleEndian<quint64>(at);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The stages of one load, each done once and plainly; false when a library
// refused one.
struct Floor
{
    // Each stage collects CPU milliseconds through Timed. The two byte counts below are sizes only
    // and stay out of Sum.
    double read = 0, layout = 0, gzip = 0, base64 = 0, inflate = 0, merge = 0, cachePack = 0, write = 0;
    double replyBytes = 0, cacheBytes = 0;

    double Sum() const { return read + layout + gzip + base64 + inflate + merge + cachePack + write; }

    bool Run(GDALDataset* ds, sqlite3* db)
    {
        const qint64 cells = qint64(kSide) * kSide;
        // The 32 bytes ahead of a step's cells. They stay zero here and are only carried along so
        // that the packed and unpacked sizes match the payload's.
        const int stepHead = 8 + 8 + 4 + 4 + 4 + 4;
        libdeflate_compressor* packer = libdeflate_alloc_compressor(1);
        libdeflate_decompressor* unpacker = libdeflate_alloc_decompressor();
        std::vector<double> window(static_cast<size_t>(cells));
        std::vector<uchar> step(static_cast<size_t>(stepHead + 8 * cells));
        // The chunk's head holds a double and a 32-bit count for each cell, 12,000,008 bytes at
        // full size against 8,000,032 for a step. The buffers packed and inflated are sized by it
        // and therefore serve both.
        std::vector<uchar> head(static_cast<size_t>(4 + 8 * cells + 4 + 4 * cells));
        std::vector<uchar> packed(libdeflate_gzip_compress_bound(packer, head.size()));
        std::vector<uchar> inflated(head.size());
        std::vector<uchar> blob(static_cast<size_t>(8 + 6 * 4 + 8 * cells));
        std::vector<uchar> cached(4 + libdeflate_zlib_compress_bound(packer, blob.size()));
        std::vector<double> sums(static_cast<size_t>(cells)), gridSums(static_cast<size_t>(cells));
        std::vector<qint32> counts(static_cast<size_t>(cells)), gridCounts(static_cast<size_t>(cells));
        sqlite3_stmt* insert = nullptr;
        bool ok = packer && unpacker
                  && sqlite3_prepare_v2(db, "INSERT INTO tempRasters VALUES (?1, '', ?2)", -1, &insert, nullptr)
                         == SQLITE_OK;
        // The payload's no-data and the unit multiplier of the benchmark grid.
        const double multiplier = 10;
        // A chunk is one year of twelve steps, and qMin below shortens the last one if the steps
        // do not fill it. 120 steps make ten chunks, each with its own totals, transaction and
        // head.
        for (int chunk = 0; ok && chunk * 12 < kSteps; ++chunk) {
            std::fill(sums.begin(), sums.end(), 0.0);
            std::fill(counts.begin(), counts.end(), 0);
            ok = Exec(db, QStringLiteral("BEGIN"));
            for (int b = chunk * 12; ok && b < qMin(kSteps, chunk * 12 + 12); ++b) {
                ok = Timed(&read, [&] {
                    return ds->GetRasterBand(b + 1)->RasterIO(GF_Read, 0, 0, kSide, kSide, window.data(), kSide,
                                                              kSide, GDT_Float64, 0, 0)
                           == CE_None;
                });
                // The step as the payload holds it, rows from the south, and
                // the chunk's per-cell totals.
                Timed(&layout, [&] {
                    uchar* at = step.data() + stepHead;
                    for (int r = 0; r < kSide; ++r) {
                        // GDAL's first row is the northern one, so r = 0 takes the window's last
                        // line, 999 at full size. The totals use the same south-first index as the
                        // payload.
                        const double* line = window.data() + qint64(kSide - 1 - r) * kSide;
                        for (int c = 0; c < kSide; ++c, at += 8) {
                            const double v = line[c];
                            PutLittle(at, v);
                            // Missing cells are written to the payload but stay out of the totals,
                            // so a count of 0 later means that the cell had no value in the whole
                            // chunk.
                            if (v != kNoData) {
                                sums[size_t(r * kSide + c)] += v;
                                ++counts[size_t(r * kSide + c)];
                            }
                        }
                    }
                });
                const size_t packedSize = Timed(&gzip, [&] {
                    return libdeflate_gzip_compress(packer, step.data(), step.size(), packed.data(), packed.size());
                });
                replyBytes += double(packedSize);
                // What the reply's XML carries, and what the program reads back.
                const QByteArray text = Timed(&base64, [&] {
                    // fromRawData only wraps the packed bytes, so the timing holds the encoding
                    // and no extra copy.
                    return QByteArray::fromRawData(reinterpret_cast<const char*>(packed.data()), int(packedSize))
                        .toBase64();
                });
                const QByteArray wire = Timed(&base64, [&] { return QByteArray::fromBase64(text); });
                ok = ok && Timed(&inflate, [&] {
                    // With a null size pointer libdeflate succeeds only if the output fills the
                    // given length exactly, so a short step counts as a failure.
                    return libdeflate_gzip_decompress(unpacker, wire.constData(), size_t(wire.size()),
                                                      inflated.data(), step.size(), nullptr)
                           == LIBDEFLATE_SUCCESS;
                });
                // The merge straight into the cache layout: scaled, rounded
                // to single precision, big-endian.
                Timed(&merge, [&] {
                    const uchar* in = inflated.data() + stepHead;
                    // The cells start at byte 32, a multiple of eight, so they can be written as
                    // aligned 64-bit words.
                    quint64* out = reinterpret_cast<quint64*>(blob.data() + 8 + 6 * 4);
                    for (qint64 i = 0; i < cells; ++i) {
                        double v = GetLittle(in + 8 * i);
                        // The no-data test allows a tolerance of 0.1 percent, here 9.999 around
                        // -9999. A missing cell passes through unscaled, while 61 becomes 6.1
                        // rounded to float.
                        if (std::fabs(v - kNoData) > 0.001 * std::fabs(kNoData))
                            v = double(float(v / multiplier));
                        quint64 bits;
                        std::memcpy(&bits, &v, 8);
                        out[i] = qToBigEndian(bits);
                    }
                });
                const size_t cachedSize = Timed(&cachePack, [&] {
                    // The same size prefix that BM_SqliteZlibSteps reads back; the zlib stream
                    // goes behind it, hence the offset of 4 and the 4 added to the stored length.
                    qToBigEndian(quint32(blob.size()), cached.data());
                    return libdeflate_zlib_compress(packer, blob.data(), blob.size(), cached.data() + 4,
                                                    cached.size() - 4);
                });
                cacheBytes += double(cachedSize + 4);
                ok = ok && Timed(&write, [&] {
                    const QByteArray key = GridResult::CacheKey(QStringLiteral("{floor}"), kFirstYear + b / 12,
                                                                b % 12 + 1, 0, 0)
                                               .toUtf8();
                    sqlite3_bind_text(insert, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
                    // SQLite reads the blob in place during the step. The cached buffer is not
                    // refilled until the next step is packed, after the statement was reset.
                    sqlite3_bind_blob(insert, 2, cached.data(), int(cachedSize + 4), SQLITE_STATIC);
                    const bool done = sqlite3_step(insert) == SQLITE_DONE;
                    sqlite3_reset(insert);
                    return done;
                });
            }
            // The chunk's head: its per-cell sums and counts, packed, sent,
            // unpacked and added into the grid's.
            Timed(&layout, [&] {
                for (qint64 i = 0; i < cells; ++i) {
                    // A cell without a value in any of the chunk's steps gets the no-data value,
                    // because a sum of 0 would look like a real total.
                    PutLittle(head.data() + 4 + 8 * i, counts[size_t(i)] ? sums[size_t(i)] : kNoData);
                    qToLittleEndian(counts[size_t(i)], head.data() + 4 + 8 * cells + 4 + 4 * i);
                }
            });
            const size_t headSize = Timed(&gzip, [&] {
                return libdeflate_gzip_compress(packer, head.data(), head.size(), packed.data(), packed.size());
            });
            replyBytes += double(headSize);
            const QByteArray text = Timed(&base64, [&] {
                return QByteArray::fromRawData(reinterpret_cast<const char*>(packed.data()), int(headSize)).toBase64();
            });
            const QByteArray wire = Timed(&base64, [&] { return QByteArray::fromBase64(text); });
            ok = ok && Timed(&inflate, [&] {
                return libdeflate_gzip_decompress(unpacker, wire.constData(), size_t(wire.size()), inflated.data(),
                                                  head.size(), nullptr)
                       == LIBDEFLATE_SUCCESS;
            });
            Timed(&merge, [&] {
                for (qint64 i = 0; i < cells; ++i) {
                    const double v = GetLittle(inflated.data() + 4 + 8 * i);
                    // The exact comparison is enough, since the head holds kNoData itself. Sums
                    // are divided by the multiplier like the cells; counts are added as they are.
                    if (v != kNoData)
                        gridSums[size_t(i)] += v / multiplier;
                    gridCounts[size_t(i)] +=
                        qFromLittleEndian<qint32>(inflated.data() + 4 + 8 * cells + 4 + 4 * i);
                }
            });
            // The commit closes the chunk's transaction and counts as writing, since that is where
            // SQLite puts the pages into the file.
            ok = ok && Timed(&write, [&] { return Exec(db, QStringLiteral("COMMIT")); });
        }
        benchmark::DoNotOptimize(gridSums.data());
        benchmark::DoNotOptimize(gridCounts.data());
        // Reached after a failure as well: finalize and both free calls accept null. The statement
        // must be gone before the caller closes the database.
        sqlite3_finalize(insert);
        libdeflate_free_compressor(packer);
        libdeflate_free_decompressor(unpacker);
        return ok;
    }
};

void BM_LoadFloor(benchmark::State& state)
{
    if (!g_setup || !g_setup->ok) {
        state.SkipWithError("the benchmark grid could not be set up");
        return;
    }
    QTemporaryDir folder;
    Floor total;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        const QString path = folder.filePath(QStringLiteral("floor.sqlite"));
        // The last pass left its database here, and its table and keys would collide with the new
        // ones.
        QFile::remove(path);
        const bool opened = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                            && Exec(db, QStringLiteral("CREATE TABLE tempRasters (GuidKey TEXT PRIMARY KEY, "
                                                       "DateTime TEXT, Data BLOB)"));
        GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(g_setup->rasterPath.toUtf8().constData(), GA_ReadOnly));
        state.ResumeTiming();
        Floor floor;
        const bool ok = opened && ds && floor.Run(ds, db);
        if (ds)
            GDALClose(ds);
        sqlite3_close(db);
        if (!ok) {
            state.SkipWithError("a stage of the floor failed");
            return;
        }
        // The stages add up in milliseconds and the library expects seconds: a sum of 2500 is
        // reported as 2.5 s.
        state.SetIterationTime(floor.Sum() / 1e3);
        // Walks the fields through member pointers to add this pass to the total. A stage added to
        // Floor has to be listed here as well as in Sum and the counters.
        for (double Floor::*stage : {&Floor::read, &Floor::layout, &Floor::gzip, &Floor::base64, &Floor::inflate,
                                     &Floor::merge, &Floor::cachePack, &Floor::write, &Floor::replyBytes,
                                     &Floor::cacheBytes})
            total.*stage += floor.*stage;
    }
    // Milliseconds of CPU a load, stage by stage; the sizes in MB.
    const auto perLoad = [&](double value) { return benchmark::Counter(value / double(state.iterations())); };
    state.counters["read_ms"] = perLoad(total.read);
    state.counters["layout_ms"] = perLoad(total.layout);
    state.counters["gzip_ms"] = perLoad(total.gzip);
    state.counters["base64_ms"] = perLoad(total.base64);
    state.counters["inflate_ms"] = perLoad(total.inflate);
    state.counters["merge_ms"] = perLoad(total.merge);
    state.counters["cachepack_ms"] = perLoad(total.cachePack);
    state.counters["write_ms"] = perLoad(total.write);
    state.counters["reply_MB"] = perLoad(total.replyBytes / 1e6);
    state.counters["cache_MB"] = perLoad(total.cacheBytes / 1e6);
}

} // namespace

// CPU time counts every thread of this program (the download's own and the
// packers'); the service's is its counter.
BENCHMARK(BM_GridLoadThroughService)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The options add suffixes to the benchmark's name, process_time and real_time here, and the pair
// comparisons below look results up by that full name. Changing an option means changing the
// strings too.
BENCHMARK(BM_GdalRasterIO)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Its time is the sum of the stages' CPU times.
BENCHMARK(BM_LoadFloor)->Iterations(qmxbench::Iterations(2))->UseManualTime()->Unit(benchmark::kMillisecond);
// The argument is the number of months. No iteration count is fixed, so these names carry only the
// argument, as in BM_AggregatePeriod/12/real_time.
BENCHMARK(BM_AggregatePeriod)->Arg(1)->Arg(12)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteZlibSteps)->Arg(1)->Arg(12)->UseRealTime()->Unit(benchmark::kMillisecond);
static const bool qmx_bench_pair_load =
    qmxbench::CompareCpuPair("BM_GridLoadThroughService/" + qmxbench::IterationsName(3) + "/process_time/real_time",
                             "BM_GdalRasterIO/" + qmxbench::IterationsName(3) + "/process_time/real_time");
// Compares the floor's summed stage time with the real time of GDAL's read; each side keeps its
// own iteration count in its name.
static const bool qmx_bench_pair_floor =
    qmxbench::ComparePair("BM_LoadFloor/" + qmxbench::IterationsName(2) + "/manual_time",
                          "BM_GdalRasterIO/" + qmxbench::IterationsName(3) + "/process_time/real_time");
static const bool qmx_bench_pair_month = qmxbench::ComparePair("BM_AggregatePeriod/1/real_time", "BM_SqliteZlibSteps/1/real_time");
static const bool qmx_bench_pair_year = qmxbench::ComparePair("BM_AggregatePeriod/12/real_time", "BM_SqliteZlibSteps/12/real_time");

int main(int argc, char** argv)
{
    qmxtest::PrepareEnvironment(false);
    QCoreApplication app(argc, argv);
    // Built after the application object and destroyed before it, so the service, client and
    // document live wholly within its lifetime.
    Setup setup;
    g_setup = &setup;
    const int rc = qmxbench::Main(argc, argv);
    g_setup = nullptr;
    return rc;
}
