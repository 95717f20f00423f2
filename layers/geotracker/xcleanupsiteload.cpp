/*
 * Loads a cleanup layer in two steps, first the count and then the pages, and leaves the result in
 * status and outcome. The kind must set count, page and readRecord beforehand; if one is empty,
 * the load ends as Failed without a request.
 */
#include "layers/geotracker/xcleanupsiteload.h"

#include "service/pagedgzipfetch.h"
#include "service/retrieverprogress.h"

namespace {
const int kPageLimit = 1000;
} // namespace

std::function<bool(RetrieverContext& context, int* count)> XCleanupSiteLoad::CountBySql(const QString& sql)
{
    return [sql](RetrieverContext& context, int* count) {
        QString text;
        if (!context.QueryValue(sql, &text))
            return false;
        bool ok = false;
        *count = text.trimmed().toInt(&ok, 10);
        // toInt gives 0 for unreadable text, and only ok tells that from a real count of 0.
        return ok;
    };
}

void XCleanupSiteLoad::Fetch()
{
    RetrieverContext& context = Context();
    status = Running;
    // Set up front, so the early return below need only change status.
    outcome = Outcome::Failed;
    counted = 0;
    int n = 0;
    if (!count || !page || !readRecord || !count(context, &n)) {
        status = Failed;
        return;
    }
    counted = n;
    if (n <= 0) {
        if (askWhenNoneCounted) {
            QByteArray ignored;
            page(context, 0, n, &ignored);
        }
        outcome = Outcome::NoSites;
        status = Done;
        return;
    }

    RetrieverProgress* progress = showProgress ? context.progress : nullptr;
    // Written back to the context, so with showProgress off the page fetch sees no progress
    // either.
    context.progress = progress;
    // Rounds up: 1000 sites give 1 page, 1001 give (1001 + 999) / 1000 = 2.
    const int pages = (n + kPageLimit - 1) / kPageLimit;
    const bool offerStop = progress && pages > 1;
    if (offerStop)
        progress->OfferStop([this] { stop(); });

    PagedGZipFetch fetch;
    fetch.chunkLimit = kPageLimit;
    // The page is not asked for again: a failure ends the load.
    fetch.tries = 1;
    fetch.mainBar = true;
    fetch.progressText = progressText;
    fetch.logName = logName;
    fetch.stopIsFailure = false;
    fetch.request = [&](int start, int size, QByteArray* payload) { return page(context, start, size, payload); };
    fetch.readRecord = readRecord;
    const bool complete = fetch.Run(*this, context, n);

    // The offered callback captures this object, so it is withdrawn once the pages are done.
    if (offerStop)
        progress->OfferStop({});
    if (complete) {
        outcome = Outcome::Loaded;
        status = Done;
    } else {
        outcome = status == Stopped ? Outcome::Stopped : Outcome::Failed;
    }
}
