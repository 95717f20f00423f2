#include "data/xgzipcodec.h"

#include "data/xdeflatewalk.h"

#include <QtEndian>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace {
// zlib counts in unsigned int; larger inputs are handed over in pieces.
constexpr qint64 kMaxPiece = qint64(1) << 30;
constexpr qint64 kMinGrowth = 64 * 1024;
// A trailer size hint is used only up to this multiple of the input (record
// sets shrink far less); a stream that unpacks to more simply grows its output.
constexpr qint64 kMaxHintRatio = 64;
// The largest size a QByteArray can be given.
constexpr qint64 kMaxByteArray = qint64(INT_MAX) - 64;

void SetFailure(XGzipCodec::Failure* failure, XGzipCodec::Outcome outcome, int zlibCode)
{
    if (failure) {
        failure->outcome = outcome;
        failure->zlibCode = zlibCode;
    }
}

// Ends the zlib stream on every way out, exceptions included.
struct InflateGuard
{
    z_stream* stream;
    ~InflateGuard() { inflateEnd(stream); }
};
struct DeflateGuard
{
    z_stream* stream;
    ~DeflateGuard() { deflateEnd(stream); }
};

// The ISIZE field of the last member (length modulo 2^32), as a first guess of
// the unpacked size; only plausible values are used.
qint64 SizeHint(const char* data, qint64 size, qint64 limit)
{
    if (size < 18)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data + size - 4);
    const qint64 isize = qint64(p[0]) | (qint64(p[1]) << 8) | (qint64(p[2]) << 16) | (qint64(p[3]) << 24);
    if (isize > limit || isize > size * kMaxHintRatio)
        return 0;
    return isize;
}

// One decompressor per thread: setting one up costs more than a small payload.
libdeflate_decompressor* Decompressor()
{
    struct Holder
    {
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        ~Holder()
        {
            if (decompressor)
                libdeflate_free_decompressor(decompressor);
        }
    };
    thread_local Holder holder;
    return holder.decompressor;
}

// Fresh output memory costs a page fault per page on first write, a sixth of
// the time of unpacking a large payload. For a large output another core
// maps the pages ahead of the decoder; MADV_POPULATE_WRITE only maps them and
// never writes, so it cannot disturb bytes already unpacked. Where the kernel
// lacks it the decoder simply faults the pages in itself.
class Prefaulter
{
public:
    static constexpr qint64 kMinBytes = qint64(64) << 20;

    Prefaulter(char* begin, qint64 size)
    {
        if (size < kMinBytes)
            return;
        constexpr qint64 kLead = qint64(4) << 20; // the decoder faults these itself
        const auto page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr first = (quintptr(begin) + quintptr(kLead) + page - 1) & ~(page - 1);
        const quintptr end = (quintptr(begin) + quintptr(size)) & ~(page - 1);
        if (end <= first)
            return;
        try {
            worker = std::thread([this, first, end] {
                constexpr quintptr kStep = quintptr(2) << 20;
                for (quintptr at = first; at < end && !stop.load(std::memory_order_relaxed); at += kStep) {
                    constexpr int kPopulateWrite = 23; // MADV_POPULATE_WRITE, Linux 5.14
                    if (madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), kPopulateWrite) != 0)
                        break;
                }
            });
        } catch (const std::system_error&) {
        }
    }
    ~Prefaulter() { Stop(); }
    // Before the memory is given up or moved.
    void Stop()
    {
        stop.store(true, std::memory_order_relaxed);
        if (worker.joinable())
            worker.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread worker;
};

// Whether zlib would take every gzip member of the payload, judged by a
// walk over their deflate streams (ISA-L takes code sets that zlib refuses
// as incomplete; see data/xdeflatewalk.h).
bool MembersAcceptedByZlib(const unsigned char* data, size_t size)
{
    size_t at = 0;
    while (at < size) {
        const size_t header = XDeflateWalk::GzipHeaderLength(data + at, size - at);
        size_t used = 0;
        if (header == 0 || !XDeflateWalk::AcceptedByZlib(data + at + header, size - at - header, &used))
            return false;
        at += header + used;
        constexpr size_t kTrailer = 8;
        if (size - at < kTrailer)
            return false;
        at += kTrailer;
    }
    return true;
}

// From this input size the walk runs on another core beside the decoder,
// which it would otherwise slow by up to half again.
constexpr qint64 kWalkBesideBytes = 64 * 1024;

// One ISA-L inflate state per thread: it holds large tables.
inflate_state* InflateState()
{
    thread_local std::unique_ptr<inflate_state> state(new (std::nothrow) inflate_state);
    return state.get();
}

// Unpacks a whole payload, member by member, with ISA-L's inflate, which is
// several times faster than zlib's streaming inflate and checks each
// member's CRC and length. Only a clean success counts: on false *output is
// back at base, and zlib unpacks the payload again, so that refusals, their
// codes and the bytes kept before a failure stay exactly zlib's. A payload
// ISA-L unpacks counts only when zlib would take its structure too.
bool WholeInflate(const char* data, qint64 size, QByteArray* output, qint64 base, qint64 limit)
{
    inflate_state* state = InflateState();
    // ISA-L counts input and output in 32 bits.
    if (!state || size > qint64(UINT32_MAX))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::future<bool> walked;
    if (size >= kWalkBesideBytes) {
        try {
            walked = std::async(std::launch::async, [bytes, size] { return MembersAcceptedByZlib(bytes, size_t(size)); });
        } catch (const std::system_error&) {
        }
    }
    const auto* next = reinterpret_cast<const unsigned char*>(data);
    qint64 left = size;
    qint64 produced = 0;
    // The trailer's size is exact for the usual single member.
    qint64 room = std::min(limit, std::max(SizeHint(data, size, limit), std::min(size * 4, kMinGrowth * 16)));
    bool ok = false;
    try {
        output->resize(int(base + room));
        auto prefaulter = std::make_unique<Prefaulter>(output->data() + base, room);
        while (left > 0) {
            // zlib checks a header CRC and refuses reserved flags; ISA-L
            // does neither, so such members are left to zlib.
            constexpr unsigned char kHeaderCrcFlag = 0x02;
            constexpr unsigned char kReservedFlags = 0xE0;
            if (left < 4 || (next[3] & (kHeaderCrcFlag | kReservedFlags)))
                break;
            isal_inflate_init(state);
            state->crc_flag = ISAL_GZIP;
            state->next_in = const_cast<unsigned char*>(next);
            state->avail_in = uint32_t(left);
            bool failed = false;
            for (;;) {
                state->next_out = reinterpret_cast<uint8_t*>(output->data() + base + produced);
                state->avail_out = uint32_t(std::min<qint64>(room - produced, UINT32_MAX));
                const uint32_t before = state->avail_out;
                const int rc = isal_inflate(state);
                produced += qint64(before - state->avail_out);
                if (rc != ISAL_DECOMP_OK) {
                    failed = true;
                    break;
                }
                if (state->block_state == ISAL_BLOCK_FINISH)
                    break;
                // Not finished: either the input ran out (cut short) or the
                // room did, which grows towards the bound.
                if (state->avail_out > 0 || room >= limit) {
                    failed = true;
                    break;
                }
                // A payload packed in many members tells only the last one's
                // size: grow to what the rest would unpack to at the ratio so
                // far, else by half.
                const qint64 consumed = size - qint64(state->avail_in);
                qint64 grown = room + std::max(room / 2, kMinGrowth);
                if (consumed > 0 && produced > 0)
                    grown = std::max(grown, qint64(double(produced) / double(consumed) * double(size) * 1.125));
                room = std::min(limit, grown);
                prefaulter.reset();
                output->resize(int(base + room));
                prefaulter = std::make_unique<Prefaulter>(output->data() + base + produced, room - produced);
            }
            if (failed)
                break;
            const qint64 used = left - qint64(state->avail_in);
            next += used;
            left -= used;
            if (left == 0)
                ok = true;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (walked.valid() ? !walked.get() : ok && !MembersAcceptedByZlib(bytes, size_t(size)))
        ok = false;
    output->resize(int(base + (ok ? produced : 0)));
    if (!ok || room - produced > kMinGrowth)
        output->squeeze();
    return ok;
}
} // namespace

bool XGzipCodec::Inflate(const QByteArray& input, QByteArray* output, qint64 maxInflatedBytes, Failure* failure)
{
    return Inflate(input.constData(), input.size(), output, maxInflatedBytes, failure);
}

bool XGzipCodec::Inflate(const char* data, qint64 size, QByteArray* output, qint64 maxInflatedBytes,
                         Failure* failure)
{
    SetFailure(failure, Outcome::Ok, Z_OK);
    if (!output || size < 0 || (size > 0 && !data)) {
        SetFailure(failure, Outcome::DataError, Z_STREAM_ERROR);
        return false;
    }
    if (size == 0)
        return true;

    const qint64 base = output->size();
    const qint64 limit = std::max<qint64>(0, std::min(maxInflatedBytes, kMaxByteArray - base));

    // Payloads arrive whole, so the fast whole-buffer inflate goes first.
    if (WholeInflate(data, size, output, base, limit))
        return true;

    z_stream stream{};
    const int init = inflateInit2(&stream, 31);
    if (init != Z_OK) {
        SetFailure(failure, Outcome::InitFailed, init);
        return false;
    }
    InflateGuard guard{&stream};

    const char* next = data;
    qint64 left = size;
    auto feed = [&] {
        const qint64 piece = std::min(left, kMaxPiece);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
        stream.avail_in = uInt(piece);
        next += piece;
        left -= piece;
    };
    feed();

    qint64 produced = 0; // bytes unpacked into *output after base
    qint64 room = 0;     // bytes of *output after base that zlib may fill
    unsigned char spill = 0;
    bool ok = false;
    try {
        // One allocation of the hinted size (plus a byte, so that the end of
        // the stream is seen without another round) serves most payloads.
        const qint64 hint = SizeHint(data, size, limit);
        room = std::min(limit, std::max(hint + 1, std::min(size * 4, kMinGrowth * 16)));
        output->resize(int(base + room));

        for (;;) {
            bool spilling = false;
            if (produced == room) {
                if (room < limit) {
                    room = std::min(limit, room + std::max(kMinGrowth, room / 2));
                    output->resize(int(base + room));
                } else {
                    // At the bound: one spare byte tells a stream that has
                    // just ended from one that would go on.
                    spilling = true;
                }
            }
            const qint64 free = spilling ? 1 : std::min(room - produced, kMaxPiece);
            stream.next_out = spilling ? &spill
                                       : reinterpret_cast<Bytef*>(output->data() + base + produced);
            stream.avail_out = uInt(free);
            int rc = inflate(&stream, Z_NO_FLUSH);
            const qint64 written = free - stream.avail_out;
            if (spilling && written > 0) {
                SetFailure(failure, Outcome::TooLarge, Z_OK);
                break;
            }
            produced += written;
            if (stream.avail_in == 0 && left > 0)
                feed();

            if (rc == Z_NEED_DICT)
                rc = Z_DATA_ERROR;
            if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR) {
                SetFailure(failure, Outcome::DataError, rc);
                break;
            }
            if (rc == Z_MEM_ERROR) {
                SetFailure(failure, Outcome::OutOfMemory, rc);
                break;
            }
            if (rc == Z_STREAM_END) {
                if (stream.avail_in == 0 && left == 0) {
                    ok = true;
                    break;
                }
                // Another member follows.
                const int reset = inflateReset(&stream);
                if (reset != Z_OK) {
                    SetFailure(failure, Outcome::DataError, reset);
                    break;
                }
                continue;
            }
            // Z_OK or Z_BUF_ERROR: zlib wants more room or more input. With
            // room left and the input used up, the stream was cut short.
            if (stream.avail_out > 0 && stream.avail_in == 0 && left == 0) {
                SetFailure(failure, Outcome::Truncated, Z_BUF_ERROR);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        SetFailure(failure, Outcome::OutOfMemory, Z_MEM_ERROR);
        ok = false;
    }
    output->resize(int(base + produced));
    if (room - produced > kMinGrowth)
        output->squeeze();
    return ok;
}

bool XGzipCodec::InflateWholeZlib(const char* data, qint64 size, qint64 room, QByteArray* output)
{
    libdeflate_decompressor* decompressor = Decompressor();
    if (!output || !data || size <= 0 || room < 0 || room > kMaxByteArray || !decompressor)
        return false;
    // libdeflate takes a few streams zlib refuses (distance codes 30 and 31,
    // more length or distance codes than deflate has, a repeat past the last
    // length): those are zlib's to judge. The stream follows its two-byte
    // header.
    constexpr qint64 kZlibHeader = 2;
    const auto* stream = reinterpret_cast<const unsigned char*>(data) + kZlibHeader;
    const size_t streamSize = size_t(std::max<qint64>(0, size - kZlibHeader));
    std::future<bool> walked;
    if (size >= kWalkBesideBytes) {
        try {
            walked = std::async(std::launch::async,
                                [stream, streamSize] { return XDeflateWalk::AcceptedByZlib(stream, streamSize); });
        } catch (const std::system_error&) {
        }
    }
    try {
        output->resize(int(room));
        size_t got = 0;
        const libdeflate_result rc = libdeflate_zlib_decompress_ex(decompressor, data, size_t(size), output->data(),
                                                                   size_t(room), nullptr, &got);
        const bool accepted = walked.valid() ? walked.get()
                                             : rc == LIBDEFLATE_SUCCESS && size > kZlibHeader
                                                   && XDeflateWalk::AcceptedByZlib(stream, streamSize);
        if (rc != LIBDEFLATE_SUCCESS || !accepted) {
            output->clear();
            return false;
        }
        output->resize(int(got));
        if (room - qint64(got) > kMinGrowth)
            output->squeeze();
        return true;
    } catch (const std::bad_alloc&) {
        output->clear();
        return false;
    }
}

bool XGzipCodec::Deflate(const QByteArray& input, QByteArray* output, Failure* failure)
{
    return Deflate(input.constData(), input.size(), output, failure);
}

bool XGzipCodec::Deflate(const char* data, qint64 size, QByteArray* output, Failure* failure)
{
    SetFailure(failure, Outcome::Ok, Z_OK);
    if (!output || size < 0 || (size > 0 && !data) || size > kMaxByteArray) {
        SetFailure(failure, Outcome::DataError, Z_STREAM_ERROR);
        return false;
    }
    z_stream stream{};
    const int init = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    if (init != Z_OK) {
        SetFailure(failure, Outcome::InitFailed, init);
        return false;
    }
    DeflateGuard guard{&stream};
    try {
        if (output->isEmpty())
            output->resize(int(std::min<qint64>(kMaxByteArray, deflateBound(&stream, uLong(size)))));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = uInt(size);
        stream.next_out = reinterpret_cast<Bytef*>(output->data());
        stream.avail_out = uInt(output->size());
        int rc = deflate(&stream, Z_FINISH);
        while (rc == Z_OK) {
            const qint64 n = output->size();
            const qint64 grown = std::min(kMaxByteArray, 2 * n);
            if (grown <= n) {
                SetFailure(failure, Outcome::OutputFull, rc);
                return false;
            }
            output->resize(int(grown));
            stream.next_out = reinterpret_cast<Bytef*>(output->data() + n);
            stream.avail_out = uInt(grown - n);
            rc = deflate(&stream, Z_FINISH);
        }
        if (rc != Z_STREAM_END) {
            SetFailure(failure, Outcome::DataError, rc);
            return false;
        }
        output->resize(int(output->size() - qint64(stream.avail_out)));
        return true;
    } catch (const std::bad_alloc&) {
        SetFailure(failure, Outcome::OutOfMemory, Z_MEM_ERROR);
        return false;
    }
}

namespace {
// One deflate stream per thread, set up as zlib's compress2() (and so
// qCompress) sets up its own; a reset stream writes the bytes a new one would.
z_stream* QtLikeDeflater(int* initCode)
{
    struct Holder
    {
        z_stream stream{};
        int init = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
        ~Holder()
        {
            if (init == Z_OK)
                deflateEnd(&stream);
        }
    };
    thread_local Holder holder;
    *initCode = holder.init;
    return holder.init == Z_OK ? &holder.stream : nullptr;
}

// One libdeflate compressor a level per thread: it holds a large match
// table. Level 1 is libdeflate's fastest, 6 its default.
template <int kLevel>
libdeflate_compressor* ThreadCompressor()
{
    struct Holder
    {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(kLevel);
        ~Holder()
        {
            if (compressor)
                libdeflate_free_compressor(compressor);
        }
    };
    thread_local Holder holder;
    return holder.compressor;
}

constexpr int kQtHeader = 4;

// What both packers of qCompress's layout share: the checks of the
// arguments, four zero bytes for empty input, the input's length in front
// and running out of memory. stream() resizes *output and writes the zlib
// stream after the header, or sets the failure and answers false.
template <class Stream>
bool PackInQtLayout(const char* data, qint64 size, QByteArray* output, XGzipCodec::Failure* failure, Stream stream)
{
    using Outcome = XGzipCodec::Outcome;
    SetFailure(failure, Outcome::Ok, Z_OK);
    if (!output || size < 0 || (size > 0 && !data) || size > kMaxByteArray) {
        SetFailure(failure, Outcome::DataError, Z_STREAM_ERROR);
        return false;
    }
    try {
        if (size == 0) {
            *output = QByteArray(kQtHeader, '\0');
            return true;
        }
        if (!stream())
            return false;
        qToBigEndian(quint32(size), output->data());
        return true;
    } catch (const std::bad_alloc&) {
        output->clear();
        SetFailure(failure, Outcome::OutOfMemory, Z_MEM_ERROR);
        return false;
    }
}
} // namespace

bool XGzipCodec::CompressLikeQt(const QByteArray& input, QByteArray* output, Failure* failure)
{
    return CompressLikeQt(input.constData(), input.size(), output, failure);
}

bool XGzipCodec::CompressLikeQt(const char* data, qint64 size, QByteArray* output, Failure* failure)
{
    return PackInQtLayout(data, size, output, failure, [&] {
        int init = Z_OK;
        z_stream* stream = QtLikeDeflater(&init);
        if (!stream) {
            SetFailure(failure, Outcome::InitFailed, init);
            return false;
        }
        const int reset = deflateReset(stream);
        if (reset != Z_OK) {
            SetFailure(failure, Outcome::InitFailed, reset);
            return false;
        }
        // With the whole input and zlib's bound as room, one call finishes.
        const qint64 room = qint64(deflateBound(stream, uLong(size)));
        if (room > kMaxByteArray - kQtHeader) {
            SetFailure(failure, Outcome::OutputFull, Z_BUF_ERROR);
            return false;
        }
        output->resize(int(kQtHeader + room));
        stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream->avail_in = uInt(size);
        stream->next_out = reinterpret_cast<Bytef*>(output->data() + kQtHeader);
        stream->avail_out = uInt(room);
        const int rc = deflate(stream, Z_FINISH);
        if (rc != Z_STREAM_END) {
            output->clear();
            SetFailure(failure, rc == Z_MEM_ERROR ? Outcome::OutOfMemory : Outcome::DataError, rc);
            return false;
        }
        output->resize(int(kQtHeader + qint64(stream->total_out)));
        return true;
    });
}

bool XGzipCodec::CompressFastLikeQt(const QByteArray& input, QByteArray* output, Failure* failure)
{
    return CompressFastLikeQt(input.constData(), input.size(), output, failure);
}

bool XGzipCodec::CompressFastLikeQt(const char* data, qint64 size, QByteArray* output, Failure* failure)
{
    return PackInQtLayout(data, size, output, failure, [&] {
        libdeflate_compressor* compressor = ThreadCompressor<1>();
        if (!compressor) {
            SetFailure(failure, Outcome::InitFailed, Z_MEM_ERROR);
            return false;
        }
        const qint64 room = qint64(libdeflate_zlib_compress_bound(compressor, size_t(size)));
        if (room > kMaxByteArray - kQtHeader) {
            SetFailure(failure, Outcome::OutputFull, Z_BUF_ERROR);
            return false;
        }
        output->resize(int(kQtHeader + room));
        const size_t packed =
            libdeflate_zlib_compress(compressor, data, size_t(size), output->data() + kQtHeader, size_t(room));
        if (packed == 0) {
            output->clear();
            SetFailure(failure, Outcome::OutputFull, Z_BUF_ERROR);
            return false;
        }
        output->resize(int(kQtHeader + qint64(packed)));
        // Records pack well: the bound's slack would stay with each of them.
        if (room - qint64(packed) > kMinGrowth)
            output->squeeze();
        return true;
    });
}

bool XGzipCodec::DeflateWhole(const QByteArray& input, QByteArray* output, Failure* failure)
{
    return DeflateWhole(input.constData(), input.size(), output, failure);
}

bool XGzipCodec::DeflateWhole(const char* data, qint64 size, QByteArray* output, Failure* failure)
{
    SetFailure(failure, Outcome::Ok, Z_OK);
    if (!output || size < 0 || (size > 0 && !data) || size > kMaxByteArray) {
        SetFailure(failure, Outcome::DataError, Z_STREAM_ERROR);
        return false;
    }
    libdeflate_compressor* compressor = ThreadCompressor<6>();
    if (!compressor) {
        SetFailure(failure, Outcome::InitFailed, Z_MEM_ERROR);
        return false;
    }
    const qint64 room = qint64(libdeflate_gzip_compress_bound(compressor, size_t(size)));
    if (room > kMaxByteArray) {
        SetFailure(failure, Outcome::OutputFull, Z_BUF_ERROR);
        return false;
    }
    try {
        output->resize(int(room));
        const size_t packed = libdeflate_gzip_compress(compressor, data, size_t(size), output->data(), size_t(room));
        if (packed == 0) {
            output->clear();
            SetFailure(failure, Outcome::OutputFull, Z_BUF_ERROR);
            return false;
        }
        output->resize(int(packed));
        if (room - qint64(packed) > kMinGrowth)
            output->squeeze();
        return true;
    } catch (const std::bad_alloc&) {
        output->clear();
        SetFailure(failure, Outcome::OutOfMemory, Z_MEM_ERROR);
        return false;
    }
}
