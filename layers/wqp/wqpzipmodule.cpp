// The Portal's zip reader: QuaZip over the reply in memory finds the first
// entry and hands over its bytes; the entry is inflated piece by piece,
// never whole, so an entry that inflates without end is refused at the
// limit. A deflated entry (what the Portal sends) is read raw through
// QuaZip and inflated by ISA-L, which is several times faster than zlib's
// inflate; its CRC and size are checked against the archive's directory,
// as QuaZip checks them. Any other method is left to QuaZip whole. A large
// entry inflates on a thread of its own while the calling thread reads the
// pieces that came before.
#include "layers/wqp/wqpzipmodule.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <isa-l/igzip_lib.h>

#include <QBuffer>
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr int kPiece = 256 * 1024; // inflated bytes handed over at a time
constexpr int kPacked = 64 * 1024; // compressed bytes read from QuaZip at a time
constexpr quint16 kDeflated = 8;
// Entries from this size on inflate beside the reader: below it, starting
// a thread costs more than it saves.
constexpr unsigned long long kBesideFrom = 1 << 20;
constexpr int kBesidePieces = 4;

// Where the inflated pieces go.
class Output
{
public:
    virtual ~Output() = default;
    // Room for the next piece (kPiece bytes); null once the reader stopped.
    virtual char* Room() = 0;
    // Hands over the piece written into that room; false once the reader
    // stopped.
    virtual bool Hand(char* piece, int size) = 0;
};

// Straight to the sink, on the calling thread, through one piece of room.
class SinkOutput : public Output
{
public:
    SinkOutput(char* piece, QmxWqpZipSink sink, void* context) : m_piece(piece), m_sink(sink), m_context(context) {}
    char* Room() override { return m_piece; }
    bool Hand(char* piece, int size) override { return size == 0 || m_sink(m_context, piece, size) == 0; }

private:
    char* m_piece;
    QmxWqpZipSink m_sink;
    void* m_context;
};

// Through a few pieces of room between the inflating thread and the
// calling thread, which reads them in order and gives each back.
class Pipe : public Output
{
public:
    explicit Pipe(char* room)
    {
        for (int i = 0; i < kBesidePieces; ++i)
            m_free.push_back(room + i * kPiece);
    }

    char* Room() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
        if (m_stopped)
            return nullptr;
        char* piece = m_free.back();
        m_free.pop_back();
        return piece;
    }
    bool Hand(char* piece, int size) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (size == 0)
            m_free.push_back(piece);
        else
            m_filled.emplace_back(piece, size);
        m_changed.notify_all();
        return !m_stopped;
    }
    // The inflating thread's last word.
    void Finish(int status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_status = status;
        m_changed.notify_all();
    }

    // The next piece in order; false once the inflating thread finished
    // and every piece was taken.
    bool Take(char** piece, int* size)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished || !m_filled.empty(); });
        if (m_filled.empty())
            return false;
        *piece = m_filled.front().first;
        *size = m_filled.front().second;
        m_filled.pop_front();
        return true;
    }
    void GiveBack(char* piece)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(piece);
        m_changed.notify_all();
    }
    void Stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }
    int Status()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_status;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char*> m_free;
    std::deque<std::pair<char*, int>> m_filled;
    bool m_stopped = false;
    bool m_finished = false;
    int m_status = QmxWqpZipBroken;
};

// Room kept for the calling thread between replies: a large block taken
// and given back for every reply makes the allocator sweep its small free
// blocks each time. A sink that reads another reply on the same thread
// gets room of its own.
template <typename Room>
class ThreadRoom
{
public:
    ThreadRoom()
    {
        thread_local std::unique_ptr<Room> kept(new (std::nothrow) Room);
        thread_local bool busy = false;
        m_busy = &busy;
        m_room = kept.get();
        if (busy || !m_room) {
            m_own.reset(new (std::nothrow) Room);
            m_room = m_own.get();
            m_busy = nullptr;
        } else {
            busy = true;
        }
    }
    ~ThreadRoom()
    {
        if (m_busy)
            *m_busy = false;
    }
    Room* Get() const { return m_room; }

private:
    std::unique_ptr<Room> m_own;
    Room* m_room = nullptr;
    bool* m_busy = nullptr;
};

struct InflateRoom
{
    inflate_state state;
    char packed[kPacked];
};
struct PieceRoom
{
    char piece[kPiece];
};
struct PipeRoom
{
    char pieces[kBesidePieces * kPiece];
};

// The reply opened at its first entry.
class Archive
{
public:
    Archive(const char* data, long long size) : m_body(QByteArray::fromRawData(data, int(size))), m_zip(&m_buffer)
    {
        m_buffer.setData(m_body);
    }
    int Open(long long limit)
    {
        if (!m_zip.open(QuaZip::mdUnzip) || !m_zip.goToFirstFile() || !m_zip.getCurrentFileInfo(&info))
            return QmxWqpZipNotZip;
        // An entry that states more than the limit is refused before inflating.
        if (info.uncompressedSize > (unsigned long long)limit)
            return QmxWqpZipTooLarge;
        return QmxWqpZipRead;
    }
    int Read(long long limit, Output& out)
    {
        return info.method == kDeflated ? ReadDeflated(limit, out) : ReadThroughQuaZip(limit, out);
    }

    QuaZipFileInfo64 info;

private:
    // QuaZip inflating its entry itself (stored entries and any method
    // ISA-L does not read).
    int ReadThroughQuaZip(long long limit, Output& out)
    {
        QuaZipFile entry(&m_zip);
        if (!entry.open(QIODevice::ReadOnly))
            return QmxWqpZipNotZip;
        long long total = 0;
        int status = QmxWqpZipRead;
        for (;;) {
            char* piece = out.Room();
            if (!piece) {
                status = QmxWqpZipStopped;
                break;
            }
            const qint64 n = entry.read(piece, kPiece);
            if (n <= 0) {
                out.Hand(piece, 0);
                if (n < 0)
                    status = QmxWqpZipBroken;
                break;
            }
            total += n;
            if (total > limit) {
                out.Hand(piece, 0);
                status = QmxWqpZipTooLarge;
                break;
            }
            if (!out.Hand(piece, int(n))) {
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
    int ReadDeflated(long long limit, Output& out)
    {
        QuaZipFile entry(&m_zip);
        int method = 0, level = 0;
        if (!entry.open(QIODevice::ReadOnly, &method, &level, true))
            return QmxWqpZipNotZip;
        const ThreadRoom<InflateRoom> room;
        if (!room.Get())
            return QmxWqpZipBroken;
        inflate_state* state = &room.Get()->state;
        char* const packed = room.Get()->packed;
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
            char* piece = out.Room();
            if (!piece) {
                status = QmxWqpZipStopped;
                break;
            }
            state->next_out = reinterpret_cast<uint8_t*>(piece);
            state->avail_out = uint32_t(kPiece);
            if (isal_inflate(state) != ISAL_DECOMP_OK) {
                out.Hand(piece, 0);
                status = QmxWqpZipBroken;
                break;
            }
            const uint32_t n = uint32_t(kPiece) - state->avail_out;
            total += n;
            if (total > (unsigned long long)limit) {
                out.Hand(piece, 0);
                status = QmxWqpZipTooLarge;
                break;
            }
            // More than the directory states is a damaged entry.
            if (total > stated) {
                out.Hand(piece, 0);
                status = QmxWqpZipBroken;
                break;
            }
            if (!out.Hand(piece, int(n))) {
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

    QByteArray m_body;
    QBuffer m_buffer;
    QuaZip m_zip;
};

// The entry inflated on a thread of its own (which opens the archive for
// itself) and read here as its pieces come; false when no thread could be
// started.
bool ReadBeside(const char* data, long long size, long long limit, QmxWqpZipSink sink, void* context, int* status)
{
    const ThreadRoom<PipeRoom> room;
    if (!room.Get())
        return false;
    Pipe pipe(room.Get()->pieces);
    std::thread inflating;
    try {
        inflating = std::thread([&pipe, data, size, limit] {
            Archive archive(data, size);
            int read = archive.Open(limit);
            if (read == QmxWqpZipRead)
                read = archive.Read(limit, pipe);
            pipe.Finish(read);
        });
    } catch (const std::system_error&) {
        return false;
    }
    bool stopped = false;
    char* piece = nullptr;
    int n = 0;
    while (pipe.Take(&piece, &n)) {
        if (!stopped && sink(context, piece, n) != 0) {
            stopped = true;
            pipe.Stop();
        }
        pipe.GiveBack(piece);
    }
    inflating.join();
    *status = stopped ? QmxWqpZipStopped : pipe.Status();
    return true;
}
} // namespace

extern "C" Q_DECL_EXPORT int qmx_wqpzip_read_first_entry(const char* data, long long size, long long limit,
                                                         QmxWqpZipSink sink, QmxWqpZipSizeSink sizeSink,
                                                         void* context)
{
    if (!data || size <= 0 || size > 0x7fffffffLL)
        return QmxWqpZipNotZip;
    Archive archive(data, size);
    const int opened = archive.Open(limit);
    if (opened != QmxWqpZipRead)
        return opened;
    if (sizeSink)
        sizeSink(context, (long long)archive.info.uncompressedSize);
    int status = QmxWqpZipBroken;
    if (archive.info.uncompressedSize >= kBesideFrom && ReadBeside(data, size, limit, sink, context, &status))
        return status;
    const ThreadRoom<PieceRoom> room;
    if (!room.Get())
        return QmxWqpZipBroken;
    SinkOutput out(room.Get()->piece, sink, context);
    return archive.Read(limit, out);
}
