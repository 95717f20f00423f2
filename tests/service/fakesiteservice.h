/*
 * Answers the client's site operations from containers a test fills, and spoils chosen answers by
 * call number. Each override first goes through Note, which logs the request, runs the test's hook
 * and returns the call's number; that number is looked up in the fault sets before the answer is
 * built. Payload operations join stored records and compress them in Gzip, list operations build
 * their elements, and count operations go through Counted. All share one numbering, so a count
 * call made first is call 1 and the first chunk after it is call 2.
 */
#pragma once
// A data-service client whose site operations answer from memory, as the
// service would: records of the ids asked for, counts, chunks from
// startingRecord. It records every request and fails, empties, breaks or cuts
// short the calls a test names, so the by-id and counted retrievers can be
// checked without a network.

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace fake {

// Fields an operation does not have keep neutral values: ids is empty when a single id is passed,
// id is 0 when a list is, start and size are 0 for counts, and ndOption is -1 outside the two
// Piper operations.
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

// The byte order is set before write runs because QDataStream starts out big-endian, which would
// reverse the bytes of the numbers in a record.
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
        // Eleven doubles of 8 bytes and six 32-bit integers make 112 bytes ahead of the columns.
        // Longitude goes out before latitude, although the parameters come the other way round.
        out << 612345.0 << 4275000.0 << longitude << latitude << 40.0 << 120.0 << 150.0 << 61.5 << 60.0 << 30.0
            << -10.0;
        out << qint32(year) << qint32(7) << qint32(4) << qint32(13) << qint32(30) << qint32(15);
        // Only a null array selects the default text; an empty but non-null one is written as it
        // is. The id appears in the default text alone, so a caller with its own columns must put
        // the id into them.
        out << (columns.isNull() ? "Well " + QByteArray::number(id) + "\tOwner\t" + QByteArray::number(id)
                                       + "\t9\t1\t1\t2\t3\t4\t5\t6\t7\t8\t85\t93\t103\t0\t0\t2\t-250.5"
                                 : columns);
    });
}

inline QByteArray StationPayload(int id, const QByteArray& columns, double latitude = 38.5)
{
    return LittleEndian([&](QDataStream& out) {
        // Five 32-bit integers and three doubles, 44 bytes in all, precede the columns. No default
        // text is made here, so null columns go out as QDataStream's null marker, the length
        // 0xFFFFFFFF.
        out << qint32(id) << qint32(id + 1000) << qint32(86) << qint32(1) << qint32(7) << latitude << -121.75 << 18.0
            << columns;
    });
}

class SiteService : public DataServiceClient
{
public:
    SiteService() : DataServiceClient(QByteArray("http://127.0.0.1:9/unused")) {}

    // By-id records: id -> encoded payload record; ids without one are unknown.
    QMap<int, QByteArray> wells, weather;
    QSet<int> stations;
    // Counted records.
    int efficiencyTests = 0;
    // Well id to number of intervals; a well without an entry has none.
    QMap<int, int> perforationsOfWell;
    QList<QByteArray> flows, qualities;
    QList<PiperSample> samples;
    // Counts the service reports; -1: the number held.
    int reportedCount = -1;
    // Calls (numbered from 1) that fail, bring nothing, are not gzip, are
    // cut short, or carry a null element first.
    QSet<int> failingCalls, emptyCalls, brokenCalls, cutCalls, nullCalls;
    // Called at the start of every call (a test may stop a retriever there).
    std::function<void(int call)> onCall;
    // Its size is the number of the latest call, so clearing it restarts the numbering the fault
    // sets refer to.
    QList<SiteRequest> requests;

    // The name must match exactly, including the case of its first letter, which differs between
    // operations; a misspelled name gives an empty list, not an error.
    QList<SiteRequest> Of(const QString& operation) const
    {
        QList<SiteRequest> list;
        for (const SiteRequest& r : requests)
            if (r.operation == operation)
                list << r;
        return list;
    }

    using Outcome = DataServiceClient::Outcome;

    // A failing call has lost its reply, as a broken connection would: the
    // service is out of reach for it, as the real client notes.
    static Outcome Lost()
    {
        // Calls that end here return before writing to their output argument, so the caller's
        // payload, list or count keeps its earlier content.
        XServiceOutage::Note();
        return Outcome::Failed;
    }

    Outcome GetWellsFromIDsGZip(const DataServiceAccount& account, const QByteArray& ids, int start, int size,
                                QByteArray* payload) override
    {
        // start and size are logged but do not limit a by-id answer: the records of all the ids
        // passed come back.
        const int call = Note("GetWellsFromIDsGZip", account, ids, 0, start, size);
        if (failingCalls.contains(call))
            return Lost();
        *payload = Gzip(ById(wells, ids), call);
        return Outcome::Ok;
    }
    Outcome getWeatherStationsFromIDsGZip(const DataServiceAccount& account, const QByteArray& ids, int start,
                                          int size, QByteArray* payload) override
    {
        const int call = Note("getWeatherStationsFromIDsGZip", account, ids, 0, start, size);
        if (failingCalls.contains(call))
            return Lost();
        *payload = Gzip(ById(weather, ids), call);
        return Outcome::Ok;
    }
    Outcome getStationsFromIDs(const DataServiceAccount& account, const QByteArray& ids, int start, int size,
                               QVector<Station>* list) override
    {
        const int call = Note("getStationsFromIDs", account, ids, 0, start, size);
        if (failingCalls.contains(call))
            return Lost();
        list->clear();
        // The null element is added in front of the real ones and replaces none, so the list grows
        // by one.
        if (nullCalls.contains(call))
            list->append(Station());
        for (const QByteArray& text : ids.split(',')) {
            const int id = text.toInt();
            // An unknown id leaves no gap, so positions in the list need not match positions in
            // ids; SWStationID tells which station an element is.
            if (!stations.contains(id))
                continue;
            Station e;
            e.present = true;
            e.SWStationID = id;
            e.CoordindateSystemID = 1;
            e.Name = QStringLiteral("Station ") + QString::number(id);
            // Station 99 gets a longitude beyond 180 degrees, so a test can send an impossible
            // position by adding that id to stations.
            e.longitude = id == 99 ? 500.0 : -121.5;
            e.latitude = 38.7;
            e.XCoord = 620000;
            e.YCoord = 4285000;
            e.XYMethodID = 2.9;
            e.CountyID = 3;
            list->append(e);
        }
        return Outcome::Ok;
    }
    Outcome GetNumberofWellEfficiencyRecords(const DataServiceAccount& account, int wellID, int* count) override
    {
        const int call = Note("GetNumberofWellEfficiencyRecords", account, QByteArray(), wellID, 0, 0);
        return Counted(call, efficiencyTests, count);
    }
    Outcome GetWellEfficiencyRecords(const DataServiceAccount& account, int wellID, int start, int size,
                                     QVector<WellEfficiency>* list) override
    {
        const int call = Note("GetWellEfficiencyRecords", account, QByteArray(), wellID, start, size);
        if (failingCalls.contains(call))
            return Lost();
        list->clear();
        if (nullCalls.contains(call))
            list->append(WellEfficiency());
        // start counts from 0. With efficiencyTests 5, start 3 and size 4, i runs over 3 and 4 and
        // gives ids 103 and 104. An entry in emptyCalls stops the loop before its first pass, yet
        // the call still succeeds.
        for (int i = start; !emptyCalls.contains(call) && i < start + size && i < efficiencyTests; ++i) {
            WellEfficiency e;
            e.present = true;
            e.WellID = 999; // the retriever's own well id counts
            e.WellEfficiencyID = 100 + i;
            e.TestDate = 3.0e12 + i;
            e.PumpingRate = 500 + i;
            e.OverallEfficiency = 55.5f;
            e.IsDubious = i % 2;
            e.Comments = QStringLiteral("test");
            list->append(e);
        }
        return Outcome::Ok;
    }
    Outcome GetNumberofWellPerforations(const DataServiceAccount& account, const QByteArray& ids, int* count) override
    {
        const int call = Note("GetNumberofWellPerforations", account, ids, 0, 0, 0);
        // Counts the same Intervals list that the chunks are cut from, so both agree unless
        // reportedCount overrides the number.
        return Counted(call, int(Intervals(ids).size()), count);
    }
    Outcome getWellPerforationFromIDs(const DataServiceAccount& account, const QByteArray& ids, int start, int size,
                                      QVector<WellPerforation>* list) override
    {
        const int call = Note("getWellPerforationFromIDs", account, ids, 0, start, size);
        if (failingCalls.contains(call))
            return Lost();
        list->clear();
        if (nullCalls.contains(call))
            list->append(WellPerforation());
        const QList<QPair<int, int>> all = Intervals(ids);
        for (int i = start; !emptyCalls.contains(call) && i < start + size && i < all.size(); ++i) {
            WellPerforation e;
            e.present = true;
            e.WellID = all[i].first;
            e.IntervalNumber = all[i].second;
            // Interval 2 runs from 20.5 to 25.5, and the next starts at 30.75, so intervals of one
            // well never overlap.
            e.DepthTop = 10.25 * all[i].second;
            e.DepthBottom = e.DepthTop + 5;
            list->append(e);
        }
        return Outcome::Ok;
    }
    Outcome GetNumberofSWFlowRecords(const DataServiceAccount& account, int stationID, int* count) override
    {
        const int call = Note("GetNumberofSWFlowRecords", account, QByteArray(), stationID, 0, 0);
        // The stored flows belong to no particular station: any stationID gets the same records
        // and is only logged.
        return Counted(call, flows.size(), count);
    }
    Outcome GetSWFlowRecordsGZip(const DataServiceAccount& account, int stationID, int start, int size,
                                 QByteArray* payload) override
    {
        const int call = Note("GetSWFlowRecordsGZip", account, QByteArray(), stationID, start, size);
        if (failingCalls.contains(call))
            return Lost();
        *payload = Gzip(Window(flows, start, size), call);
        return Outcome::Ok;
    }
    Outcome GetNumberofSWQRecords(const DataServiceAccount& account, int stationID, int, int* count) override
    {
        const int call = Note("GetNumberofSWQRecords", account, QByteArray(), stationID, 0, 0);
        return Counted(call, qualities.size(), count);
    }
    Outcome GetSWQRecordsGZip2(const DataServiceAccount& account, int stationID, int, int start, int size,
                               QByteArray* payload) override
    {
        const int call = Note("GetSWQRecordsGZip2", account, QByteArray(), stationID, start, size);
        if (failingCalls.contains(call))
            return Lost();
        *payload = Gzip(Window(qualities, start, size), call);
        return Outcome::Ok;
    }
    Outcome GetNumberofSamples(const DataServiceAccount& account, int wellID, int* count) override
    {
        const int call = Note("GetNumberofSamples", account, QByteArray(), wellID, 0, 0);
        return Counted(call, samples.size(), count);
    }
    Outcome GetNumberofSWSamples(const DataServiceAccount& account, int stationID, int* count) override
    {
        const int call = Note("GetNumberofSWSamples", account, QByteArray(), stationID, 0, 0);
        return Counted(call, samples.size(), count);
    }
    Outcome GetSampleResultsForPiperDiagram2(const DataServiceAccount& account, int wellID, int ndOption, int,
                                             int start, int size, QVector<PiperSample>* list) override
    {
        const int call = Note("GetSampleResultsForPiperDiagram2", account, QByteArray(), wellID, start, size, ndOption);
        if (failingCalls.contains(call))
            return Lost();
        *list = Samples(start, size, call);
        return Outcome::Ok;
    }
    // ndOption comes one place later here than in the well operation. Its neighbours are plain
    // ints, so a swapped call still compiles; the logged ndOption shows which value arrived.
    Outcome GetSWSampleResultsForPiperDiagram2(const DataServiceAccount& account, int stationID, int, int ndOption,
                                               int start, int size, QVector<PiperSample>* list) override
    {
        const int call =
            Note("GetSWSampleResultsForPiperDiagram2", account, QByteArray(), stationID, start, size, ndOption);
        if (failingCalls.contains(call))
            return Lost();
        *list = Samples(start, size, call);
        return Outcome::Ok;
    }

private:
    int Note(const char* op, const DataServiceAccount& account, const QByteArray& ids, int id, int start, int size,
             int nd = -1)
    {
        SiteRequest r;
        r.operation = QString::fromLatin1(op);
        r.ids = ids;
        r.id = id;
        r.start = start;
        r.size = size;
        r.ndOption = nd;
        r.userId = account.userID;
        requests << r;
        // The request is logged before the hook runs and the fault sets are read after it, so the
        // hook finds its own request last in the list and can still spoil the current call.
        if (onCall)
            onCall(requests.size());
        // The size is read after the hook, so a hook that makes requests or clears the list
        // changes the number this call goes by.
        return requests.size();
    }
    // A count reply: the reported count when one is set, else the number held.
    Outcome Counted(int call, int held, int* count) const
    {
        // A reportedCount of 0 is a real report and lets the service claim no records while
        // holding some; only a negative one falls back to held.
        if (failingCalls.contains(call))
            return Lost();
        *count = reportedCount >= 0 ? reportedCount : held;
        return Outcome::Ok;
    }
    static QByteArray ById(const QMap<int, QByteArray>& records, const QByteArray& ids)
    {
        QByteArray raw;
        // An unknown id adds nothing and a repeated one adds its record again. Text that is no
        // number, such as the one empty piece split makes of an empty list, counts as id 0.
        for (const QByteArray& text : ids.split(','))
            raw += records.value(text.toInt());
        return raw;
    }
    static QByteArray Window(const QList<QByteArray>& records, int start, int size)
    {
        QByteArray raw;
        // Start 2 and size 2 give the records at 2 and 3; a start past the end gives an empty
        // array. A negative start would break the index rule of at().
        for (int i = start; i < start + size && i < records.size(); ++i)
            raw += records.at(i);
        return raw;
    }
    QList<QPair<int, int>> Intervals(const QByteArray& ids) const
    {
        QList<QPair<int, int>> all;
        // With 2 intervals for well 7 and 1 for well 9, the ids "7,8,9" give (7,1), (7,2), (9,1).
        // Chunks are windows on this joined list, so one may begin in the middle of a well.
        for (const QByteArray& text : ids.split(','))
            for (int n = 1; n <= perforationsOfWell.value(text.toInt()); ++n)
                all << qMakePair(text.toInt(), n);
        return all;
    }
    QVector<PiperSample> Samples(int start, int size, int call) const
    {
        QVector<PiperSample> list;
        for (int i = start; !emptyCalls.contains(call) && i < start + size && i < samples.size(); ++i) {
            // present is set on a copy, so a test need not set it in samples and the stored
            // entries stay as they were.
            PiperSample e = samples.at(i);
            e.present = true;
            list.append(e);
        }
        return list;
    }
    QByteArray Gzip(QByteArray raw, int call) const
    {
        if (emptyCalls.contains(call))
            raw.clear();
        // The bytes go before compression, so the reply is still a whole gzip stream whose last
        // record ends early. A broken call replaces the reply whatever was done to raw.
        if (cutCalls.contains(call))
            raw.chop(3);
        QByteArray gz(1024, '\0');
        if (brokenCalls.contains(call))
            gz = "not a gzip stream";
        else
            XUtility::deflater(raw, &gz);
        return gz;
    }
};

} // namespace fake
