#pragma once
// Stream helpers shared by the time-series records: reading a record list
// from a cache blob without trusting its count, the version numbers the
// records compare, and the text forms of the service payloads.

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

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
    // False when the device is known and holds fewer than count * minimum
    // bytes after the read position.
    static bool FitsInRemaining(QDataStream& in, quint32 count, int minimumRecordBytes);
};
