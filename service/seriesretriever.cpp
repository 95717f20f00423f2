#include "service/seriesretriever.h"

#include "data/xserviceoutage.h"

void SeriesRetriever::FetchSeries(const Series& series)
{
    series.clearRecords();
    if (series.useCache && isUpToDate()) {
        status = Done;
        return;
    }
    // A stale entry may have been loaded while its freshness was judged.
    series.clearRecords();

    RetrieverContext& context = Context();
    int count = 0;
    if (!context.client || !CountWithTries(series.count, &count)) {
        if (series.stopIsFailure || status != Stopped)
            status = Failed;
        if (status == Failed && series.useCache && XServiceOutage::LastCallUnreachable()) {
            // The service is out of reach: what this computer stored is
            // shown, however old, rather than nothing.
            series.clearRecords();
            if (loadFromCache() != ReferenceTime())
                status = Done;
            else
                series.clearRecords();
        }
        return;
    }

    PagedGZipFetch fetch;
    fetch.chunkLimit = series.chunkLimit;
    fetch.stopIsFailure = series.stopIsFailure;
    fetch.progressText = series.progressText;
    fetch.secondaryText = series.secondaryText;
    fetch.logName = series.logName;
    fetch.request = series.request;
    fetch.readRecord = series.readRecord;
    if (series.busy)
        context.SetBusy(true);
    if (fetch.Run(*this, context, count)) {
        saveToCache();
        status = Done;
    }
    if (series.busy)
        context.SetBusy(false);
}

bool SeriesRetriever::IsSeriesFresh(const QString& table, const QString& stampSql)
{
    QString stamp;
    if (!QueryServiceStamp(stampSql, &stamp))
        return false;
    return IsCacheEntryFresh(table, stamp);
}
