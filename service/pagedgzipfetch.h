#pragma once
// The records loop (PagedFetchLoop) of the gzip series: each reply a gzip
// payload of little-endian records read to its end. The retriever supplies
// the request and the record reader.

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <functional>

class dataRetriever;
class RetrieverContext;

class PagedGZipFetch
{
public:
    // Sends one records request (startingRecord, requestedChunkSize). Returns
    // false when the try failed (client error or no payload); otherwise
    // *payload holds the compressed reply.
    std::function<bool(int startingRecord, int requestedChunkSize, QByteArray* payload)> request;
    // Reads one record from the stream and keeps it or not.
    std::function<void(QDataStream& in)> readRecord;
    // Called after every record read (kept or not), with received and total.
    std::function<void(int received, int total)> recordRead;
    // Called after the records of each reply.
    std::function<void(int received, int total)> replyRead;

    int chunkLimit = 1000;
    // Tries of one chunk (see PagedFetchLoop).
    int tries = 3;
    // The chunks counted on the main bar (see PagedFetchLoop).
    bool mainBar = false;
    QString progressText;
    QString secondaryText;
    // Process pending events after setting the secondary text.
    bool processEventsAfterText = false;
    // Class name for run-time log lines; empty: failures are not logged.
    QString logName;
    // The time series of wells report a stop with records missing as failed.
    bool stopIsFailure = true;

    // Runs steps "total and chunk" to the end of the loop on the retriever's
    // total, chunk, startingRecord and status. True when every counted record
    // arrived and status is still running (the caller then caches and sets
    // done); otherwise status is final (failed or stopped).
    bool Run(dataRetriever& retriever, RetrieverContext& context, int count);

    enum class Payload { Read, NotInflated, Malformed };
    // Inflates a payload and reads its little-endian records to the end,
    // counting them in *read. A record cut short, or a length running past
    // the end, makes the payload malformed; the records before it were read.
    static Payload ReadRecords(const QByteArray& payload, const std::function<void(QDataStream& in)>& readRecord,
                               int* read);
};
