#pragma once
// Stream helpers shared by the time-series records: reading a record list
// from a cache blob without trusting its count, the version numbers the
// records compare, and the text forms of the service payloads.

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

#include <type_traits>
#include <utility>

// Reads the fields of cache records straight from the bytes of a blob held in
// memory, exactly as a QDataStream of version 12 reads them (big-endian,
// 64-bit doubles, texts as UTF-16 with their byte length first), without a
// device call per field. After the first failure every read gives zero or
// empty values and Ok() stays false.
class RecordBlobReader
{
public:
    // How a read went: past the end, or a field that cannot be what it says.
    enum Failure { None, PastEnd, Corrupt };

    RecordBlobReader(const char* begin, const char* end) : m_at(begin), m_end(end) {}

    bool Ok() const { return m_failure == None; }
    Failure Failed() const { return m_failure; }
    const char* Position() const { return m_at; }
    void Fail(Failure failure)
    {
        if (m_failure == None)
            m_failure = failure;
        m_at = m_end;
    }

    qint32 Int32();
    double Double();
    // A text field; slot names the field, so that records repeating the same
    // text in it share one copy.
    QString Text(int slot);
    // A text field of a list of texts, where repeats are rare.
    QString PlainText();
    void SkipText();
    // A record's version text as its number (see RecordStreams::VersionNumber),
    // without making a text of it when it repeats the one before.
    double VersionNumber();
    // The version of a record layout that its reader knows: 0, and the
    // reader failed, for one that is not a number or is newer than newest.
    double Layout(double newest);

    static constexpr int Slots = 4;
    // Text(NoSlot): a text shared with no other.
    static constexpr int NoSlot = -1;

private:
    // The next `bytes` bytes, or nullptr (and the reader failed) when fewer are left.
    const char* Take(quint64 bytes);
    // The bytes of the next text (nullptr for a null text); false on failure.
    bool TextBytes(const char** bytes, quint32* length);

    const char* m_at;
    const char* m_end;
    Failure m_failure = None;
    QByteArray m_lastBytes[Slots];
    QString m_lastText[Slots];
    QByteArray m_versionBytes;
    double m_versionNumber = 0;
};

class RecordStreams
{
public:
    RecordStreams() = delete;

    // A record version text read as a decimal number ("1.1" equals "1.10");
    // 0 for text that is not a number.
    static double VersionNumber(const QString& version);

    // A UTF-8 byte string of a little-endian service payload.
    static QString ReadUtf8(QDataStream& in);

    // Reads a 32-bit count and that many records, as Qt streams a list, but
    // refuses a count that the bytes left cannot hold (each record takes at
    // least minimumRecordBytes) instead of reserving for it. A record that
    // cannot be read completely empties the list and leaves the stream failed.
    template <typename Record>
    static void ReadList(QDataStream& in, QList<Record>& list, int minimumRecordBytes)
    {
        list.clear();
        quint32 count = 0;
        in >> count;
        if (in.status() != QDataStream::Ok)
            return;
        if (count > 0 && !FitsInRemaining(in, count, minimumRecordBytes)) {
            in.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        list.reserve(int(count));
        if constexpr (std::is_same_v<Record, QString>) {
            // A list of texts in memory (the lookup lists) is read from its bytes.
            if (QBuffer* buffer = InMemory(in)) {
                const QByteArray& bytes = buffer->buffer();
                const qint64 start = buffer->pos();
                RecordBlobReader texts(bytes.constData() + start, bytes.constData() + bytes.size());
                for (quint32 i = 0; i < count; ++i) {
                    list.append(texts.PlainText());
                    if (!texts.Ok()) {
                        list.clear();
                        in.setStatus(texts.Failed() == RecordBlobReader::PastEnd ? QDataStream::ReadPastEnd
                                                                                  : QDataStream::ReadCorruptData);
                        return;
                    }
                }
                buffer->seek(start + (texts.Position() - (bytes.constData() + start)));
                return;
            }
        }
        if constexpr (HasBlobRead<Record>::value) {
            // A blob in memory is read field by field from its bytes.
            if (QBuffer* buffer = InMemory(in)) {
                const QByteArray& bytes = buffer->buffer();
                const qint64 start = buffer->pos();
                RecordBlobReader fields(bytes.constData() + start, bytes.constData() + bytes.size());
                for (quint32 i = 0; i < count; ++i) {
                    list.append(Record());
                    list.last().ReadBlob(fields);
                    if (!fields.Ok()) {
                        list.clear();
                        in.setStatus(fields.Failed() == RecordBlobReader::PastEnd ? QDataStream::ReadPastEnd
                                                                                   : QDataStream::ReadCorruptData);
                        return;
                    }
                }
                buffer->seek(start + (fields.Position() - (bytes.constData() + start)));
                return;
            }
        }
        for (quint32 i = 0; i < count; ++i) {
            // Read in place: no copy of each record.
            list.append(Record());
            in >> list.last();
            if (in.status() != QDataStream::Ok) {
                list.clear();
                return;
            }
        }
    }

    // Reads a versioned record of a cache blob: resets record, reads its
    // version text, then lets read(version) read the fields of that layout
    // and marks the record current. A version that is not a number or is
    // newer than newest would misplace every field after it: the stream is
    // then left failed and the record empty.
    template <typename Record, typename Read>
    static QDataStream& ReadVersioned(QDataStream& in, Record& record, double newest, Read read)
    {
        record = Record();
        QString version;
        in >> version;
        const double v = VersionNumber(version);
        if (in.status() != QDataStream::Ok || v > newest || v <= 0) {
            in.setStatus(QDataStream::ReadCorruptData);
            return in;
        }
        read(v);
        record.Version = Record::CurrentVersion();
        return in;
    }

    template <typename Record>
    static void WriteList(QDataStream& out, const QList<Record>& list)
    {
        out << quint32(list.size());
        for (const Record& record : list)
            out << record;
    }

private:
    template <typename Record, typename = void>
    struct HasBlobRead : std::false_type
    {
    };
    template <typename Record>
    struct HasBlobRead<Record, std::void_t<decltype(std::declval<Record&>().ReadBlob(std::declval<RecordBlobReader&>()))>>
        : std::true_type
    {
    };
    // The buffer under a stream that reads as RecordBlobReader does, or null.
    static QBuffer* InMemory(QDataStream& in);

    // False when the device is known and holds fewer than count * minimum
    // bytes after the read position.
    static bool FitsInRemaining(QDataStream& in, quint32 count, int minimumRecordBytes);
};
