// libFuzzer entry point over the payload codec: the input unpacked as a gzip
// stream (the service's payloads) and as a whole zlib stream (the document's
// cache blobs) within a bound, then packed by each packer and unpacked again.
// What unpacks stays within its bound and agrees with zlib's own unpacking,
// and what zlib refuses is refused;
// every packing of the input gives the input back.
#include "data/xgzipcodec.h"

#include "fuzzcheck.h"

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

using fuzzcheck::Check;

namespace {
constexpr qint64 kBound = 1 << 20;


// zlib's own unpacking of one zlib stream into at most room bytes.
bool ZlibUncompress(const char* data, qint64 size, qint64 room, QByteArray* output)
{
    output->resize(int(room));
    uLongf length = uLongf(room);
    uLong used = uLong(size);
    const int code = uncompress2(reinterpret_cast<Bytef*>(output->data()), &length,
                                 reinterpret_cast<const Bytef*>(data), &used);
    output->resize(int(length));
    return code == Z_OK;
}

// zlib's own unpacking of gzip members one after another, within the bound:
// the verdict the codec's fast path must keep.
bool ZlibGunzip(const uint8_t* data, size_t size, QByteArray* output)
{
    z_stream stream{};
    if (inflateInit2(&stream, 31) != Z_OK)
        return false;
    output->resize(int(kBound) + 1);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(output->data());
    stream.avail_out = uInt(output->size());
    bool ok = size == 0;
    while (stream.avail_in > 0) {
        const int code = inflate(&stream, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            ok = stream.avail_in == 0;
            if (!ok && inflateReset(&stream) != Z_OK)
                break;
            continue;
        }
        if (code != Z_OK || stream.avail_out == 0)
            break;
    }
    // total_out starts again at each member.
    output->resize(int(reinterpret_cast<char*>(stream.next_out) - output->data()));
    inflateEnd(&stream);
    return ok && output->size() <= kBound;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    const QByteArray input = QByteArray::fromRawData(data, int(size));

    QByteArray inflated;
    XGzipCodec::Failure failure;
    const bool ok = XGzipCodec::Inflate(data, qint64(size), &inflated, kBound, &failure);
    Check(ok == (failure.outcome == XGzipCodec::Outcome::Ok));
    Check(inflated.size() <= kBound);
    {
        QByteArray zlib;
        const bool zlibOk = ZlibGunzip(bytes, size, &zlib);
        Check(ok == zlibOk);
        if (ok)
            Check(inflated == zlib);
    }

    // The room of a whole zlib stream comes from the record's length header.
    const qint64 room = size >= 1 ? qint64(bytes[0]) << 8 : 0;
    QByteArray whole;
    if (size >= 1 && XGzipCodec::InflateWholeZlib(data + 1, qint64(size) - 1, room, &whole)) {
        Check(whole.size() <= room);
        QByteArray zlib;
        Check(ZlibUncompress(data + 1, qint64(size) - 1, room, &zlib));
        Check(whole == zlib);
    }

    QByteArray packed, unpacked;
    Check(XGzipCodec::Deflate(input, &packed));
    Check(XGzipCodec::Inflate(packed, &unpacked) && unpacked == input);
    packed.clear();
    unpacked.clear();
    Check(XGzipCodec::DeflateWhole(input, &packed));
    Check(XGzipCodec::Inflate(packed, &unpacked) && unpacked == input);
    for (XGzipCodec::Packing packing : {XGzipCodec::Packing::LikeQt, XGzipCodec::Packing::Fast}) {
        packed.clear();
        Check(XGzipCodec::Pack(packing, input, &packed));
        Check(qUncompress(packed) == input);
        // Empty input is the four length bytes alone, with no stream.
        if (size == 0)
            continue;
        QByteArray back;
        Check(XGzipCodec::InflateWholeZlib(packed.constData() + 4, packed.size() - 4, qint64(size), &back));
        Check(back == input);
    }
    return 0;
}
