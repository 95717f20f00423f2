// The per-well retrievers of a well collection and the bulk downloads that
// fill them for every selected well.
#include "layers/wells/zstationdata.h"

#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/dbwellefficiencydata.h"
#include "service/dbwellperforationdata.h"
#include "service/retrievercontext.h"
#include "data/xutility.h"

// Hands out shared retrievers per well and kind: each getter passes m_downloads its cache, the
// reload flag and a lambda that builds the retriever. The level, production and efficiency
// downloads call these same getters for every selected well, so their results stay in the caches
// for later use. Water quality works differently: its download clears the cache, asks the service
// for update stamps in batches, and releases each retriever or hands it to the caller.
// Perforations bypass m_downloads and run their own retriever directly.
QSharedPointer<DBGWLElevationData> ZStationData::GetGWLElevationData(const QString& wellId, bool reload)
{
    // A blank id gives a null pointer; toInt would otherwise turn it into well 0.
    if (wellId.simplified().isEmpty())
        return {};
    return m_downloads.Fetch<DBGWLElevationData>(levelCache, wellId, reload, true, [&] {
        return new DBGWLElevationData(wellId.toInt(), GetWellLengthUnitId(wellId));
    });
}

QSharedPointer<DBGWProductionData> ZStationData::GetGWProductionData(const QString& wellId, bool reload)
{
    if (wellId.simplified().isEmpty())
        return {};
    // The last flag keeps the retriever in productionCache after a reload too, whereas
    // FetchGWQData passes !reload there.
    return m_downloads.Fetch<DBGWProductionData>(productionCache, wellId, reload, true, [&] {
        return new DBGWProductionData(wellId.toInt(), GetWellVolumeUnitId(wellId));
    });
}

QSharedPointer<DBGWQData> ZStationData::GetGWQData(const QString& wellId, const QString& analyteId, bool reload)
{
    return FetchGWQData(wellId, analyteId, reload, QString());
}

QSharedPointer<DBGWQData> ZStationData::FetchGWQData(const QString& wellId, const QString& analyteId, bool reload,
                                                     const QString& serverStamp)
{
    // The cached retriever is returned whatever analyte is asked for, because the key is the well
    // alone; reload is the way past it.
    if (!reload && qualityCache.contains(wellId))
        return qualityCache.value(wellId);
    // Reached with reload or with no cached entry. Without an analyte there is nothing to fetch,
    // so the well's entry is dropped and the caller gets a null pointer.
    if (analyteId.isEmpty()) {
        XSiteDownloads::Drop(qualityCache, wellId);
        return {};
    }
    // With reload the retriever is the caller's alone.
    return m_downloads.Fetch<DBGWQData>(qualityCache, wellId, reload, !reload, [&] {
        auto* retriever = new DBGWQData(wellId.toInt(), analyteId.toInt(), GetWellLengthUnitId(wellId));
        // Empty when the call came through GetGWQData, which has no stamp to offer; the bulk
        // download passes the one it asked for beforehand.
        retriever->serverStamp = serverStamp;
        return retriever;
    });
}

QSharedPointer<DBWellEfficiencyData> ZStationData::GetWellEfficiencyData(const QString& wellId)
{
    return m_downloads.Fetch<DBWellEfficiencyData>(efficiencyCache, wellId, false, true,
                                                   [&] { return new DBWellEfficiencyData(wellId.toInt()); });
}

void ZStationData::CacheWellPerforations(const QString& wellId)
{
    // An empty list counts as an entry, so a well found to have no perforations is not asked for
    // again.
    if (perforationMap.contains(wellId))
        return;
    DBWellPerforationData retriever;
    retriever.id = -1;
    retriever.wellIDs = QStringList{wellId};
    retriever.run();
    // A failed fetch leaves no entry, so the next call tries again.
    if (retriever.status == dataRetriever::Done)
        perforationMap.insert(wellId, QList<WellPerforationData>(retriever.perforations.begin(),
                                                                 retriever.perforations.end()));
}

bool ZStationData::LoadPerforationData(const QStringList& wellIds)
{
    // Dropped before the fetch, so after a failure the member is null and cannot be mistaken for
    // the perforations of the wells just asked for.
    perforationRetriever.reset();
    QSharedPointer<DBWellPerforationData> retriever(new DBWellPerforationData);
    retriever->id = -1;
    retriever->wellIDs = wellIds;
    retriever->run();
    if (retriever->status != dataRetriever::Done)
        return false;
    perforationRetriever = retriever;
    return true;
}

void ZStationData::StopDownload()
{
    m_downloads.Stop();
}

void ZStationData::DownloadSelected(const QString& text, const std::function<void(const QString&)>& getter)
{
    // The keys are a copy taken at the start, while each well is looked up again when its turn
    // comes, because events processed during the download may remove or deselect it. Such a well
    // yields an empty id.
    m_downloads.Download(text, GetSelectedCount(), wellDataMap.keys(), [this](const QString& key) {
        const auto it = wellDataMap.constFind(key);
        return it == wellDataMap.constEnd() || !it->IsSelected ? QString() : QString::number(it->WellID).simplified();
    }, getter);
}

void ZStationData::DownloadGWLevelData()
{
    DownloadSelected(QStringLiteral("Downloading groundwater level data..."),
                     [this](const QString& id) { GetGWLElevationData(id, false); });
}

void ZStationData::DownloadGWProductionData()
{
    DownloadSelected(QStringLiteral("Downloading groundwater production data..."),
                     [this](const QString& id) { GetGWProductionData(id, false); });
}

void ZStationData::DownloadWellEfficiencyData()
{
    DownloadSelected(QStringLiteral("Downloading well efficiency data..."),
                     [this](const QString& id) { GetWellEfficiencyData(id); });
}

void ZStationData::DownloadGWQData(const QString& analyteId, XSiteCache<DBGWQData>* fetched)
{
    // Checked before the cache is touched: a second request arriving through the events of a
    // running download must not clear anything or send stamp queries.
    if (m_downloads.Running())
        return;
    // The viewers read the records from the local cache store afterwards;
    // their own retrievers are untouched by dropping these references.
    qualityCache.clear();
    // One freshness question for many wells instead of one each.
    QStringList selected;
    for (const WellData& well : qAsConst(wellDataMap))
        if (well.IsSelected)
            selected << QString::number(well.WellID);
    // With no analyte the stamps would go unused, since FetchGWQData returns before it builds a
    // retriever, so the queries are spared.
    const QHash<QString, QString> stamps = analyteId.isEmpty() ? QHash<QString, QString>() : GWQServerStamps(selected);
    // The result is not cached (reload) and is released at once.
    DownloadSelected(QStringLiteral("Downloading data..."),
                     [this, analyteId, fetched, &stamps](const QString& id) {
                         // A well without a stamp gets an empty string here, the same as a plain
                         // GetGWQData call.
                         const QSharedPointer<DBGWQData> retriever =
                             FetchGWQData(id, analyteId, true, stamps.value(id));
                         // Retrievers that failed or were stopped are not handed over, so the
                         // caller can treat each entry as a complete result.
                         if (fetched && retriever && retriever->status == dataRetriever::Done)
                             fetched->insert(id, retriever);
                     });
}

QHash<QString, QString> ZStationData::GWQServerStamps(const QStringList& wellIds) const
{
    // Ids are whole numbers (written by the program, not typed): the list
    // goes into the text as it is. A long selection takes a few queries.
    const int kPerQuery = 500;
    const RetrieverContext context = RetrieverContext::Current();
    QHash<QString, QString> stamps;
    // For example, 1200 ids go out as queries of 500, 500 and 200; mid() shortens the last part by
    // itself.
    for (int from = 0; from < wellIds.size(); from += kPerQuery) {
        const QStringList part = wellIds.mid(from, kPerQuery);
        const QStringList rows = context.Content(
            QStringLiteral("select WellID, LastUpdateGWQ from Well where WellID in (%1)").arg(part.join(QLatin1Char(','))),
            2);
        for (const QString& row : rows) {
            const QStringList values = row.split(QLatin1Char('\t'));
            // A row must be exactly an id and a time separated by a tab; other rows are skipped
            // and their wells stay without a stamp.
            if (values.size() != 2)
                continue;
            // The stamp as the service wrote it; only its shape is judged
            // (see dataRetriever::QueryServiceStamp).
            const QString stamp = values.at(1).trimmed();
            bool ok = false;
            XUtility::ParseDateTime(stamp, &ok);
            const QString id = values.at(0).trimmed();
            // Ids are matched as text against the batch, so the keys have the same form that
            // DownloadGWQData later looks up.
            if (ok && part.contains(id))
                stamps.insert(id, stamp);
        }
    }
    return stamps;
}
