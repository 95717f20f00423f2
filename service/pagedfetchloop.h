#pragma once
// The records loop every counted retriever shares: chunks of at most
// chunkLimit records asked for from the records received so far, a number of
// tries per chunk with a pause between them, the nested progress bar while
// more than one chunk is needed, and the honest end: a reply that adds no
// record while some are missing ends the loop as failed, a stop ends it after
// the current chunk. The retriever supplies one try of one chunk.

#include <QString>
#include <QVector>

#include <functional>

class dataRetriever;
class RetrieverContext;

class PagedFetchLoop
{
public:
    // One try of `size` records from `start`; `received` were taken before.
    // False: the try failed (no answer, or an answer without a result).
    // True: *taken records of the reply were received; the step sets the
    // retriever's status to failed when the reply itself is broken.
    std::function<bool(int start, int size, int received, int* taken)> step;

    int chunkLimit = 1000;
    int tries = 3;
    // Progress for more than one chunk; off where the fetch shows none.
    bool showProgress = true;
    // The chunks counted on the main bar (the nested bar hidden) rather
    // than on the nested bar under the main text.
    bool mainBar = false;
    QString progressText;
    QString secondaryText;
    // Process pending events after setting the secondary text.
    bool processEventsAfterText = false;
    // Class name for run-time log lines; empty: failures are not logged.
    QString logName;
    // A stop with records missing ends as failed (the time series of wells
    // report it so); otherwise the fetch reports stopped.
    bool stopIsFailure = false;

    // Sets total and chunk from count and runs the loop on the retriever's
    // startingRecord and status. True when every counted record arrived and
    // status is still running (the caller then caches and sets done);
    // otherwise status is final: failed or stopped.
    bool Run(dataRetriever& retriever, RetrieverContext& context, int count);

    // The step of a list reply whose items are all there: page makes one try
    // into *items; take keeps each item, and each counts as received.
    template <typename Item>
    static std::function<bool(int, int, int, int*)> Items(
        const std::function<bool(int start, int size, QVector<Item>* items)>& page,
        const std::function<void(const Item& item)>& take)
    {
        return [page, take](int start, int size, int /*received*/, int* taken) {
            QVector<Item> items;
            if (!page(start, size, &items))
                return false;
            for (const Item& item : items) {
                take(item);
                ++*taken;
            }
            return true;
        };
    }
};
