#include "layers/wqp/wqpenvelope.h"

#include "data/xsettings.h"
#include "layers/wqp/wqpzipmodule.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <charconv>
#include <cstring>

#include <dlfcn.h>

namespace {
// Splits the inflated pieces into lines and lines into fields.
struct LineSplitter
{
    const WQPEnvelope::HeaderSink* header = nullptr;
    const WQPEnvelope::RowSink* row = nullptr;
    QByteArray pending; // a line begun in an earlier piece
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
    static void Set(WQPEnvelope::Row& row, const char* line, const char* end)
    {
        row.m_line = line;
        // Reserved, so emptying it for the next row keeps its room.
        if (row.m_starts.capacity() < 64)
            row.m_starts.reserve(64);
        row.m_starts.resize(0);
        row.m_starts.append(0);
        const char* p = line;
        for (;;) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(end - p)));
            if (!tab)
                break;
            row.m_starts.append(int(tab - line) + 1);
            p = tab + 1;
        }
        row.m_starts.append(int(end - line) + 1);
        row.m_count = row.m_starts.size() - 1;
    }
};

QString WQPEnvelope::Row::Text(int column, const QString& fallback) const
{
    if (column < 0 || column >= m_count)
        return fallback;
    const int start = m_starts.at(column);
    return QString::fromUtf8(m_line + start, m_starts.at(column + 1) - 1 - start);
}

QByteArray WQPEnvelope::Row::Bytes(int column) const
{
    if (column < 0 || column >= m_count)
        return QByteArray();
    const int start = m_starts.at(column);
    return QByteArray(m_line + start, m_starts.at(column + 1) - 1 - start);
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
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    int count = int(p - digits);
    if (p < end && *p == '.') {
        ++p;
        const char* fraction = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        count += int(p - fraction);
    }
    if (count == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* exponent = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p == exponent)
            return false;
    }
    if (p != end)
        return false;
    // from_chars takes no '+'; the sign is put back by hand.
    const bool minus = *begin == '-';
    const char* from = (*begin == '+' || *begin == '-') ? begin + 1 : begin;
    double parsed = 0;
    const auto result = std::from_chars(from, end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false; // out of range: Qt's own answer stands
    *value = minus ? -parsed : parsed;
    return true;
}

QString WQPFieldPool::Text(const WQPEnvelope::Row& row, int column)
{
    int size = 0;
    const char* bytes = row.Raw(column, &size);
    if (!bytes || size > 96 || column >= 256)
        return m_make(row, column);
    if (int(m_columns.size()) <= column)
        m_columns.resize(size_t(column) + 1);
    Column& slot = m_columns[size_t(column)];
    if (slot.hasLast && slot.lastKey.size() == size_t(size) && std::memcmp(slot.lastKey.data(), bytes, size_t(size)) == 0)
        return slot.lastText;
    slot.lastKey.assign(bytes, size_t(size));
    slot.hasLast = true;
    // A column that has missed its table a thousand times more than it hit
    // holds fields that rarely come back: only its last one is kept.
    if (slot.misses < 1024) {
        const auto found = slot.texts.find(slot.lastKey);
        if (found != slot.texts.end()) {
            slot.misses = slot.misses > 0 ? slot.misses - 1 : 0;
            slot.lastText = found->second;
            return slot.lastText;
        }
        ++slot.misses;
        slot.lastText = m_make(row, column);
        slot.texts.emplace(slot.lastKey, slot.lastText);
        return slot.lastText;
    }
    slot.lastText = m_make(row, column);
    return slot.lastText;
}

bool LineSplitter::Line(const char* begin, const char* end)
{
    if (end > begin && end[-1] == '\r')
        --end;
    if (std::memchr(begin, '\0', size_t(end - begin))) {
        notText = true;
        return false;
    }
    if (!headerSeen) {
        // The header names the columns; an empty first line is no header.
        if (begin == end) {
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
    WQPEnvelopeRowAccess::Set(fields, begin, end);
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
            return true;
        }
        pending.append(p, int(lf - p));
        if (!Line(pending.constData(), pending.constData() + pending.size()))
            return false;
        pending.clear();
        p = lf + 1;
    }
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        if (!Line(p, lf))
            return false;
        p = lf + 1;
    }
    if (p < end)
        pending.append(p, int(end - p));
    return true;
}

bool LineSplitter::Finish()
{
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
    const int status = read(body.constData(), body.size(), limits.entry > 0 ? limits.entry : (1LL << 62), &Sink,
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
