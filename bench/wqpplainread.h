#pragma once
// The plain reads the Portal benchmarks measure the program's readers
// against: the first entry of a zipped reply read whole through QuaZip, a
// plain split of its text on line ends and tabs into vectors of texts, and
// the floor the zipped reply forces, its entry inflated by zlib alone.

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QVector>

#include <zlib.h>

#include <vector>

namespace wqpbench {

inline QByteArray PlainEntry(const QByteArray& zipped)
{
    QBuffer buffer;
    buffer.setData(zipped);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile())
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Every line's fields as texts; the number of lines.
inline size_t PlainSplit(const QByteArray& entry, std::vector<std::vector<QString>>* rows)
{
    const QString text = QString::fromUtf8(entry);
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    rows->clear();
    rows->reserve(size_t(lines.size()));
    for (const QStringRef& line : lines) {
        const QStringRef trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (trimmed.isEmpty())
            continue;
        std::vector<QString> fields;
        for (const QStringRef& field : trimmed.split(QLatin1Char('\t')))
            fields.push_back(field.toString());
        rows->push_back(std::move(fields));
    }
    return rows->size();
}

// The stand-in's archive: one local header of 30 bytes and the name, then
// the deflated data. The inflated size, 0 when zlib failed.
inline size_t InflateFloor(const QByteArray& zipped, std::vector<char>* out)
{
    const auto u16 = [&](int at) { return int(uchar(zipped[at])) | int(uchar(zipped[at + 1])) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    const int data = 30 + u16(26) + u16(28);
    const quint32 packed = u32(18), size = u32(22);
    out->resize(size);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.constData() + data));
    z.avail_in = packed;
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? size_t(z.total_out) : 0;
}

} // namespace wqpbench
