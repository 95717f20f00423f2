#include "service/pagedlistfetch.h"

#include "service/dataretriever.h"
#include "service/retrievercontext.h"

bool PagedListFetch::Run(dataRetriever& r, RetrieverContext& context, int count)
{
    r.total = qMax(0, count);
    r.chunk = qMin(r.total, chunkLimit);
    r.status = dataRetriever::Running;
    int requestStart = r.startingRecord;
    int received = 0;
    int tries = 0;
    for (;;) {
        const int requestSize = qMin(r.total - received, r.chunk);
        ++tries;
        int taken = 0;
        const bool answered = request(requestStart, requestSize, &taken);
        if (answered && (taken > 0 || requestSize == 0)) {
            tries = 0;
            requestStart += taken;
            received += taken;
        } else if (received >= r.total) {
            break; // nothing was missing: a count of 0
        } else if (tries >= 3) {
            r.status = dataRetriever::Failed;
        } else {
            context.Wait(1000);
        }
        if (received >= r.total)
            break;
        if (r.status != dataRetriever::Running)
            return false;
    }
    if (r.status != dataRetriever::Running)
        return false;
    if (received != r.total) {
        // More records than counted: the list changed while it was read.
        // Nothing is cached, and the fetch does not claim to be complete.
        r.status = dataRetriever::Failed;
        return false;
    }
    return true;
}
