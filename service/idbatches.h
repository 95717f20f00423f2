#pragma once
// The fetch by id list that the site retrievers share: the consumer's id
// texts are sent in batches joined with "," (no comma after a batch's last
// id), one request per batch with total and chunk set to the batch's size; a
// failed batch ends the whole fetch, a stop ends it between batches, and
// after the last batch a running fetch is done. An empty list fails at once.
//
// Only decimal integers travel: an id text that is not one (blanks around it
// aside) names no record and is left out before the batches are formed, so
// nothing but digits, signs and commas ever reaches the service's SQL.

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QStringList>

#include <functional>

class dataRetriever;
class RetrieverContext;

class IdBatches
{
public:
    IdBatches() = delete;

    // The 32-bit integers among the id texts, in order.
    static QList<int> Integers(const QStringList& ids);
    // The ids in batches of at most batchSize, each joined with ",".
    static QList<QByteArray> Join(const QList<int>& ids, int batchSize);

    // Runs batch(joined, n) for each batch. A batch returns false when it
    // failed; it may also leave the status failed or stopped itself.
    static void Run(dataRetriever& retriever, const QStringList& ids, int batchSize,
                    const std::function<bool(const QByteArray& joined, int n)>& batch);

    // Batches answered by one gzip payload of little-endian records each:
    // request makes one try (false when it failed or brought no payload), up
    // to three tries per batch; readRecord reads one record. A payload that
    // does not inflate or is malformed fails the fetch.
    static void RunGZip(dataRetriever& retriever, RetrieverContext& context, const QStringList& ids, int batchSize,
                        const std::function<bool(const QByteArray& joined, QByteArray* payload)>& request,
                        const std::function<void(QDataStream& in)>& readRecord);

    // One request with up to `tries` tries and a pause after each failed one
    // but the last; a stop during a pause ends the tries. True when a try
    // succeeded.
    static bool WithTries(dataRetriever& retriever, RetrieverContext& context, int tries,
                          const std::function<bool()>& call);
};
