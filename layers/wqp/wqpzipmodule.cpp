// The Portal's zip reader: QuaZip over the reply in memory finds the first
// entry and hands over its bytes; the entry is inflated piece by piece,
// never whole, so an entry that inflates without end is refused at the
// limit. A deflated entry (what the Portal sends) is read raw through
// QuaZip and inflated by ISA-L, which is several times faster than zlib's
// inflate; its CRC and size are checked against the archive's directory,
// as QuaZip checks them. Any other method is left to QuaZip whole.
#include "layers/wqp/wqpzipmodule.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <isa-l/igzip_lib.h>

#include <QBuffer>
#include <QByteArray>

#include <memory>
#include <new>

namespace {
constexpr int kPiece = 256 * 1024; // inflated bytes handed to the sink at a time
constexpr int kPacked = 64 * 1024; // compressed bytes read from QuaZip at a time
constexpr quint16 kDeflated = 8;

// QuaZip inflating its entry itself (stored entries and any method ISA-L
// does not read).
int ReadThroughQuaZip(QuaZip& zip, long long limit, QmxWqpZipSink sink, void* context)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return QmxWqpZipNotZip;
    QByteArray piece(kPiece, Qt::Uninitialized);
    long long total = 0;
    int status = QmxWqpZipRead;
    for (;;) {
        const qint64 n = entry.read(piece.data(), kPiece);
        if (n < 0) {
            status = QmxWqpZipBroken;
            break;
        }
        if (n == 0)
            break;
        total += n;
        if (total > limit) {
            status = QmxWqpZipTooLarge;
            break;
        }
        if (sink(context, piece.constData(), n) != 0) {
            status = QmxWqpZipStopped;
            break;
        }
    }
    entry.close();
    // A CRC that does not match shows on closing an entry read to its end.
    if (status == QmxWqpZipRead && entry.getZipError() != UNZ_OK)
        status = QmxWqpZipBroken;
    return status;
}

// The deflated entry's compressed bytes from QuaZip, inflated by ISA-L.
int ReadDeflated(QuaZip& zip, const QuaZipFileInfo64& info, long long limit, QmxWqpZipSink sink, void* context)
{
    QuaZipFile entry(&zip);
    int method = 0, level = 0;
    if (!entry.open(QIODevice::ReadOnly, &method, &level, true))
        return QmxWqpZipNotZip;
    // The state (large tables) and the buffers, made once per thread: a
    // large block taken and given back for every reply makes the allocator
    // sweep its small free blocks each time.
    struct Buffers
    {
        inflate_state state;
        char packed[kPacked];
        char piece[kPiece];
    };
    thread_local std::unique_ptr<Buffers> threadBuffers(new (std::nothrow) Buffers);
    thread_local bool threadBuffersBusy = false;
    // A sink that reads another reply on this thread gets buffers of its own.
    std::unique_ptr<Buffers> own;
    Buffers* buffers = threadBuffers.get();
    if (threadBuffersBusy || !buffers) {
        own.reset(new (std::nothrow) Buffers);
        buffers = own.get();
    }
    if (!buffers)
        return QmxWqpZipBroken;
    struct Busy
    {
        bool* flag;
        bool was;
        ~Busy() { *flag = was; }
    } busy{&threadBuffersBusy, threadBuffersBusy};
    threadBuffersBusy = true;
    inflate_state* state = &buffers->state;
    char* const packed = buffers->packed;
    char* const piece = buffers->piece;
    isal_inflate_init(state);
    state->crc_flag = ISAL_GZIP_NO_HDR; // raw deflate, the CRC-32 of the output kept
    const unsigned long long stated = info.uncompressedSize;
    unsigned long long total = 0;
    bool packedEnd = false;
    int status = QmxWqpZipRead;
    for (;;) {
        if (state->avail_in == 0 && !packedEnd) {
            const qint64 n = entry.read(packed, kPacked);
            if (n < 0) {
                status = QmxWqpZipBroken;
                break;
            }
            packedEnd = n == 0;
            state->next_in = reinterpret_cast<uint8_t*>(packed);
            state->avail_in = uint32_t(n);
        }
        state->next_out = reinterpret_cast<uint8_t*>(piece);
        state->avail_out = uint32_t(kPiece);
        if (isal_inflate(state) != ISAL_DECOMP_OK) {
            status = QmxWqpZipBroken;
            break;
        }
        const uint32_t n = uint32_t(kPiece) - state->avail_out;
        total += n;
        if (total > (unsigned long long)limit) {
            status = QmxWqpZipTooLarge;
            break;
        }
        // More than the directory states is a damaged entry.
        if (total > stated) {
            status = QmxWqpZipBroken;
            break;
        }
        if (n > 0 && sink(context, piece, n) != 0) {
            status = QmxWqpZipStopped;
            break;
        }
        if (state->block_state == ISAL_BLOCK_FINISH)
            break;
        // The compressed bytes ran out before the stream ended.
        if (n == 0 && state->avail_in == 0 && packedEnd) {
            status = QmxWqpZipBroken;
            break;
        }
    }
    entry.close();
    if (status == QmxWqpZipRead && (total != stated || state->crc != info.crc))
        status = QmxWqpZipBroken;
    return status;
}
} // namespace

extern "C" Q_DECL_EXPORT int qmx_wqpzip_read_first_entry(const char* data, long long size, long long limit,
                                                         QmxWqpZipSink sink, QmxWqpZipSizeSink sizeSink,
                                                         void* context)
{
    if (!data || size <= 0 || size > 0x7fffffffLL)
        return QmxWqpZipNotZip;
    const QByteArray body = QByteArray::fromRawData(data, int(size));
    QBuffer buffer;
    buffer.setData(body);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return QmxWqpZipNotZip;
    if (!zip.goToFirstFile())
        return QmxWqpZipNotZip;
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return QmxWqpZipNotZip;
    // An entry that states more than the limit is refused before inflating.
    if (info.uncompressedSize > (unsigned long long)limit)
        return QmxWqpZipTooLarge;
    if (sizeSink)
        sizeSink(context, (long long)info.uncompressedSize);
    const int status = info.method == kDeflated ? ReadDeflated(zip, info, limit, sink, context)
                                                : ReadThroughQuaZip(zip, limit, sink, context);
    zip.close();
    return status;
}
