#pragma once
// What the cached series of one site (a well or a surface-water station)
// share: the cache entry in a table of their own, freshness by the site's
// last-update stamp on the service, the count request, the gzip chunks with
// progress ("Well ID ...", "Station ID ...") when more than one chunk is
// needed, and the cache written only when every counted record arrived; a
// service out of reach leaves the site with its cached entry, however old
// (done), or with nothing (failed). A subclass supplies its table, query,
// operations and records.

#include "service/dataretriever.h"
#include "service/pagedgzipfetch.h"

#include <functional>

class SeriesRetriever : public dataRetriever
{
protected:
    struct Series
    {
        bool useCache = true;
        // Raise the application's busy flag while downloading.
        bool busy = false;
        int chunkLimit = 1000;
        QString progressText;
        // The site as the progress names it, e.g. "Well ID 7: ".
        QString secondaryText;
        // See PagedGZipFetch::logName.
        QString logName;
        // A stop with records missing ends as failed (otherwise stopped); a
        // count that fails after a stop then fails as well.
        bool stopIsFailure = true;
        // One try of the count request: false when it failed.
        std::function<bool(int* count)> count;
        // One try of a records request (see PagedGZipFetch::request).
        std::function<bool(int start, int size, QByteArray* payload)> request;
        std::function<void(QDataStream& in)> readRecord;
        std::function<void()> clearRecords;
    };

    // The site's series as getAllFields fetches it.
    void FetchSeries(const Series& series);
    // The entry in table against the site's stamp that stampSql asks the
    // service for (the one freshness rule of dataRetriever).
    bool IsSeriesFresh(const QString& table, const QString& stampSql);
};
