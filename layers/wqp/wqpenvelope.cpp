#include "layers/wqp/wqpenvelope.h"

#include "data/xsettings.h"
#include "layers/wqp/wqpzipmodule.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <charconv>
#include <cstring>

#include <emmintrin.h>

#include <dlfcn.h>

namespace {
// Splits the inflated pieces into lines and lines into fields.
struct LineSplitter
{
    const WQPEnvelope::HeaderSink* header = nullptr;
    const WQPEnvelope::RowSink* row = nullptr;
    QByteArray pending; // a line begun in an earlier piece
    qint64 pendingOffset = 0;
    qint64 consumed = 0; // bytes of the entry before the current piece
    qint64 lineOffset = 0;
    bool headerSeen = false;
    bool notText = false;
    WQPEnvelope::Row fields;

    // False when the text is refused.
    bool Line(const char* begin, const char* end);
    bool Piece(const char* data, qint64 size);
    bool Finish();
};
} // namespace

// Grants the splitter access to the row's buffer.
class WQPEnvelopeRowAccess
{
public:
    static void SetEntrySize(WQPEnvelope::Row& row, qint64 size) { row.m_entrySize = size; }
    // Finds the fields of the line [line, end), sixteen bytes at a time;
    // false when the line holds a NUL byte (no text).
    static bool Set(WQPEnvelope::Row& row, const char* line, const char* end, qint64 offset)
    {
        row.m_line = line;
        row.m_offset = offset;
        std::vector<int>& starts = row.m_starts;
        // A line has at most one field a byte: room for all of them is made
        // once for lines of usual length, so that no tab checks the room.
        const size_t length = size_t(end - line);
        const size_t most = length + 2;
        if (most <= kDirectRoom && starts.size() < most)
            starts.resize(std::max(most, std::min(kDirectRoom, starts.size() * 2)));
        if (most > kDirectRoom)
            return SetLong(row, line, end);
        int* const first = starts.data();
        int* out = first;
        *out++ = 0;
        const char* p = line;
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i nul = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nul)))
                return false;
            unsigned tabs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
            const int at = int(p - line) + 1;
            while (tabs) {
                *out++ = at + __builtin_ctz(tabs);
                tabs &= tabs - 1;
            }
            p += 16;
        }
        for (; p < end; ++p) {
            if (*p == '\t')
                *out++ = int(p - line) + 1;
            else if (*p == '\0')
                return false;
        }
        *out++ = int(length) + 1;
        row.m_count = int(out - first) - 1;
        return true;
    }

private:
    static constexpr size_t kDirectRoom = 1 << 16;

    // A line too long for the room made once: the room grows as tabs come.
    static bool SetLong(WQPEnvelope::Row& row, const char* line, const char* end)
    {
        std::vector<int>& starts = row.m_starts;
        starts.clear();
        starts.push_back(0);
        for (const char* p = line; p < end; ++p) {
            if (*p == '\t')
                starts.push_back(int(p - line) + 1);
            else if (*p == '\0')
                return false;
        }
        starts.push_back(int(end - line) + 1);
        row.m_count = int(starts.size()) - 1;
        return true;
    }
};

QString WQPEnvelope::Row::Text(int column, const QString& fallback) const
{
    if (column < 0 || column >= m_count)
        return fallback;
    int size = 0;
    const char* bytes = Raw(column, &size);
    return FieldText(bytes, size);
}

QByteArray WQPEnvelope::Row::Bytes(int column) const
{
    if (column < 0 || column >= m_count)
        return QByteArray();
    int size = 0;
    const char* bytes = Raw(column, &size);
    return QByteArray(bytes, size);
}

QString WQPEnvelope::FieldText(const char* bytes, int size)
{
    if (size <= 0)
        return QString::fromUtf8(bytes, size);
    const char* p = bytes;
    const char* end = bytes + size;
    __m128i high = _mm_setzero_si128();
    for (; end - p >= 16; p += 16)
        high = _mm_or_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    bool ascii = _mm_movemask_epi8(high) == 0;
    for (; ascii && p < end; ++p)
        ascii = uchar(*p) < 0x80;
    if (!ascii)
        return QString::fromUtf8(bytes, size);
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<ushort*>(text.data());
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
    for (; i < size; ++i)
        out[i] = uchar(bytes[i]);
    return text;
}

bool WQPEnvelope::PlainNumber(const char* bytes, int size, double* value)
{
    const char* begin = bytes;
    const char* end = bytes + size;
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    const char* p = begin;
    const bool minus = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* from = p; // from_chars takes no '+'; the sign is put back by hand
    // The digits as one integer while they are read (it is used only when
    // there are at most 15 of them).
    quint64 mantissa = 0;
    int count = 0;
    for (; p < end && unsigned(*p - '0') < 10; ++p, ++count)
        mantissa = mantissa * 10 + unsigned(*p - '0');
    int decimals = 0;
    if (p < end && *p == '.') {
        ++p;
        for (; p < end && unsigned(*p - '0') < 10; ++p, ++decimals)
            mantissa = mantissa * 10 + unsigned(*p - '0');
        count += decimals;
    }
    if (count == 0)
        return false;
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        exponent = true;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* digits = p;
        while (p < end && unsigned(*p - '0') < 10)
            ++p;
        if (p == digits)
            return false;
    }
    if (p != end)
        return false;
    // Up to 15 digits: the digits and the power of ten are both exact
    // doubles, so their quotient is the correctly rounded value, the one
    // from_chars gives.
    if (!exponent && count <= 15) {
        static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = double(mantissa) / kPowers[decimals];
        *value = minus ? -magnitude : magnitude;
        return true;
    }
    double parsed = 0;
    const auto result = std::from_chars(from, end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false; // out of range: Qt's own answer stands
    *value = minus ? -parsed : parsed;
    return true;
}

namespace {
using Load = WQPFieldPool;

// A quick hash of a short field's bytes: eight at a time, the last eight
// (or four) read where they end, so no byte past the field is read.
quint64 FieldHash(const char* p, int size)
{
    quint64 h = quint64(size) * 0x9E3779B97F4A7C15ULL;
    quint64 tail;
    if (size >= 8) {
        for (int i = 0; i + 8 < size; i += 8) {
            h = (h ^ Load::Load64(p + i)) * 0xff51afd7ed558ccdULL;
            h ^= h >> 32;
        }
        tail = Load::Load64(p + size - 8);
    } else if (size >= 4) {
        tail = quint64(Load::Load32(p)) << 32 | Load::Load32(p + size - 4);
    } else if (size > 0) {
        tail = quint64(uchar(p[0])) << 16 | quint64(uchar(p[size / 2])) << 8 | uchar(p[size - 1]);
    } else {
        tail = 0;
    }
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 29);
}

} // namespace

int WQPFieldPool::Find(const Column& column, quint64 hash, const char* bytes, int size)
{
    if (column.probes.empty())
        return -1;
    const size_t mask = column.probes.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const int index = column.probes[i];
        if (index < 0)
            return -1;
        const Entry& entry = column.entries[size_t(index)];
        if (entry.hash == hash && entry.size == size && SameBytes(column.keys.data() + entry.key, bytes, size))
            return index;
    }
}

void WQPFieldPool::Insert(Column& column, quint64 hash, const char* bytes, int size, const QString& text)
{
    // Kept at most half full, so that a probe ends soon.
    if ((column.entries.size() + 1) * 2 > column.probes.size()) {
        const size_t grown = column.probes.empty() ? 64 : column.probes.size() * 2;
        column.probes.assign(grown, -1);
        for (size_t e = 0; e < column.entries.size(); ++e) {
            size_t i = size_t(column.entries[e].hash) & (grown - 1);
            while (column.probes[i] >= 0)
                i = (i + 1) & (grown - 1);
            column.probes[i] = int(e);
        }
    }
    Entry entry;
    entry.hash = hash;
    entry.key = int(column.keys.size());
    entry.size = size;
    entry.text = text;
    column.keys.append(bytes, size_t(size));
    const size_t mask = column.probes.size() - 1;
    size_t i = size_t(hash) & mask;
    while (column.probes[i] >= 0)
        i = (i + 1) & mask;
    column.probes[i] = int(column.entries.size());
    column.entries.push_back(std::move(entry));
}

QString WQPFieldPool::Lookup(const WQPEnvelope::Row& row, int column)
{
    int size = 0;
    const char* bytes = row.Raw(column, &size);
    if (!bytes || size > 96 || column >= 256)
        return m_make(row, column);
    if (int(m_columns.size()) <= column)
        m_columns.resize(size_t(column) + 1);
    Column& slot = m_columns[size_t(column)];
    if (size == 0) {
        if (!slot.hasEmpty) {
            slot.emptyText = m_make(row, column);
            slot.hasEmpty = true;
        }
        return slot.emptyText;
    }
    // A column that has missed its table a thousand times more than it hit
    // holds fields that rarely come back: only its last one is kept.
    if (slot.misses < 1024) {
        if (slot.lastEntry >= 0) {
            const Entry& last = slot.entries[size_t(slot.lastEntry)];
            if (last.size == size && SameBytes(slot.keys.data() + last.key, bytes, size))
                return last.text;
        }
        const quint64 hash = FieldHash(bytes, size);
        const int found = Find(slot, hash, bytes, size);
        if (found >= 0) {
            slot.misses = slot.misses > 0 ? slot.misses - 1 : 0;
            slot.lastEntry = found;
            return slot.entries[size_t(found)].text;
        }
        ++slot.misses;
        const QString text = m_make(row, column);
        Insert(slot, hash, bytes, size, text);
        slot.lastEntry = int(slot.entries.size()) - 1;
        return text;
    }
    // The table given up: its last entry no longer stands for the last field.
    slot.lastEntry = -1;
    if (slot.hasLast && slot.lastKey.size() == size_t(size) && SameBytes(slot.lastKey.data(), bytes, size))
        return slot.lastText;
    slot.lastKey.assign(bytes, size_t(size));
    slot.hasLast = true;
    slot.lastText = m_make(row, column);
    return slot.lastText;
}

bool LineSplitter::Line(const char* begin, const char* end)
{
    if (end > begin && end[-1] == '\r')
        --end;
    if (!headerSeen) {
        // The header names the columns; an empty first line is no header.
        if (begin == end || std::memchr(begin, '\0', size_t(end - begin))) {
            notText = true;
            return false;
        }
        headerSeen = true;
        const QString text = QString::fromUtf8(begin, int(end - begin));
        if (text.contains(QChar::ReplacementCharacter)) {
            notText = true;
            return false;
        }
        (*header)(text.split(QLatin1Char('\t'), Qt::KeepEmptyParts));
        return true;
    }
    // A blank line (the file's last line end) is no row.
    if (begin == end)
        return true;
    if (!WQPEnvelopeRowAccess::Set(fields, begin, end, lineOffset)) {
        notText = true;
        return false;
    }
    (*row)(fields);
    return true;
}

bool LineSplitter::Piece(const char* data, qint64 size)
{
    const char* p = data;
    const char* end = data + size;
    if (!pending.isEmpty()) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf) {
            pending.append(p, int(end - p));
            consumed += size;
            return true;
        }
        pending.append(p, int(lf - p));
        lineOffset = pendingOffset;
        if (!Line(pending.constData(), pending.constData() + pending.size()))
            return false;
        pending.clear();
        p = lf + 1;
    }
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        lineOffset = consumed + (p - data);
        if (!Line(p, lf))
            return false;
        p = lf + 1;
    }
    if (p < end) {
        pendingOffset = consumed + (p - data);
        pending.append(p, int(end - p));
    }
    consumed += size;
    return true;
}

bool LineSplitter::Finish()
{
    lineOffset = pendingOffset;
    if (!pending.isEmpty() && !Line(pending.constData(), pending.constData() + pending.size()))
        return false;
    pending.clear();
    if (!headerSeen)
        notText = true;
    return !notText;
}

namespace {
// The zip module, loaded once with deep binding: its QuaZip then takes
// QuaZip's own copy of the minizip functions, while the system minizip
// (which libxlsxwriter, GDAL's KML and SpatiaLite libraries bring into the
// global scope) keeps serving everybody else. The C library's own dlopen is
// called: the address sanitizer's refuses deep binding.
QmxWqpZipReadFunction ZipReader(QString* why)
{
    static QMutex mutex;
    static QmxWqpZipReadFunction function = nullptr;
    static QString failure;
    QMutexLocker lock(&mutex);
    if (function || !failure.isEmpty()) {
        if (!function && why)
            *why = failure;
        return function;
    }
    Dl_info info{};
    QString folder;
    if (dladdr(reinterpret_cast<void*>(&ZipReader), &info) && info.dli_fname)
        folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    const QString path = QStringLiteral("%1/lib%2.so").arg(folder, QStringLiteral(QMX_WQPZIP_MODULE));
    using DlOpen = void* (*)(const char*, int);
    auto open = reinterpret_cast<DlOpen>(dlsym(RTLD_NEXT, "dlopen"));
    if (!open)
        open = &dlopen;
    void* module = open(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!module) {
        failure = QStringLiteral("The zip reader %1 could not be loaded: %2").arg(path, QString::fromLocal8Bit(dlerror()));
    } else {
        function = reinterpret_cast<QmxWqpZipReadFunction>(dlsym(module, QMX_WQPZIP_READ));
        if (!function)
            failure = QStringLiteral("The zip reader %1 lacks its entry point.").arg(path);
    }
    if (!function && why)
        *why = failure;
    return function;
}

int Sink(void* context, const char* bytes, long long size)
{
    return static_cast<LineSplitter*>(context)->Piece(bytes, size) ? 0 : 1;
}

void SizeSink(void* context, long long size)
{
    WQPEnvelopeRowAccess::SetEntrySize(static_cast<LineSplitter*>(context)->fields, size);
}
} // namespace

namespace {
qint64 LimitSetting(const QString& key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = XSettings::Value(key).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

WQPEnvelope::Limits WQPEnvelope::SettingsLimits()
{
    Limits limits;
    limits.body = LimitSetting(QStringLiteral("WQP/ReplyLimit"), 256LL << 20);
    limits.entry = LimitSetting(QStringLiteral("WQP/EntryLimit"), 1024LL << 20);
    return limits;
}

WQPEnvelope::Status WQPEnvelope::Read(const QByteArray& body, const Limits& limits, const HeaderSink& header,
                                      const RowSink& row, QString* why)
{
    if (limits.body > 0 && body.size() > limits.body) {
        if (why)
            *why = QStringLiteral("The reply is larger than %1 bytes.").arg(limits.body);
        return Status::TooLarge;
    }
    QString loadFailure;
    const QmxWqpZipReadFunction read = ZipReader(&loadFailure);
    if (!read) {
        if (why)
            *why = loadFailure;
        return Status::NoReader;
    }
    LineSplitter splitter;
    splitter.header = &header;
    splitter.row = &row;
    const int status = read(body.constData(), body.size(), limits.entry > 0 ? limits.entry : (1LL << 62), &Sink, &SizeSink,
                            &splitter);
    switch (status) {
    case QmxWqpZipRead:
        if (!splitter.Finish()) {
            if (why)
                *why = QStringLiteral("The reply's entry is not tab-separated text.");
            return Status::NotText;
        }
        return Status::Read;
    case QmxWqpZipNotZip:
        if (why)
            *why = QStringLiteral("The reply is not a ZIP archive with a readable entry.");
        return Status::NotZip;
    case QmxWqpZipTooLarge:
        if (why)
            *why = QStringLiteral("The reply's entry inflates past %1 bytes.").arg(limits.entry);
        return Status::TooLarge;
    case QmxWqpZipStopped:
        if (why)
            *why = QStringLiteral("The reply's entry is not tab-separated text.");
        return Status::NotText;
    default:
        if (why)
            *why = QStringLiteral("The reply's entry broke off.");
        return Status::Broken;
    }
}
