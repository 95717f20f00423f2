#pragma once
// The Water Quality Portal's zipped delimited reply: a ZIP archive whose
// first entry is tab-separated UTF-8 text, LF or CR LF line ends, a header
// row naming the columns, then one data row per line. The entry is read as
// it inflates (through the zip module, wqpzipmodule.h), never whole, and
// both the body and the inflated entry are bounded by settings, so a small
// reply that inflates without end is refused. Columns are found by exact
// name in the header; a field is the text between tabs (empty ones kept);
// a short row lacks its last fields.
//
// Library quillmere_wqp. Errors: the status says why nothing (or not all)
// was read; rows already handed over stay with the consumer.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

class WQPEnvelope
{
public:
    enum class Status {
        Read,        // every row of the first entry was read
        NotZip,      // not a ZIP archive, or its first entry cannot be opened
        TooLarge,    // the body or the inflated entry passed its bound
        NotText,     // the entry is not tab-separated text (no header, NUL bytes)
        Broken,      // the entry broke off while inflating
        NoReader     // the zip module could not be loaded
    };

    struct Limits
    {
        qint64 body = 0;  // bytes of the zipped reply
        qint64 entry = 0; // bytes the first entry may inflate to
    };
    // "WQP/ReplyLimit" and "WQP/EntryLimit".
    static Limits SettingsLimits();

    // One row's fields, pointing into the reader's buffer for the call only.
    class Row
    {
    public:
        int Size() const { return m_count; }
        // The field's text, or the fallback when the row is too short.
        QString Text(int column, const QString& fallback = QString()) const;
        // The field's bytes (UTF-8), empty when the row is too short.
        QByteArray Bytes(int column) const;
        // The field's bytes in place (for the call only) and their count;
        // null when the row is too short.
        const char* Raw(int column, int* size) const
        {
            if (column < 0 || column >= m_count) {
                *size = 0;
                return nullptr;
            }
            const int start = m_starts[size_t(column)];
            *size = m_starts[size_t(column) + 1] - 1 - start;
            return m_line + start;
        }
        // The size the archive states for the entry (0 when unknown) and
        // where this row's line starts in it: how far the read has come,
        // for a consumer that sizes its store once.
        qint64 EntrySize() const { return m_entrySize; }
        qint64 EntryOffset() const { return m_offset; }
        // The rows the whole entry holds at the rate of the `before` rows
        // (and the header) ahead of this one, with a sixteenth to spare, at
        // most `cap`; 0 when unknown.
        int ExpectedRows(int before, int cap) const
        {
            if (m_entrySize <= 0 || m_offset <= 0 || before <= 0)
                return 0;
            const qint64 rows = m_entrySize / qMax<qint64>(1, m_offset / before);
            return int(qMin<qint64>(cap, rows + rows / 16));
        }

    private:
        friend class WQPEnvelopeRowAccess;
        const char* m_line = nullptr;
        qint64 m_entrySize = 0;
        qint64 m_offset = 0;
        std::vector<int> m_starts; // start offsets, and one past the last field
        int m_count = 0;
    };

    // The header's fields; the consumer finds its columns (-1 when absent).
    using HeaderSink = std::function<void(const QStringList& header)>;
    using RowSink = std::function<void(const Row& row)>;

    static Status Read(const QByteArray& body, const Limits& limits, const HeaderSink& header, const RowSink& row,
                       QString* why = nullptr);

    // The column's position in the header, -1 when no field equals it.
    static int Column(const QStringList& header, const QString& name) { return header.indexOf(name); }

    // UTF-8 bytes as text, as QString::fromUtf8 makes it; ASCII (the usual
    // field) is widened straight into the text.
    static QString FieldText(const char* bytes, int size);

    // A number written plainly in ASCII ([+-]digits[.digits][e[+-]digits],
    // blanks around it allowed), read straight from the bytes; false for any
    // other form, which the caller leaves to QString::toDouble, so what is
    // accepted and refused stays Qt's.
    static bool PlainNumber(const char* bytes, int size, double* value);
};

// The texts of fields that repeat from row to row (organisations, types,
// codes, units, laboratories), made once per distinct field and shared:
// without it every row pays one allocation per field for texts it has
// seen already. `make` turns a field's bytes into its text the first time;
// the same bytes always give the same text. Each column keeps its last
// field (rows in a run mostly repeat it) and a table of the others; a
// column whose fields keep differing (dates, ids) stops filling its table,
// and long fields are made each time.
class WQPFieldPool
{
public:
    using Make = QString (*)(const WQPEnvelope::Row& row, int column);
    explicit WQPFieldPool(Make make) : m_make(make) {}
    // Inline for the usual case, the column's last field again (or an
    // empty one); the rest is looked up out of line.
    QString Text(const WQPEnvelope::Row& row, int column)
    {
        int size = 0;
        const char* bytes = row.Raw(column, &size);
        if (bytes && column < int(m_columns.size())) {
            const Column& slot = m_columns[size_t(column)];
            if (size == 0 && slot.hasEmpty)
                return slot.emptyText;
            if (slot.lastEntry >= 0) {
                const Entry& last = slot.entries[size_t(slot.lastEntry)];
                if (last.size == size && SameBytes(slot.keys.data() + last.key, bytes, size))
                    return last.text;
            }
        }
        return Lookup(row, column);
    }

    // Whether the `size` bytes at a and b are equal; no byte past either is read.
    static bool SameBytes(const char* a, const char* b, int size)
    {
        if (size >= 8) {
            for (int i = 0; i + 8 < size; i += 8)
                if (Load64(a + i) != Load64(b + i))
                    return false;
            return Load64(a + size - 8) == Load64(b + size - 8);
        }
        if (size >= 4)
            return Load32(a) == Load32(b) && Load32(a + size - 4) == Load32(b + size - 4);
        for (int i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    static quint64 Load64(const char* p)
    {
        quint64 word;
        std::memcpy(&word, p, 8);
        return word;
    }
    static quint32 Load32(const char* p)
    {
        quint32 word;
        std::memcpy(&word, p, 4);
        return word;
    }

private:
    // A field's text in a column's table: its bytes at `key` in the
    // column's key store.
    struct Entry
    {
        quint64 hash = 0;
        int key = 0;
        int size = 0;
        QString text;
    };
    struct Column
    {
        int lastEntry = -1; // the table's entry of the last field
        bool hasEmpty = false;
        QString emptyText;
        std::string lastKey; // once the table is given up: the last field
        QString lastText;
        bool hasLast = false;
        int misses = 0;
        std::vector<Entry> entries;
        std::vector<int> probes; // open addressing: entry indices, -1 free
        std::string keys;
    };
    QString Lookup(const WQPEnvelope::Row& row, int column);
    // The entry of these bytes in the column's table, or -1.
    static int Find(const Column& column, quint64 hash, const char* bytes, int size);
    static void Insert(Column& column, quint64 hash, const char* bytes, int size, const QString& text);
    Make m_make;
    std::vector<Column> m_columns;
};
