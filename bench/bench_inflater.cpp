// Unpacking a large service payload: XUtility::inflater against zlib's own
// streaming inflate (16 KB output steps appended to a byte array) on the same
// 100 MB gzip stream, and against libdeflate alone unpacking it whole into a
// byte array of the trailer's size (the inflater itself unpacks with ISA-L).
// Ratios on wall time and on CPU time, which a busy machine scatters less.
// Goal: at least 2.0 of zlib streaming on the same 100 MB in the process's CPU
// time, the same bytes out and the same refusals of truncated, damaged or over-
// limit input.
#include "data/xutility.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>

#include "qmxbench.h"

namespace {
const qint64 kPayloadBytes = qmxbench::Size(qint64(100) << 20, qint64(1) << 20);

// Time-series records as the service packs them: well id, time, value, flag.
// The values' random digits keep the stream from shrinking much.
void FillRecords(QRandomGenerator& rng, double* clock, QByteArray* block)
{
    block->resize(1 << 20);
    char* p = block->data();
    const char* end = p + block->size() - 21;
    while (p <= end) {
        qToLittleEndian<qint32>(qint32(rng.bounded(5000)), p);
        *clock += 86400.0 * (1 + rng.bounded(30));
        qToLittleEndian<double>(*clock, p + 4);
        qToLittleEndian<double>(double(rng.bounded(100000)) / 100.0, p + 12);
        p[20] = char(rng.bounded(3));
        p += 21;
    }
    block->resize(int(p - block->data()));
}

const QByteArray& Payload()
{
    static const QByteArray payload = [] {
        QByteArray out;
        z_stream s{};
        deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        QRandomGenerator rng(1900);
        double clock = 0;
        QByteArray block;
        QByteArray buffer(1 << 20, '\0');
        qint64 plain = 0;
        for (bool last = false; !last;) {
            FillRecords(rng, &clock, &block);
            plain += block.size();
            last = qint64(s.total_out) + (1 << 20) >= kPayloadBytes;
            s.next_in = reinterpret_cast<Bytef*>(block.data());
            s.avail_in = uInt(block.size());
            int rc;
            do {
                s.next_out = reinterpret_cast<Bytef*>(buffer.data());
                s.avail_out = uInt(buffer.size());
                rc = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer.constData(), int(buffer.size() - int(s.avail_out)));
            } while (s.avail_out == 0 || (last && rc != Z_STREAM_END));
        }
        deflateEnd(&s);
        std::printf("payload: %.1f MB gzip, %.1f MB unpacked\n", out.size() / 1048576.0, plain / 1048576.0);
        return out;
    }();
    return payload;
}

void BM_Inflater(benchmark::State& state)
{
    const QByteArray& payload = Payload();
    for (auto _ : state) {
        QByteArray out;
        if (!XUtility::inflater(payload, &out))
            state.SkipWithError("inflater failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_ZlibStreamingInflate(benchmark::State& state)
{
    const QByteArray& payload = Payload();
    for (auto _ : state) {
        QByteArray out;
        z_stream s{};
        inflateInit2(&s, 31);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.constData()));
        s.avail_in = uInt(payload.size());
        char chunk[16384];
        int rc;
        do {
            s.next_out = reinterpret_cast<Bytef*>(chunk);
            s.avail_out = sizeof chunk;
            rc = inflate(&s, Z_NO_FLUSH);
            out.append(chunk, int(sizeof chunk - s.avail_out));
        } while (rc == Z_OK);
        inflateEnd(&s);
        if (rc != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
}
void BM_LibdeflateWhole(benchmark::State& state)
{
    const QByteArray& payload = Payload();
    const auto* trailer = reinterpret_cast<const uchar*>(payload.constData() + payload.size() - 4);
    const int size = int(qFromLittleEndian<quint32>(trailer));
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        QByteArray out;
        out.resize(size);
        size_t got = 0;
        if (libdeflate_gzip_decompress(decompressor, payload.constData(), size_t(payload.size()), out.data(),
                                       size_t(out.size()), &got) != LIBDEFLATE_SUCCESS
            || got != size_t(size))
            state.SkipWithError("libdeflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(decompressor);
    state.SetBytesProcessed(state.iterations() * payload.size());
}
} // namespace

// CPU time counts every thread of the process: the inflater maps fresh output
// pages on a second core.
BENCHMARK(BM_Inflater)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibStreamingInflate)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibdeflateWhole)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
static const bool g_pairs = qmxbench::CompareCpuPair("BM_Inflater/process_time", "BM_ZlibStreamingInflate/process_time")
                            && qmxbench::CompareCpuPair("BM_Inflater/process_time", "BM_LibdeflateWhole/process_time")
                            && qmxbench::CompareCpuPair("BM_LibdeflateWhole/process_time", "BM_ZlibStreamingInflate/process_time");
QMX_BENCH_MAIN()
