#pragma once
// The records loop of the retrievers whose replies are lists of elements
// (project tables and project lists): chunks of at most `chunkLimit` records
// from startingRecord, three tries per chunk with a pause between them, the
// try counter starting again after every chunk that brings records. A reply
// that brings nothing while records are missing counts as a failed try, so
// the loop always ends. A count of 0 still sends one request for 0 records.

#include <functional>

class dataRetriever;
class RetrieverContext;

class PagedListFetch
{
public:
    // One try of one chunk: false when the call failed or the reply holds no
    // list; otherwise *taken is the number of records it added.
    std::function<bool(int startingRecord, int requestedChunkSize, int* taken)> request;
    int chunkLimit = 1000;

    // Runs the loop on the retriever's total, chunk, startingRecord and
    // status. True when exactly the counted records arrived and the status is
    // still running (the caller then caches and sets done); otherwise the
    // status is final: failed (three failed tries, or more records than
    // counted) or stopped.
    bool Run(dataRetriever& retriever, RetrieverContext& context, int count);
};
