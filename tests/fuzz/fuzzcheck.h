#pragma once
// What the fuzz targets share: a check that names its line when it fails,
// and for the document-record targets the stream helpers (a record that
// reads is written and read again to the same bytes; one that does not
// read is discarded by the document reader and must only be refused safely).

#include <QByteArray>
#include <QDataStream>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace fuzzcheck {

// Aborts, naming the caller's line, when the condition does not hold.
inline void Check(bool condition, int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "check failed on line %d\n", line);
        std::abort();
    }
}

// The bytes of write(out) on a stream of the document's form.
inline QByteArray Written(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(12); // the documents' stream version
    write(out);
    return bytes;
}

// read(in) over the bytes on a stream of the document's form: true when
// the read gave no error.
inline bool ReadFrom(const QByteArray& bytes, const std::function<bool(QDataStream&)>& read)
{
    QDataStream in(bytes);
    in.setVersion(12);
    return read(in) && in.status() == QDataStream::Ok;
}

// A data object's record as its Read gets it: the document reader has
// taken the type key in front of what Write wrote.
inline QByteArray WithoutTypeKey(const QByteArray& written)
{
    QDataStream in(written);
    in.setVersion(12);
    QString typeKey;
    in >> typeKey;
    return in.status() == QDataStream::Ok ? written.mid(int(in.device()->pos())) : QByteArray();
}

} // namespace fuzzcheck
