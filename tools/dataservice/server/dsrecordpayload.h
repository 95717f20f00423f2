#pragma once
// What the record operations share: times as the program reads them, paging
// windows, counts, little-endian payloads, and the checks each operation
// begins with.

#include "dsstore.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QVariant>

#include <functional>

namespace DsRecordPayload {

// A day of a grid request, "yyyy.MMdd", as yyyymmdd; -1 for any other text
// or a day the calendar lacks.
int DayNumber(const char* text);

constexpr int MaxChunk = 100000;

// The program counts times from 1900-01-01 00:00 in calendar days and time
// of day (wall-clock arithmetic, blind to daylight saving), as the maker's
// service does. Stored texts are local wall-clock times; taking them as UTC
// makes Qt's arithmetic exactly that, whatever the zone the service runs in.
inline const QDateTime& Origin()
{
    static const QDateTime origin(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    return origin;
}

// A stored "yyyy-MM-dd[ HH:mm:ss[.zzz]]" text as a wall-clock date-time
// (in UTC, see Origin); invalid for anything else. Parsed in two parts, so
// a time that a local clock skips (the hour daylight saving jumps) still reads.
// The usual forms ("yyyy-MM-dd", with " HH:mm:ss" or " HH:mm:ss.zzz"), read
// digit by digit; the reading of a list of times went mostly into Qt's
// format parser. False, leaving the rest to it, for any other text.
inline bool ReadCanonicalTime(const QString& text, QDate* date, QTime* time)
{
    const int n = text.size();
    if (n != 10 && n != 19 && n != 23)
        return false;
    const QChar* c = text.constData();
    auto digits = [c](int at, int count, int* value) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            const ushort u = c[i].unicode();
            if (u < '0' || u > '9')
                return false;
            v = v * 10 + (u - '0');
        }
        *value = v;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (!digits(0, 4, &y) || c[4] != QLatin1Char('-') || !digits(5, 2, &mo) || c[7] != QLatin1Char('-')
        || !digits(8, 2, &d))
        return false;
    if (n > 10) {
        if (!digits(11, 2, &h) || c[13] != QLatin1Char(':') || !digits(14, 2, &mi) || c[16] != QLatin1Char(':')
            || !digits(17, 2, &sec))
            return false;
        if (n == 23 && (c[19] != QLatin1Char('.') || !digits(20, 3, &ms)))
            return false;
    }
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, sec, ms);
    return true;
}

inline QDateTime WallClock(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    QDate canonicalDate;
    QTime canonicalTime;
    if (ReadCanonicalTime(text, &canonicalDate, &canonicalTime)) {
        if (!canonicalDate.isValid() || !canonicalTime.isValid())
            return QDateTime();
        return QDateTime(canonicalDate, canonicalTime, Qt::UTC);
    }
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (text.size() > 10) {
        const QString rest = text.mid(11);
        time = QTime::fromString(rest, QStringLiteral("HH:mm:ss.zzz"));
        if (!time.isValid())
            time = QTime::fromString(rest.left(8), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            return QDateTime();
    }
    return QDateTime(date, time, Qt::UTC);
}

// Milliseconds since 1900-01-01 00:00 of a stored date-time; 0 for none.
inline double Milliseconds(const QVariant& value)
{
    const QDateTime t = WallClock(value);
    return t.isValid() ? double(Origin().msecsTo(t)) : 0.0;
}

inline bool Window(int start, int size, int* limit)
{
    if (start < 0 || size < 0)
        return false;
    *limit = qMin(size, MaxChunk);
    return true;
}

// The first value of a count query; *ok false when the statement failed.
inline int Count(DsStore* store, const QString& sql, const QVariantList& values, bool* ok)
{
    QString error;
    const QList<QVariantList> rows = store->Select(sql, values, &error);
    *ok = error.isEmpty();
    return rows.isEmpty() ? 0 : rows[0].value(0).toInt();
}

inline QByteArray LittleEndian(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    write(out);
    return bytes;
}

} // namespace DsRecordPayload

// Inside a DsService operation: the account and the signed-in user, then the
// database the request works in as `db`.
#define QMX_ADMIT(request)                                                                                   \
    QString db;                                                                                              \
    if (int rc = Admit(request, Need::SignedIn, &db))                                                        \
        return rc;

// QMX_ADMIT for the operations that a signed-in client may ask as user 0.
#define QMX_ADMIT_SESSION(request)                                                                           \
    QString db;                                                                                              \
    if (int rc = Admit(request, Need::Session, &db))                                                         \
        return rc;

// QMX_ADMIT for the public lists, which need the account only.
#define QMX_ADMIT_ACCOUNT(request)                                                                           \
    QString db;                                                                                              \
    if (int rc = Admit(request, Need::Account, &db))                                                         \
        return rc;

// QMX_ADMIT for a member of the project the request names.
#define QMX_ADMIT_MEMBER(request)                                                                            \
    QString db;                                                                                              \
    if (int rc = AdmitProjectMember(request, &db))                                                           \
        return rc;

// Inside a DsService operation: the request's paging window as `limit`.
#define QMX_WINDOW(request, limit)                                                                           \
    int limit = 0;                                                                                           \
    if (!DsRecordPayload::Window(request->startingRecord, request->requestedChunkSize, &limit))              \
        return Refuse(QStringLiteral("negative paging values"));
