#include "service/pagedgzipfetch.h"

#include "data/xutility.h"
#include "service/dataretriever.h"
#include "service/pagedfetchloop.h"
#include "service/retrievercontext.h"

#include <QBuffer>

PagedGZipFetch::Payload PagedGZipFetch::ReadRecords(const QByteArray& payload,
                                                    const std::function<void(QDataStream& in)>& readRecord, int* read)
{
    *read = 0;
    QByteArray records;
    if (!XUtility::inflater(payload, &records))
        return Payload::NotInflated;
    QBuffer buffer(&records);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setByteOrder(QDataStream::LittleEndian);
    while (!in.atEnd()) {
        readRecord(in);
        // A record cut short is not a record: the reply is broken.
        if (in.status() != QDataStream::Ok)
            return Payload::Malformed;
        ++*read;
    }
    return Payload::Read;
}

bool PagedGZipFetch::Run(dataRetriever& r, RetrieverContext& context, int count)
{
    PagedFetchLoop loop;
    loop.chunkLimit = chunkLimit;
    loop.tries = tries;
    loop.mainBar = mainBar;
    loop.progressText = progressText;
    loop.secondaryText = secondaryText;
    loop.processEventsAfterText = processEventsAfterText;
    loop.logName = logName;
    loop.stopIsFailure = stopIsFailure;
    loop.step = [&](int start, int size, int received, int* taken) {
        QByteArray payload;
        if (!request(start, size, &payload))
            return false;
        int read = 0;
        const Payload result = ReadRecords(
            payload,
            [&](QDataStream& in) {
                readRecord(in);
                if (recordRead && in.status() == QDataStream::Ok)
                    recordRead(received + *taken + 1, r.total);
                if (in.status() == QDataStream::Ok)
                    ++*taken;
            },
            &read);
        if (result == Payload::NotInflated) {
            if (!logName.isEmpty())
                context.Log(logName + QStringLiteral("::getAllFields inflater failed: #0"));
            r.status = dataRetriever::Failed;
        } else if (result == Payload::Malformed) {
            r.status = dataRetriever::Failed;
        }
        if (replyRead)
            replyRead(received + *taken, r.total);
        return true;
    };
    return loop.Run(r, context, count);
}
