#include "service/idbatches.h"

#include "service/dataretriever.h"
#include "service/pagedgzipfetch.h"
#include "service/retrievercontext.h"

QList<int> IdBatches::Integers(const QStringList& ids)
{
    QList<int> integers;
    integers.reserve(ids.size());
    for (const QString& text : ids) {
        bool ok = false;
        const int id = text.simplified().toInt(&ok, 10);
        if (ok)
            integers << id;
    }
    return integers;
}

QList<QByteArray> IdBatches::Join(const QList<int>& ids, int batchSize)
{
    QList<QByteArray> batches;
    for (int first = 0; first < ids.size(); first += batchSize) {
        QByteArray joined;
        const int end = qMin(ids.size(), first + batchSize);
        for (int i = first; i < end; ++i) {
            if (i > first)
                joined += ',';
            joined += QByteArray::number(ids.at(i));
        }
        batches << joined;
    }
    return batches;
}

void IdBatches::Run(dataRetriever& r, const QStringList& ids, int batchSize,
                    const std::function<bool(const QByteArray& joined, int n)>& batch)
{
    const QList<int> integers = Integers(ids);
    if (integers.isEmpty()) {
        r.status = dataRetriever::Failed;
        return;
    }
    const QList<QByteArray> batches = Join(integers, batchSize);
    for (int b = 0; b < batches.size(); ++b) {
        const int n = qMin(batchSize, integers.size() - b * batchSize);
        r.total = n;
        r.chunk = n;
        r.status = dataRetriever::Running;
        const bool ok = batch(batches.at(b), n);
        if (r.status == dataRetriever::Stopped)
            return;
        if (!ok || r.status == dataRetriever::Failed) {
            r.status = dataRetriever::Failed;
            return;
        }
    }
    if (r.status == dataRetriever::Running)
        r.status = dataRetriever::Done;
}

bool IdBatches::WithTries(dataRetriever& r, RetrieverContext& context, int tries,
                          const std::function<bool()>& call)
{
    for (int t = 1; t <= tries; ++t) {
        if (call())
            return true;
        if (t < tries) {
            context.Wait(1000);
            if (r.status == dataRetriever::Stopped)
                return false;
        }
    }
    return false;
}

void IdBatches::RunGZip(dataRetriever& r, RetrieverContext& context, const QStringList& ids, int batchSize,
                        const std::function<bool(const QByteArray& joined, QByteArray* payload)>& request,
                        const std::function<void(QDataStream& in)>& readRecord)
{
    Run(r, ids, batchSize, [&](const QByteArray& joined, int) {
        QByteArray payload;
        if (!WithTries(r, context, 3, [&] { return request(joined, &payload); }))
            return false;
        int read = 0;
        return PagedGZipFetch::ReadRecords(payload, readRecord, &read) == PagedGZipFetch::Payload::Read;
    });
}
