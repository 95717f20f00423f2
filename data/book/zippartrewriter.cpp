#include "data/book/zippartrewriter.h"

#include <QtEndian>

#include <libdeflate.h>

#include <limits>
#include <vector>

namespace Spreadsheet {

namespace {

constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 CentralHeaderSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndSize = 22;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr quint16 Encrypted = 0x0001;
constexpr quint16 HasDataDescriptor = 0x0008;

struct Entry
{
    quint16 versionMadeBy, versionNeeded, flags, method, time, date, internalAttributes;
    quint32 crc, compressedSize, uncompressedSize, externalAttributes, localOffset;
    QByteArray name;
    QByteArray data; // as stored (compressed unless the method is Stored)
};

quint16 U16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }

void Put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

bool Fail(QString* error, const QString& why)
{
    *error = QStringLiteral("The Excel workbook could not be repacked: %1.").arg(why);
    return false;
}

// Reads the central directory and each part's stored bytes, checking every
// offset and size against the package before it is used.
bool ReadEntries(const QByteArray& package, std::vector<Entry>* entries, QString* error)
{
    const qint64 size = package.size();
    qint64 end = -1;
    for (qint64 at = size - EndSize; at >= 0 && at >= size - EndSize - 0xFFFF; --at) {
        if (U32(package, at) == EndSignature) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return Fail(error, QStringLiteral("no ZIP directory"));
    const quint16 count = U16(package, end + 10);
    const qint64 directorySize = U32(package, end + 12);
    qint64 at = U32(package, end + 16);
    if (count == 0xFFFF || at == 0xFFFFFFFF || at + directorySize > end)
        return Fail(error, QStringLiteral("a ZIP64 or damaged directory"));
    for (int i = 0; i < count; ++i) {
        if (at + CentralHeaderSize > end || U32(package, at) != CentralHeaderSignature)
            return Fail(error, QStringLiteral("a damaged directory entry"));
        Entry e;
        e.versionMadeBy = U16(package, at + 4);
        e.versionNeeded = U16(package, at + 6);
        e.flags = U16(package, at + 8);
        e.method = U16(package, at + 10);
        e.time = U16(package, at + 12);
        e.date = U16(package, at + 14);
        e.crc = U32(package, at + 16);
        e.compressedSize = U32(package, at + 20);
        e.uncompressedSize = U32(package, at + 24);
        const int nameLength = U16(package, at + 28);
        const int extraLength = U16(package, at + 30);
        const int commentLength = U16(package, at + 32);
        e.internalAttributes = U16(package, at + 36);
        e.externalAttributes = U32(package, at + 38);
        e.localOffset = U32(package, at + 42);
        const qint64 next = at + CentralHeaderSize + nameLength + extraLength + commentLength;
        if (next > end)
            return Fail(error, QStringLiteral("a damaged directory entry"));
        e.name = package.mid(int(at + CentralHeaderSize), nameLength);
        if ((e.flags & Encrypted) || (e.method != Stored && e.method != Deflated)
            || e.compressedSize == 0xFFFFFFFF || e.uncompressedSize == 0xFFFFFFFF)
            return Fail(error, QStringLiteral("part %1 is encrypted, ZIP64 or of an unknown method")
                                   .arg(QString::fromUtf8(e.name)));
        const qint64 local = e.localOffset;
        if (local + LocalHeaderSize > size || U32(package, local) != LocalHeaderSignature)
            return Fail(error, QStringLiteral("a damaged part header"));
        const qint64 dataStart = local + LocalHeaderSize + U16(package, local + 26) + U16(package, local + 28);
        if (dataStart + e.compressedSize > size)
            return Fail(error, QStringLiteral("part %1 is cut short").arg(QString::fromUtf8(e.name)));
        // The package outlives the entries: its bytes are referred to, not copied.
        e.data = QByteArray::fromRawData(package.constData() + dataStart, int(e.compressedSize));
        entries->push_back(std::move(e));
        at = next;
    }
    return true;
}

quint32 Crc32(const QByteArray& data)
{
    return quint32(libdeflate_crc32(0, data.constData(), size_t(data.size())));
}

// Parts arrive whole and their sizes are in the directory, so each is
// unpacked in one call.
bool Inflate(const Entry& e, QByteArray* out, QString* error)
{
    if (e.method == Stored) {
        *out = e.data;
    } else {
        if (e.uncompressedSize > quint32(std::numeric_limits<int>::max()))
            return Fail(error, QStringLiteral("part too large"));
        out->resize(int(e.uncompressedSize));
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        if (!decompressor)
            return Fail(error, QStringLiteral("no memory to decompress"));
        size_t produced = 0;
        const libdeflate_result rc = libdeflate_deflate_decompress(
            decompressor, e.data.constData(), size_t(e.data.size()), out->data(), size_t(out->size()), &produced);
        libdeflate_free_decompressor(decompressor);
        if (rc != LIBDEFLATE_SUCCESS || produced != e.uncompressedSize)
            return Fail(error, QStringLiteral("part %1 does not decompress").arg(QString::fromUtf8(e.name)));
    }
    if (Crc32(*out) != e.crc)
        return Fail(error, QStringLiteral("part %1 fails its checksum").arg(QString::fromUtf8(e.name)));
    return true;
}

// The fastest level: the part is compressed a second time on every save, and
// worksheet XML shrinks nearly as well at it.
bool Deflate(const QByteArray& data, Entry* e, QString* error)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    if (!compressor)
        return Fail(error, QStringLiteral("no memory to compress"));
    const size_t bound = libdeflate_deflate_compress_bound(compressor, size_t(data.size()));
    if (bound > size_t(std::numeric_limits<int>::max())) {
        libdeflate_free_compressor(compressor);
        return Fail(error, QStringLiteral("part too large"));
    }
    QByteArray out(int(bound), Qt::Uninitialized);
    const size_t size =
        libdeflate_deflate_compress(compressor, data.constData(), size_t(data.size()), out.data(), size_t(out.size()));
    libdeflate_free_compressor(compressor);
    if (size == 0)
        return Fail(error, QStringLiteral("part %1 does not compress").arg(QString::fromUtf8(e->name)));
    out.resize(int(size));
    e->method = Deflated;
    e->data = out;
    e->crc = Crc32(data);
    e->compressedSize = quint32(out.size());
    e->uncompressedSize = quint32(data.size());
    return true;
}

// The fields a part's own header and its directory entry have in common, from
// "version needed" to the name's length.
void PutSharedFields(QByteArray& out, const Entry& e)
{
    Put16(out, e.versionNeeded);
    Put16(out, e.flags);
    Put16(out, e.method);
    Put16(out, e.time);
    Put16(out, e.date);
    Put32(out, e.crc);
    Put32(out, e.compressedSize);
    Put32(out, e.uncompressedSize);
    Put16(out, quint16(e.name.size()));
}

// A fresh package: sizes and checksums in the part headers, so no part needs
// a data descriptor after it.
QByteArray Pack(std::vector<Entry>& entries, qint64 total)
{
    QByteArray out;
    out.reserve(int(total + EndSize));
    for (Entry& e : entries) {
        e.flags &= quint16(~HasDataDescriptor);
        e.localOffset = quint32(out.size());
        Put32(out, LocalHeaderSignature);
        PutSharedFields(out, e);
        Put16(out, 0); // extra
        out.append(e.name);
        out.append(e.data);
    }
    const quint32 directoryStart = quint32(out.size());
    for (const Entry& e : entries) {
        Put32(out, CentralHeaderSignature);
        Put16(out, e.versionMadeBy);
        PutSharedFields(out, e);
        Put16(out, 0); // extra
        Put16(out, 0); // comment
        Put16(out, 0); // disk
        Put16(out, e.internalAttributes);
        Put32(out, e.externalAttributes);
        Put32(out, e.localOffset);
        out.append(e.name);
    }
    const quint32 directorySize = quint32(out.size()) - directoryStart;
    Put32(out, EndSignature);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint16(entries.size()));
    Put16(out, quint16(entries.size()));
    Put32(out, directorySize);
    Put32(out, directoryStart);
    Put16(out, 0);
    return out;
}

} // namespace

bool ZipPartRewriter::Rewrite(QByteArray* package, const std::map<QString, Edit>& edits, QString* error)
{
    std::vector<Entry> entries;
    if (!ReadEntries(*package, &entries, error))
        return false;
    size_t edited = 0;
    qint64 total = 0;
    for (Entry& e : entries) {
        const auto edit = edits.find(QString::fromUtf8(e.name));
        if (edit != edits.end()) {
            QByteArray part;
            if (!Inflate(e, &part, error) || !edit->second(&part, error) || !Deflate(part, &e, error))
                return false;
            ++edited;
        }
        total += LocalHeaderSize + CentralHeaderSize + 2 * e.name.size() + e.data.size();
    }
    if (edited != edits.size())
        return Fail(error, QStringLiteral("a part to rewrite is missing"));
    if (total + EndSize > qint64(std::numeric_limits<qint32>::max()))
        return Fail(error, QStringLiteral("the package would exceed 2 GB"));
    *package = Pack(entries, total);
    return true;
}

} // namespace Spreadsheet
