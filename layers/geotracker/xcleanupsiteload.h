#pragma once
// The load every GeoTracker and EnviroStor layer kind shares: the count of
// the sites in the box, then pages of at most 1,000 records on
// PagedGZipFetch, one try each, startingRecord moving on by every record read
// (those the kind drops included), progress on the main bar for more than one
// page with Stop offered, and the honest end: complete only when exactly as
// many records came as were counted. Each kind gives its count, its page
// request and its record reader.
//
// Library quillmere_geotracker. Errors: the outcome tells a box without
// sites from a load that could not be completed.

#include "service/dataretriever.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <functional>

class XCleanupSiteLoad : public dataRetriever
{
    Q_OBJECT
public:
    enum class Outcome {
        Loaded,  // every counted record arrived
        NoSites, // the service counted none in the box
        Failed,  // no count, or a page failed, was empty, broken or too long
        Stopped  // the user stopped it
    };

    // The count: false when it could not be told.
    std::function<bool(RetrieverContext& context, int* count)> count;
    // A count that is the one value the SQL text answers (an unanswered or
    // unreadable one is no count, never a count of none).
    static std::function<bool(RetrieverContext& context, int* count)> CountBySql(const QString& sql);
    // One try of a page: false when the call failed or brought no payload.
    std::function<bool(RetrieverContext& context, int startingRecord, int requestedChunkSize, QByteArray* payload)>
        page;
    // Reads one record and keeps it or not; a record the stream could not
    // give whole must not be kept.
    std::function<void(QDataStream& in)> readRecord;
    // EnviroStor asks for one page even when it counted no site.
    bool askWhenNoneCounted = false;
    bool showProgress = true;
    QString progressText;
    // The class name of the run-time log lines.
    QString logName;

    Outcome outcome = Outcome::Failed;
    int counted = 0;

protected:
    void Fetch() override;
    bool EmitsActionEnds() const override { return false; }
};
