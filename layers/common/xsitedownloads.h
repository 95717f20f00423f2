#pragma once
// The per-site downloaded records of a collection: one retriever per site and
// kind, fetched once while the collection lives and held by shared pointer,
// so a viewer that keeps the pointer it got keeps its records when the
// collection drops its own reference (a reload, a bulk download). And the
// bulk download that walks the selected sites with progress, which the user
// can stop between two sites. A download is one action against the service
// (XServiceAction): when the service does not answer, it costs one short wait
// and one message, whatever the number of sites.

#include "service/dataretriever.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

// A collection's retrievers of one kind, by site id.
template <typename Retriever>
using XSiteCache = QHash<QString, QSharedPointer<Retriever>>;

class XSiteDownloads
{
public:
    // Drops the collection's reference to every retriever of the site: a
    // viewer that still holds one keeps it.
    template <typename Retriever>
    static void Drop(XSiteCache<Retriever>& cache, const QString& siteId)
    {
        while (cache.contains(siteId))
            cache.remove(siteId);
    }

    // The cached retriever of a site, or a new one run (and kept when keep
    // is set); reload drops the cached one first. A failed fetch is kept like
    // a good one (its status tells the caller); one cut short by a stop, or
    // one that failed on a service out of reach, is not, so the next request
    // fetches the site again.
    template <typename Retriever>
    QSharedPointer<Retriever> Fetch(XSiteCache<Retriever>& cache, const QString& siteId, bool reload, bool keep,
                                    const std::function<Retriever*()>& make)
    {
        if (reload)
            Drop(cache, siteId);
        else if (cache.contains(siteId))
            return cache.value(siteId);
        QSharedPointer<Retriever> retriever(make());
        retriever->id = -1;
        if (Run(retriever.data()) && keep && !NoteMissed(retriever.data(), siteId))
            cache.insert(siteId, retriever);
        return retriever;
    }

    // Runs a retriever with the wait cursor shown; a stop asked for meanwhile
    // reaches it. False when the fetch was cut short by a stop.
    bool Run(dataRetriever* retriever);
    // A site whose fetch failed on a service out of reach is named to the
    // user at the end of the action (XServiceOutage::Missed); true for one.
    static bool NoteMissed(const dataRetriever* retriever, const QString& siteId);

    // The bulk download: for each key (copied: the events processed while
    // fetching may change the collection), siteOf gives the site id to fetch,
    // or an empty text to pass it by; getter fetches it. Progress runs to
    // expected under the text. A second download started from the events
    // this one processes does nothing.
    void Download(const QString& text, int expected, const QStringList& keys,
                  const std::function<QString(const QString& key)>& siteOf,
                  const std::function<void(const QString& siteId)>& getter);
    // Ends the running bulk download after the current site (whose fetch is
    // stopped too). Safe to call from the events a download processes.
    void Stop();
    bool Running() const { return m_downloading; }

private:
    bool m_downloading = false;
    bool m_stopRequested = false;
    dataRetriever* m_running = nullptr;
};
