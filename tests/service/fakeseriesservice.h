/*
 * Each overridden operation passes its arguments and its store to Count or Records, and both log
 * the call through Note before they answer. The length of that log numbers the calls, and the sets
 * of failing, empty and broken calls refer to those numbers. A test fills the stores, for example
 * with Encode(Levels(5), WriteLevel), and sets up the failures before the code under test runs;
 * afterwards it reads the log directly or through RecordRequests and Chunks. Nothing clears the
 * log, so numbering goes on for the life of the object.
 */
#pragma once
// A data-service client whose time-series operations answer from memory, as
// the service would: counts, chunks from startingRecord, gzip payloads of
// little-endian records. It records every request and fails the ones a test
// names, so the retrievers' paging, retries and caching can be checked
// without a network.

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace fake {

// The fields stand in the order in which WriteLevel sends them; a new field has to be added at the
// same place in both.
struct Level
{
    int isEdd = 0, activity = 1, auxCode = 0, dubious = 0;
    double elevation = 0, depth = 0, time = 0;
    int recordId = 0;
    QByteArray text1, text2;
    int datum = 2;
    double auxValue = 0;
    int tag = 0;
};

inline void WriteLevel(QDataStream& out, const Level& l)
{
    // The casts fix each whole number at four bytes. A byte array is sent as its length and then
    // its bytes, and one that was never set is sent with the length 0xffffffff, which stands for
    // null.
    out << qint32(l.isEdd) << qint32(l.activity) << qint32(l.auxCode) << qint32(l.dubious) << l.elevation
        << l.depth << l.time << qint32(l.recordId) << l.text1 << l.text2 << qint32(l.datum) << l.auxValue
        << qint32(l.tag);
}

// Makes records that can be told apart: Levels(3, 10) has the ids 10, 11 and 12, with rising
// times. A count of 0 gives an empty list.
inline QList<Level> Levels(int count, int firstId = 1)
{
    QList<Level> levels;
    for (int i = 0; i < count; ++i) {
        Level l;
        l.recordId = firstId + i;
        l.elevation = 100.0 + i * 0.01;
        l.depth = 20.0 - i * 0.01;
        l.time = 3.0e12 + i * 86400000.0;
        // Seven texts, t0 to t6, come round again and again, so equal texts turn up in different
        // records.
        l.text1 = "t" + QByteArray::number(i % 7);
        levels << l;
    }
    return levels;
}

struct Request
{
    QString operation;
    int start = 0;
    int size = 0;
    int id = 0;
    QByteArray user;
    QByteArray database;
    int userId = 0;

    // Fills in the call and leaves user, database and userId at their defaults.
    static Request Of(const QString& operation, int start, int size, int id)
    {
        Request request;
        request.operation = operation;
        request.start = start;
        request.size = size;
        request.id = id;
        return request;
    }
};

class SeriesService : public DataServiceClient
{
public:
    using Outcome = DataServiceClient::Outcome;
    SeriesService() : DataServiceClient("http://127.0.0.1:9/unused") {}

    // Records served, encoded by the caller (one QByteArray per record).
    QList<QByteArray> gwl, gwp, gwq, climate, gtgwl, gtgwq;
    // Counts the service reports; -1: the number of records held.
    int reportedCount = -1;
    // Calls (numbered from 1 in the order they arrive) that fail.
    QSet<int> failingCalls;
    // Calls that succeed but bring no records.
    QSet<int> emptyCalls;
    // Calls whose payload is not gzip.
    QSet<int> brokenCalls;
    // In order of arrival, including the calls that failed.
    QList<Request> requests;

    // A retried request counts again, so the result is attempts, not distinct chunks.
    int RecordRequests() const
    {
        int n = 0;
        for (const Request& r : requests)
            n += IsRecords(r);
        return n;
    }
    // Gives what was asked for, not what was delivered: a chunk of 100 that failed once and was
    // retried appears as (0, 100) twice.
    QList<QPair<int, int>> Chunks() const
    {
        QList<QPair<int, int>> chunks;
        for (const Request& r : requests)
            if (IsRecords(r))
                chunks << qMakePair(r.start, r.size);
        return chunks;
    }

    Outcome GetNumberofGWLRecords(const DataServiceAccount& a, int wellID, int* count) override
    {
        return Count("GetNumberofGWLRecords", a, wellID, gwl, count);
    }
    Outcome GetGWLRecordsGZip(const DataServiceAccount& a, int wellID, int start, int size,
                              QByteArray* payload) override
    {
        return Records("GetGWLRecordsGZip", a, wellID, start, size, gwl, payload);
    }
    Outcome GetNumberofGWPRecords(const DataServiceAccount& a, int wellID, int* count) override
    {
        return Count("GetNumberofGWPRecords", a, wellID, gwp, count);
    }
    Outcome GetGWPRecordsGZip2(const DataServiceAccount& a, int wellID, int start, int size,
                               QByteArray* payload) override
    {
        return Records("GetGWPRecordsGZip2", a, wellID, start, size, gwp, payload);
    }
    // The unnamed number is ignored, here and in the operations below: the same records are served
    // whatever it is.
    Outcome GetNumberofGWQRecords(const DataServiceAccount& a, int wellID, int, int* count) override
    {
        return Count("GetNumberofGWQRecords", a, wellID, gwq, count);
    }
    Outcome GetGWQRecordsGZip2(const DataServiceAccount& a, int wellID, int, int start, int size,
                               QByteArray* payload) override
    {
        return Records("GetGWQRecordsGZip2", a, wellID, start, size, gwq, payload);
    }
    Outcome GetClimateTimeSeriesGZip(const DataServiceAccount& a, int stationID, int, int start,
                                     int size, QByteArray* payload) override
    {
        return Records("GetClimateTimeSeriesGZip", a, stationID, start, size, climate, payload);
    }
    Outcome GetGeoTrackerGWLRecords4GZip(const DataServiceAccount& a, int wellID, int start, int size,
                                         QByteArray* payload) override
    {
        return Records("GetGeoTrackerGWLRecords4GZip", a, wellID, start, size, gtgwl, payload);
    }
    Outcome GetNumberOfGeoTrackerGWQRecords3(const DataServiceAccount& a, int wellID, const QString&,
                                             int* count) override
    {
        return Count("GetNumberOfGeoTrackerGWQRecords3", a, wellID, gtgwq, count);
    }
    Outcome GetGeoTrackerGWQRecords3GZip(const DataServiceAccount& a, int wellID, const QString&,
                                         int start, int size, QByteArray* payload) override
    {
        return Records("GetGeoTrackerGWQRecords3GZip", a, wellID, start, size, gtgwq, payload);
    }

protected:
    // Notes a request; true when the test has it fail.
    bool Note(const char* op, int start, int size, int id, const DataServiceAccount& a)
    {
        Request r;
        r.operation = QString::fromLatin1(op);
        r.start = start;
        r.size = size;
        r.id = id;
        r.user = a.userName;
        r.database = a.databaseName;
        r.userId = a.userID;
        requests << r;
        // The request is already in the list, so its size is the number of this call, starting at
        // 1. Counts and records share the numbering: after one count request the first chunk is
        // call 2.
        return failingCalls.contains(requests.size());
    }

private:
    static bool IsRecords(const Request& r)
    {
        // Count operations have to be ruled out first, since a name such as GetNumberofGWLRecords
        // contains "Records" as well. "Series" is there for the climate operation, whose name
        // lacks "Records".
        return !r.operation.startsWith(QLatin1String("GetNumber"))
            && (r.operation.contains(QLatin1String("Records")) || r.operation.contains(QLatin1String("Series")));
    }
    // On failure count is left untouched. A reportedCount of 0 is passed on as it is, even when
    // records are held; only a negative one gives way to the size of the store.
    Outcome Count(const char* op, const DataServiceAccount& a, int id, const QList<QByteArray>& store,
                  int* count)
    {
        // A call that fails has lost its reply, as a broken connection would:
        // the service is out of reach for it, as the real client notes.
        if (Note(op, 0, 0, id, a)) {
            XServiceOutage::Note();
            return Outcome::Failed;
        }
        *count = reportedCount >= 0 ? reportedCount : store.size();
        return Outcome::Ok;
    }
    Outcome Records(const char* op, const DataServiceAccount& a, int id, int start, int size,
                    const QList<QByteArray>& store, QByteArray* payload)
    {
        // Worked out before Note adds the request, hence the + 1; it is the same number that Note
        // checks against failingCalls. A failure wins over the other two sets because it returns
        // early.
        const int call = requests.size() + 1;
        if (Note(op, start, size, id, a)) {
            XServiceOutage::Note();
            return Outcome::Failed;
        }
        // A chunk is cut off at the end of the store: with 150 records, start 100 and size 100
        // give records 100 to 149. A start past the end gives no bytes, which are still packed and
        // answered with Ok.
        QByteArray raw;
        if (!emptyCalls.contains(call))
            for (int i = start; i < start + size && i < store.size(); ++i)
                raw += store.at(i);
        QByteArray gz(1024, '\0');
        if (brokenCalls.contains(call))
            gz = "not a gzip stream";
        else
            XUtility::deflater(raw, &gz);
        *payload = gz;
        // A broken payload is answered with Ok too, so the caller finds out only when it unpacks
        // the bytes.
        return Outcome::Ok;
    }
};

// Each item gets a byte array of its own, so that Records can cut chunks at record borders without
// knowing how long a record is.
template <typename Writer, typename T>
QList<QByteArray> Encode(const QList<T>& items, Writer write)
{
    QList<QByteArray> encoded;
    for (const T& item : items) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QDataStream writes the highest byte first unless told otherwise, so the order is set
        // before the first value.
        out.setByteOrder(QDataStream::LittleEndian);
        write(out, item);
        encoded << bytes;
    }
    return encoded;
}

} // namespace fake
