// The per-well retrievers of a well collection and the bulk downloads that
// fill them for every selected well.
#include "layers/wells/zstationdata.h"

#include "data/xutility.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/dbwellefficiencydata.h"
#include "service/dbwellperforationdata.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"

namespace {

// Drops the collection's reference to every retriever of the well: a viewer
// that still holds one keeps it.
template <typename Hash>
void Drop(Hash& hash, const QString& wellId)
{
    while (hash.contains(wellId))
        hash.remove(wellId);
}

} // namespace

template <typename Retriever>
QSharedPointer<Retriever> ZStationData::Fetch(QHash<QString, QSharedPointer<Retriever>>& cache, const QString& wellId,
                                              bool reload, bool keep, const std::function<Retriever*()>& make)
{
    if (reload)
        Drop(cache, wellId);
    else if (cache.contains(wellId))
        return cache.value(wellId);
    QSharedPointer<Retriever> retriever(make());
    retriever->id = -1;
    // A failed fetch is kept like a good one (its status tells the caller).
    if (RunRetriever(retriever.data()) && keep)
        cache.insert(wellId, retriever);
    return retriever;
}

bool ZStationData::RunRetriever(dataRetriever* retriever)
{
    bool cursor = XUtility::SetWaitCursor();
    dataRetriever* outer = m_running;
    m_running = retriever;
    // A stop asked for before this fetch began (between two wells of a
    // download) must not be lost.
    if (m_downloading && m_stopRequested)
        retriever->stop();
    else
        retriever->run();
    m_running = outer;
    XUtility::RestoreCursor(&cursor);
    return retriever->status == dataRetriever::Done
           || (retriever->status != dataRetriever::Stopped && !(m_downloading && m_stopRequested));
}

QSharedPointer<DBGWLElevationData> ZStationData::GetGWLElevationData(const QString& wellId, bool reload)
{
    if (wellId.simplified().isEmpty())
        return {};
    return Fetch<DBGWLElevationData>(levelCache, wellId, reload, true, [&] {
        return new DBGWLElevationData(wellId.toInt(), GetWellLengthUnitId(wellId));
    });
}

QSharedPointer<DBGWProductionData> ZStationData::GetGWProductionData(const QString& wellId, bool reload)
{
    if (wellId.simplified().isEmpty())
        return {};
    return Fetch<DBGWProductionData>(productionCache, wellId, reload, true, [&] {
        return new DBGWProductionData(wellId.toInt(), GetWellVolumeUnitId(wellId));
    });
}

QSharedPointer<DBGWQData> ZStationData::GetGWQData(const QString& wellId, const QString& analyteId, bool reload)
{
    if (!reload && qualityCache.contains(wellId))
        return qualityCache.value(wellId);
    if (analyteId.isEmpty()) {
        Drop(qualityCache, wellId);
        return {};
    }
    // With reload the retriever is the caller's alone.
    return Fetch<DBGWQData>(qualityCache, wellId, reload, !reload, [&] {
        return new DBGWQData(wellId.toInt(), analyteId.toInt(), GetWellLengthUnitId(wellId));
    });
}

QSharedPointer<DBWellEfficiencyData> ZStationData::GetWellEfficiencyData(const QString& wellId)
{
    return Fetch<DBWellEfficiencyData>(efficiencyCache, wellId, false, true,
                                       [&] { return new DBWellEfficiencyData(wellId.toInt()); });
}

void ZStationData::CacheWellPerforations(const QString& wellId)
{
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
    if (!m_downloading)
        return;
    m_stopRequested = true;
    if (m_running)
        m_running->stop();
}

void ZStationData::DownloadSelected(const QString& text, const std::function<void(const QString&)>& getter)
{
    // A second download started from the events this one processes would
    // walk the same wells again; the busy flag holds back the menus, this the
    // rest.
    if (m_downloading)
        return;
    const RetrieverContext context = RetrieverContext::Current();
    RetrieverProgress* progress = context.progress;
    const int n = GetSelectedCount();
    if (progress) {
        progress->SetRange(0, n);
        progress->SetText(text);
        progress->Show();
        if (n <= 1)
            progress->ShowMainBar(false);
        progress->ProcessEvents();
    }
    context.SetBusy(true);
    m_downloading = true;
    m_stopRequested = false;

    int i = 0;
    // The keys are copied: the events processed while fetching may change
    // the collection's wells.
    const QStringList ids = wellDataMap.keys();
    for (const QString& id : ids) {
        if (m_stopRequested)
            break;
        const auto it = wellDataMap.constFind(id);
        if (it == wellDataMap.constEnd() || !it->IsSelected)
            continue;
        getter(QString::number(it->WellID).simplified());
        ++i;
        if (progress)
            progress->SetValue(i);
    }

    m_downloading = false;
    m_stopRequested = false;
    if (progress) {
        progress->Hide();
        // Put back what was hidden above: with selected wells that are not
        // shown, i can exceed n.
        if (n <= 1 || i <= 1)
            progress->ShowMainBar(true);
    }
    context.SetBusy(false);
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

void ZStationData::DownloadGWQData(const QString& analyteId)
{
    if (m_downloading)
        return;
    // The viewers read the records from the local cache store afterwards;
    // their own retrievers are untouched by dropping these references.
    qualityCache.clear();
    // The result is not cached (reload) and is released at once.
    DownloadSelected(QStringLiteral("Downloading data..."),
                     [this, analyteId](const QString& id) { GetGWQData(id, analyteId, true); });
}
