#include "data/book/zippartrewriter.h"

#include <unzip.h>
#include <zip.h>

#include <zlib.h>

#include <cstring>
#include <limits>
#include <set>

namespace Spreadsheet {

namespace {

bool Fail(QString* error, const QString& why)
{
    *error = QStringLiteral("The Excel workbook could not be repacked: %1.").arg(why);
    return false;
}

// minizip reads and writes through a table of file functions; these keep the
// package in memory, so nothing touches the disk.
struct MemoryStream
{
    QByteArray* bytes = nullptr;
    const QByteArray* source = nullptr; // read-only package, when reading
    qint64 position = 0;
    bool failed = false;

    qint64 Size() const { return source ? source->size() : bytes->size(); }
};

voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    const qint64 left = s->Size() - s->position;
    const qint64 n = qBound<qint64>(0, qint64(size), left);
    const char* data = s->source ? s->source->constData() : s->bytes->constData();
    if (n > 0)
        std::memcpy(buffer, data + s->position, size_t(n));
    s->position += n;
    return uLong(n);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    if (!s->bytes || s->position + qint64(size) > qint64(std::numeric_limits<int>::max())) {
        s->failed = true;
        return 0;
    }
    const qint64 end = s->position + qint64(size);
    if (end > s->bytes->size())
        s->bytes->resize(int(end));
    std::memcpy(s->bytes->data() + s->position, buffer, size);
    s->position = end;
    return size;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return ZPOS64_T(static_cast<MemoryStream*>(stream)->position); }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemoryStream*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->Size(); break;
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    default: return -1;
    }
    const qint64 to = base + qint64(offset);
    if (to < 0 || to > s->Size())
        return -1;
    s->position = to;
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }
int ZCALLBACK StreamError(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def MemoryFunctions(MemoryStream* stream)
{
    zlib_filefunc64_def f;
    f.zopen64_file = OpenStream;
    f.zread_file = ReadStream;
    f.zwrite_file = WriteStream;
    f.ztell64_file = TellStream;
    f.zseek64_file = SeekStream;
    f.zclose_file = CloseStream;
    f.zerror_file = StreamError;
    f.opaque = stream;
    return f;
}

// Reads the open part to its end, raw (as stored) or inflated; false when
// it is cut short or fails its checksum.
bool ReadCurrent(unzFile in, ZPOS64_T expected, QByteArray* out)
{
    if (expected > ZPOS64_T(std::numeric_limits<int>::max()))
        return false;
    out->resize(int(expected));
    int got = 0;
    while (got < out->size()) {
        const int n = unzReadCurrentFile(in, out->data() + got, unsigned(out->size() - got));
        if (n <= 0)
            return false;
        got += n;
    }
    char probe;
    return unzReadCurrentFile(in, &probe, 1) == 0;
}

struct ReaderCloser
{
    unzFile in;
    ~ReaderCloser() { unzClose(in); }
};

} // namespace

bool ZipPartRewriter::Rewrite(QByteArray* package, const std::map<QString, Edit>& edits, QString* error)
{
    MemoryStream source;
    source.source = package;
    zlib_filefunc64_def readFunctions = MemoryFunctions(&source);
    unzFile in = unzOpen2_64("package", &readFunctions);
    if (!in)
        return Fail(error, QStringLiteral("no ZIP directory"));
    ReaderCloser closeIn{in};

    QByteArray rewritten;
    MemoryStream target;
    target.bytes = &rewritten;
    zlib_filefunc64_def writeFunctions = MemoryFunctions(&target);
    zipFile out = zipOpen2_64("package", APPEND_STATUS_CREATE, nullptr, &writeFunctions);
    if (!out)
        return Fail(error, QStringLiteral("no memory to pack"));

    std::set<QString> edited;
    bool ok = true;
    int rc = unzGoToFirstFile(in);
    for (; ok && rc == UNZ_OK; rc = unzGoToNextFile(in)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof name) {
            ok = Fail(error, QStringLiteral("a damaged directory entry"));
            break;
        }
        const QString partName = QString::fromUtf8(name);
        if (info.flag & 1) {
            ok = Fail(error, QStringLiteral("part %1 is encrypted").arg(partName));
            break;
        }
        zip_fileinfo fileInfo = {};
        fileInfo.dosDate = info.dosDate;
        fileInfo.internal_fa = info.internal_fa;
        fileInfo.external_fa = info.external_fa;

        const auto edit = edits.find(partName);
        QByteArray part;
        if (edit == edits.end()) {
            // Copied as it was compressed: no part but the edited ones is
            // inflated or deflated again.
            int method = 0;
            int level = 0;
            if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK
                || !ReadCurrent(in, info.compressed_size, &part)) {
                ok = Fail(error, QStringLiteral("part %1 is cut short").arg(partName));
                unzCloseCurrentFile(in);
                break;
            }
            unzCloseCurrentFile(in);
            ok = zipOpenNewFileInZip4_64(out, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                         -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, info.version, 0, 0)
                     == ZIP_OK
                 && zipWriteInFileInZip(out, part.constData(), unsigned(part.size())) == ZIP_OK
                 && zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK;
        } else {
            // unzCloseCurrentFile checks the checksum of a part read to its end.
            if (unzOpenCurrentFile(in) != UNZ_OK || !ReadCurrent(in, info.uncompressed_size, &part)
                || unzCloseCurrentFile(in) != UNZ_OK) {
                ok = Fail(error, QStringLiteral("part %1 does not decompress").arg(partName));
                break;
            }
            if (!edit->second(&part, error)) {
                ok = false;
                break;
            }
            if (part.size() > std::numeric_limits<int>::max() / 2) {
                ok = Fail(error, QStringLiteral("part too large"));
                break;
            }
            edited.insert(partName);
            // The fastest level: the part is compressed again on every save,
            // and worksheet XML shrinks nearly as well at it.
            ok = zipOpenNewFileInZip4_64(out, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0,
                                         -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, info.version, 0, 0)
                     == ZIP_OK
                 && zipWriteInFileInZip(out, part.constData(), unsigned(part.size())) == ZIP_OK
                 && zipCloseFileInZip(out) == ZIP_OK;
        }
        if (!ok)
            Fail(error, target.failed ? QStringLiteral("the package would exceed 2 GB")
                                      : QStringLiteral("part %1 could not be packed").arg(partName));
    }
    if (ok && rc != UNZ_END_OF_LIST_OF_FILE)
        ok = Fail(error, QStringLiteral("a damaged directory entry"));
    const bool closed = zipClose(out, nullptr) == ZIP_OK && !target.failed;
    if (!ok)
        return false;
    if (!closed)
        return Fail(error, QStringLiteral("the package would exceed 2 GB"));
    if (edited.size() != edits.size())
        return Fail(error, QStringLiteral("a part to rewrite is missing"));
    *package = rewritten;
    return true;
}

} // namespace Spreadsheet
