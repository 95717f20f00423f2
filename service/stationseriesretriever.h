#pragma once
// What the cached series of one surface-water station share: the cache entry
// in a table of their own, freshness by the station's last-update time on the
// server, the count request, the gzip chunks with progress ("Station ID ...")
// when more than one chunk is needed, and the cache written only when every
// counted record arrived. A subclass supplies its table, query, operations
// and records.

#include "service/dataretriever.h"
#include "service/pagedgzipfetch.h"

#include <functional>

class StationSeriesRetriever : public dataRetriever
{
public:
    static constexpr int ChunkSize = 1000;

protected:
    struct Series
    {
        bool useCache = true;
        // Raise the application's busy flag while downloading.
        bool busy = false;
        QString progressText;
        // One try of the count request: false when it failed.
        std::function<bool(int* count)> count;
        // One try of a records request (see PagedGZipFetch::request).
        std::function<bool(int start, int size, QByteArray* payload)> request;
        std::function<void(QDataStream& in)> readRecord;
        std::function<void()> clearRecords;
    };

    // The station's series as getAllFields fetches it.
    void FetchSeries(int stationId, const Series& series);
    bool IsSeriesFresh(const QString& table, const QString& serverTimeSql);
};
