#pragma once
// A data-service client whose time-series operations answer from memory, as
// the service would: counts, chunks from startingRecord, gzip payloads of
// little-endian records. It records every request and fails the ones a test
// names, so the retrievers' paging, retries and caching can be checked
// without a network.

#include "data/xutility.h"
#include "service/dataservice2soapproxy.h"

#include "soapH.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace fake {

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
    out << qint32(l.isEdd) << qint32(l.activity) << qint32(l.auxCode) << qint32(l.dubious) << l.elevation
        << l.depth << l.time << qint32(l.recordId) << l.text1 << l.text2 << qint32(l.datum) << l.auxValue
        << qint32(l.tag);
}

inline QList<Level> Levels(int count, int firstId = 1)
{
    QList<Level> levels;
    for (int i = 0; i < count; ++i) {
        Level l;
        l.recordId = firstId + i;
        l.elevation = 100.0 + i * 0.01;
        l.depth = 20.0 - i * 0.01;
        l.time = 3.0e12 + i * 86400000.0;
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

class SeriesService : public DataService2SoapProxy
{
public:
    SeriesService() : DataService2SoapProxy("http://127.0.0.1:9/unused") {}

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
    QList<Request> requests;

    int RecordRequests() const
    {
        int n = 0;
        for (const Request& r : requests)
            n += IsRecords(r);
        return n;
    }
    QList<QPair<int, int>> Chunks() const
    {
        QList<QPair<int, int>> chunks;
        for (const Request& r : requests)
            if (IsRecords(r))
                chunks << qMakePair(r.start, r.size);
        return chunks;
    }

#define FAKE_COUNT(Op, Store, Key)                                                                  \
    int Op(const char*, const char*, _ns1__##Op* q, _ns1__##Op##Response& a) override              \
    {                                                                                              \
        if (Note(#Op, 0, 0, q->Key, q))                                                            \
            return SOAP_EOF;                                                                       \
        a.Op##Result = reportedCount >= 0 ? reportedCount : Store.size();                          \
        return SOAP_OK;                                                                            \
    }
#define FAKE_RECORDS(Op, Store, Key)                                                                \
    int Op(const char*, const char*, _ns1__##Op* q, _ns1__##Op##Response& a) override              \
    {                                                                                              \
        const int call = requests.size() + 1;                                                      \
        if (Note(#Op, q->startingRecord, q->requestedChunkSize, q->Key, q))                        \
            return SOAP_EOF;                                                                       \
        a.Op##Result = Payload(Store, q->startingRecord, q->requestedChunkSize, call);             \
        return SOAP_OK;                                                                            \
    }
    FAKE_COUNT(GetNumberofGWLRecords, gwl, wellID)
    FAKE_RECORDS(GetGWLRecordsGZip, gwl, wellID)
    FAKE_COUNT(GetNumberofGWPRecords, gwp, wellID)
    FAKE_RECORDS(GetGWPRecordsGZip2, gwp, wellID)
    FAKE_COUNT(GetNumberofGWQRecords, gwq, wellID)
    FAKE_RECORDS(GetGWQRecordsGZip2, gwq, wellID)
    FAKE_RECORDS(GetClimateTimeSeriesGZip, climate, StationID)
    FAKE_RECORDS(GetGeoTrackerGWLRecords4GZip, gtgwl, WellID)
    FAKE_COUNT(GetNumberOfGeoTrackerGWQRecords3, gtgwq, WellID)
    FAKE_RECORDS(GetGeoTrackerGWQRecords3GZip, gtgwq, WellID)
#undef FAKE_COUNT
#undef FAKE_RECORDS

private:
    static bool IsRecords(const Request& r)
    {
        return !r.operation.startsWith(QLatin1String("GetNumber"))
            && (r.operation.contains(QLatin1String("Records")) || r.operation.contains(QLatin1String("Series")));
    }
    template <typename Q>
    bool Note(const char* op, int start, int size, int id, Q* q)
    {
        Request r;
        r.operation = QString::fromLatin1(op);
        r.start = start;
        r.size = size;
        r.id = id;
        r.user = q->UserName;
        r.database = q->databaseName;
        r.userId = q->UserID;
        requests << r;
        return failingCalls.contains(requests.size());
    }

    xsd__base64Binary* Payload(const QList<QByteArray>& store, int start, int size, int call)
    {
        QByteArray raw;
        if (!emptyCalls.contains(call))
            for (int i = start; i < start + size && i < store.size(); ++i)
                raw += store.at(i);
        QByteArray gz(1024, '\0');
        if (brokenCalls.contains(call))
            gz = "not a gzip stream";
        else
            XUtility::deflater(raw, &gz);
        auto* b = soap_new_xsd__base64Binary(this);
        b->__size = gz.size();
        b->__ptr = static_cast<unsigned char*>(soap_malloc(this, size_t(gz.size()) + 1));
        memcpy(b->__ptr, gz.constData(), size_t(gz.size()));
        return b;
    }
};

template <typename Writer, typename T>
QList<QByteArray> Encode(const QList<T>& items, Writer write)
{
    QList<QByteArray> encoded;
    for (const T& item : items) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        write(out, item);
        encoded << bytes;
    }
    return encoded;
}

} // namespace fake
