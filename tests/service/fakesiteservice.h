#pragma once
// A data-service client whose site operations answer from memory, as the
// service would: records of the ids asked for, counts, chunks from
// startingRecord. It records every request and fails, empties, breaks or cuts
// short the calls a test names, so the by-id and counted retrievers can be
// checked without a network.

#include "data/xutility.h"
#include "service/dataservice2soapproxy.h"

#include "soapH.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace fake {

struct SiteRequest
{
    QString operation;
    QByteArray ids;
    int id = 0;
    int start = 0;
    int size = 0;
    int ndOption = -1;
    int userId = 0;
};

inline QByteArray LittleEndian(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    write(out);
    return bytes;
}

// One well of the GetWellsFromIDsGZip payload: the doubles, the completion
// date and the TAB-joined columns.
inline QByteArray WellPayload(int id, const QByteArray& columns, double latitude = 38.6, double longitude = -121.7,
                              int year = 1984)
{
    return LittleEndian([&](QDataStream& out) {
        out << 612345.0 << 4275000.0 << longitude << latitude << 40.0 << 120.0 << 150.0 << 61.5 << 60.0 << 30.0
            << -10.0;
        out << qint32(year) << qint32(7) << qint32(4) << qint32(13) << qint32(30) << qint32(15);
        out << (columns.isNull() ? "Well " + QByteArray::number(id) + "\tOwner\t" + QByteArray::number(id)
                                       + "\t9\t1\t1\t2\t3\t4\t5\t6\t7\t8\t85\t93\t103\t0\t0\t2\t-250.5"
                                 : columns);
    });
}

inline QByteArray StationPayload(int id, const QByteArray& columns, double latitude = 38.5)
{
    return LittleEndian([&](QDataStream& out) {
        out << qint32(id) << qint32(id + 1000) << qint32(86) << qint32(1) << qint32(7) << latitude << -121.75 << 18.0
            << columns;
    });
}

class SiteService : public DataService2SoapProxy
{
public:
    SiteService() : DataService2SoapProxy("http://127.0.0.1:9/unused") {}

    // By-id records: id -> encoded payload record; ids without one are unknown.
    QMap<int, QByteArray> wells, weather;
    QSet<int> stations;
    // Counted records.
    int efficiencyTests = 0;
    QMap<int, int> perforationsOfWell;
    QList<QByteArray> flows, qualities;
    QList<ns1__SampleResultForPiperDiagram> samples;
    // Counts the service reports; -1: the number held.
    int reportedCount = -1;
    // Calls (numbered from 1) that fail, bring nothing, are not gzip, are
    // cut short, or carry a null element first.
    QSet<int> failingCalls, emptyCalls, brokenCalls, cutCalls, nullCalls;
    // Called at the start of every call (a test may stop a retriever there).
    std::function<void(int call)> onCall;
    QList<SiteRequest> requests;

    QList<SiteRequest> Of(const QString& operation) const
    {
        QList<SiteRequest> list;
        for (const SiteRequest& r : requests)
            if (r.operation == operation)
                list << r;
        return list;
    }

    int GetWellsFromIDsGZip(const char*, const char*, _ns1__GetWellsFromIDsGZip* q,
                            _ns1__GetWellsFromIDsGZipResponse& a) override
    {
        const int call = Note("GetWellsFromIDsGZip", q, q->wellIDs, 0, q->startingRecord, q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.GetWellsFromIDsGZipResult = Gzip(ById(wells, q->wellIDs), call);
        return SOAP_OK;
    }
    int getWeatherStationsFromIDsGZip(const char*, const char*, _ns1__getWeatherStationsFromIDsGZip* q,
                                      _ns1__getWeatherStationsFromIDsGZipResponse& a) override
    {
        const int call = Note("getWeatherStationsFromIDsGZip", q, q->StationIDs, 0, q->startingRecord,
                              q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.getWeatherStationsFromIDsGZipResult = Gzip(ById(weather, q->StationIDs), call);
        return SOAP_OK;
    }
    int getStationsFromIDs(const char*, const char*, _ns1__getStationsFromIDs* q,
                           _ns1__getStationsFromIDsResponse& a) override
    {
        const int call = Note("getStationsFromIDs", q, q->StationIDs, 0, q->startingRecord, q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.getStationsFromIDsResult = soap_new_ns1__ArrayOfStation(this);
        if (nullCalls.contains(call))
            a.getStationsFromIDsResult->Station.push_back(nullptr);
        for (const QByteArray& text : QByteArray(q->StationIDs).split(',')) {
            const int id = text.toInt();
            if (!stations.contains(id))
                continue;
            auto* e = soap_new_ns1__Station(this);
            e->SWStationID = id;
            e->CoordindateSystemID = 1;
            e->Name = soap_strdup(this, ("Station " + QByteArray::number(id)).constData());
            e->longitude = id == 99 ? 500.0 : -121.5;
            e->latitude = 38.7;
            e->XCoord = 620000;
            e->YCoord = 4285000;
            e->XYMethodID = 2.9;
            e->CountyID = 3;
            a.getStationsFromIDsResult->Station.push_back(e);
        }
        return SOAP_OK;
    }
    int GetNumberofWellEfficiencyRecords(const char*, const char*, _ns1__GetNumberofWellEfficiencyRecords* q,
                                         _ns1__GetNumberofWellEfficiencyRecordsResponse& a) override
    {
        const int call = Note("GetNumberofWellEfficiencyRecords", q, nullptr, q->wellID, 0, 0);
        a.GetNumberofWellEfficiencyRecordsResult = reportedCount >= 0 ? reportedCount : efficiencyTests;
        return failingCalls.contains(call) ? SOAP_EOF : SOAP_OK;
    }
    int GetWellEfficiencyRecords(const char*, const char*, _ns1__GetWellEfficiencyRecords* q,
                                 _ns1__GetWellEfficiencyRecordsResponse& a) override
    {
        const int call = Note("GetWellEfficiencyRecords", q, nullptr, q->wellID, q->startingRecord, q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.GetWellEfficiencyRecordsResult = soap_new_ns1__ArrayOfWellEfficiencyRecord(this);
        if (nullCalls.contains(call))
            a.GetWellEfficiencyRecordsResult->WellEfficiencyRecord.push_back(nullptr);
        for (int i = q->startingRecord; !emptyCalls.contains(call) && i < q->startingRecord + q->requestedChunkSize
                                        && i < efficiencyTests;
             ++i) {
            auto* e = soap_new_ns1__WellEfficiencyRecord(this);
            e->WellID = 999; // the retriever's own well id counts
            e->WellEfficiencyID = 100 + i;
            e->TestDate = 3.0e12 + i;
            e->PumpingRate = 500 + i;
            e->OverallEfficiency = 55.5f;
            e->IsDubious = i % 2;
            e->Comments = soap_strdup(this, "test");
            a.GetWellEfficiencyRecordsResult->WellEfficiencyRecord.push_back(e);
        }
        return SOAP_OK;
    }
    int GetNumberofWellPerforations(const char*, const char*, _ns1__GetNumberofWellPerforations* q,
                                    _ns1__GetNumberofWellPerforationsResponse& a) override
    {
        const int call = Note("GetNumberofWellPerforations", q, q->wellIDs, 0, 0, 0);
        a.GetNumberofWellPerforationsResult = reportedCount >= 0 ? reportedCount : int(Intervals(q->wellIDs).size());
        return failingCalls.contains(call) ? SOAP_EOF : SOAP_OK;
    }
    int getWellPerforationFromIDs(const char*, const char*, _ns1__getWellPerforationFromIDs* q,
                                  _ns1__getWellPerforationFromIDsResponse& a) override
    {
        const int call = Note("getWellPerforationFromIDs", q, q->wellIDs, 0, q->startingRecord, q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.getWellPerforationFromIDsResult = soap_new_ns1__ArrayOfWellPerforation(this);
        if (nullCalls.contains(call))
            a.getWellPerforationFromIDsResult->WellPerforation.push_back(nullptr);
        const QList<QPair<int, int>> all = Intervals(q->wellIDs);
        for (int i = q->startingRecord; !emptyCalls.contains(call) && i < q->startingRecord + q->requestedChunkSize
                                        && i < all.size();
             ++i) {
            auto* e = soap_new_ns1__WellPerforation(this);
            e->WellID = all[i].first;
            e->IntervalNumber = all[i].second;
            e->DepthTop = 10.25 * all[i].second;
            e->DepthBottom = e->DepthTop + 5;
            a.getWellPerforationFromIDsResult->WellPerforation.push_back(e);
        }
        return SOAP_OK;
    }
    int GetNumberofSWFlowRecords(const char*, const char*, _ns1__GetNumberofSWFlowRecords* q,
                                 _ns1__GetNumberofSWFlowRecordsResponse& a) override
    {
        const int call = Note("GetNumberofSWFlowRecords", q, nullptr, q->stationID, 0, 0);
        a.GetNumberofSWFlowRecordsResult = reportedCount >= 0 ? reportedCount : flows.size();
        return failingCalls.contains(call) ? SOAP_EOF : SOAP_OK;
    }
    int GetSWFlowRecordsGZip(const char*, const char*, _ns1__GetSWFlowRecordsGZip* q,
                             _ns1__GetSWFlowRecordsGZipResponse& a) override
    {
        const int call = Note("GetSWFlowRecordsGZip", q, nullptr, q->stationID, q->startingRecord, q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.GetSWFlowRecordsGZipResult = Gzip(Window(flows, q->startingRecord, q->requestedChunkSize), call);
        return SOAP_OK;
    }
    int GetNumberofSWQRecords(const char*, const char*, _ns1__GetNumberofSWQRecords* q,
                              _ns1__GetNumberofSWQRecordsResponse& a) override
    {
        const int call = Note("GetNumberofSWQRecords", q, nullptr, q->stationID, 0, 0);
        a.GetNumberofSWQRecordsResult = reportedCount >= 0 ? reportedCount : qualities.size();
        return failingCalls.contains(call) ? SOAP_EOF : SOAP_OK;
    }
    int GetSWQRecordsGZip2(const char*, const char*, _ns1__GetSWQRecordsGZip2* q,
                           _ns1__GetSWQRecordsGZip2Response& a) override
    {
        const int call = Note("GetSWQRecordsGZip2", q, nullptr, q->stationID, q->startingRecord, q->requestedChunkSize);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.GetSWQRecordsGZip2Result = Gzip(Window(qualities, q->startingRecord, q->requestedChunkSize), call);
        return SOAP_OK;
    }
    int GetNumberofSamples(const char*, const char*, _ns1__GetNumberofSamples* q,
                           _ns1__GetNumberofSamplesResponse& a) override
    {
        const int call = Note("GetNumberofSamples", q, nullptr, q->wellID, 0, 0);
        a.GetNumberofSamplesResult = reportedCount >= 0 ? reportedCount : samples.size();
        return failingCalls.contains(call) ? SOAP_EOF : SOAP_OK;
    }
    int GetNumberofSWSamples(const char*, const char*, _ns1__GetNumberofSWSamples* q,
                             _ns1__GetNumberofSWSamplesResponse& a) override
    {
        const int call = Note("GetNumberofSWSamples", q, nullptr, q->stationID, 0, 0);
        a.GetNumberofSWSamplesResult = reportedCount >= 0 ? reportedCount : samples.size();
        return failingCalls.contains(call) ? SOAP_EOF : SOAP_OK;
    }
    int GetSampleResultsForPiperDiagram2(const char*, const char*, _ns1__GetSampleResultsForPiperDiagram2* q,
                                         _ns1__GetSampleResultsForPiperDiagram2Response& a) override
    {
        const int call = Note("GetSampleResultsForPiperDiagram2", q, nullptr, q->wellID, q->startingRecord,
                              q->requestedChunkSize, q->ND_USCOREOption);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.GetSampleResultsForPiperDiagram2Result = Samples(q->startingRecord, q->requestedChunkSize, call);
        return SOAP_OK;
    }
    int GetSWSampleResultsForPiperDiagram2(const char*, const char*, _ns1__GetSWSampleResultsForPiperDiagram2* q,
                                           _ns1__GetSWSampleResultsForPiperDiagram2Response& a) override
    {
        const int call = Note("GetSWSampleResultsForPiperDiagram2", q, nullptr, q->stationID, q->startingRecord,
                              q->requestedChunkSize, q->ND_USCOREOption);
        if (failingCalls.contains(call))
            return SOAP_EOF;
        a.GetSWSampleResultsForPiperDiagram2Result = Samples(q->startingRecord, q->requestedChunkSize, call);
        return SOAP_OK;
    }

private:
    template <typename Q>
    int Note(const char* op, Q* q, const char* ids, int id, int start, int size, int nd = -1)
    {
        SiteRequest r;
        r.operation = QString::fromLatin1(op);
        r.ids = ids;
        r.id = id;
        r.start = start;
        r.size = size;
        r.ndOption = nd;
        r.userId = q->UserID;
        requests << r;
        if (onCall)
            onCall(requests.size());
        return requests.size();
    }
    static QByteArray ById(const QMap<int, QByteArray>& records, const char* ids)
    {
        QByteArray raw;
        for (const QByteArray& text : QByteArray(ids).split(','))
            raw += records.value(text.toInt());
        return raw;
    }
    static QByteArray Window(const QList<QByteArray>& records, int start, int size)
    {
        QByteArray raw;
        for (int i = start; i < start + size && i < records.size(); ++i)
            raw += records.at(i);
        return raw;
    }
    QList<QPair<int, int>> Intervals(const char* ids) const
    {
        QList<QPair<int, int>> all;
        for (const QByteArray& text : QByteArray(ids).split(','))
            for (int n = 1; n <= perforationsOfWell.value(text.toInt()); ++n)
                all << qMakePair(text.toInt(), n);
        return all;
    }
    ns1__ArrayOfSampleResultForPiperDiagram* Samples(int start, int size, int call)
    {
        auto* list = soap_new_ns1__ArrayOfSampleResultForPiperDiagram(this);
        for (int i = start; !emptyCalls.contains(call) && i < start + size && i < samples.size(); ++i) {
            auto* e = soap_new_ns1__SampleResultForPiperDiagram(this);
            *e = samples.at(i);
            list->SampleResultForPiperDiagram.push_back(e);
        }
        return list;
    }
    xsd__base64Binary* Gzip(QByteArray raw, int call)
    {
        if (emptyCalls.contains(call))
            raw.clear();
        if (cutCalls.contains(call))
            raw.chop(3);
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

} // namespace fake
