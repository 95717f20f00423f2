// The per-station retrievers of a station collection and the bulk downloads
// that fill them for every selected station.
#include "layers/surfacewater/zswstationdata.h"

#include "service/dbswflowdata.h"
#include "service/dbswqdata.h"

#include <QCoreApplication>

QSharedPointer<DBSWFlowData> ZSWStationData::GetFlowData(const QString& stationID)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return m_downloads.Fetch<DBSWFlowData>(flowCache, stationID, false, true, [&] {
        return new DBSWFlowData(stationID.toInt(), GetEffluentUnit(stationID), GetStreamFlowUnit(stationID));
    });
}

QSharedPointer<DBSWQData> ZSWStationData::GetSWQData(const QString& stationID, const QString& analyteID, bool replace)
{
    // The collection holds one retriever per station; one made for another
    // analyte is never handed out, and a window that still holds the one
    // replaced keeps it (shared ownership).
    const QSharedPointer<DBSWQData> held = waterParameterCache.value(stationID);
    const bool sameAnalyte = held && QString::number(held->AnalyteID) == analyteID.trimmed();
    if (replace || !sameAnalyte)
        XSiteDownloads::Drop(waterParameterCache, stationID);
    else
        return held;
    if (analyteID.isEmpty())
        return {};
    return m_downloads.Fetch<DBSWQData>(waterParameterCache, stationID, false, true, [&] {
        auto* retriever = new DBSWQData(stationID.toInt(), analyteID.toInt());
        retriever->UseCache = true;
        return retriever;
    });
}

void ZSWStationData::DownloadSelected(const QString& text, const std::function<void(const QString&)>& getter)
{
    m_downloads.Download(text, GetSelectedCount(), stations.keys(), [this](const QString& key) {
        const auto it = stations.constFind(key);
        return it == stations.constEnd() || !it->IsSelected ? QString()
                                                            : QString::number(it->SWStationID).simplified();
    }, getter);
}

void ZSWStationData::DownloadFlowDataOfSelected()
{
    DownloadSelected(QStringLiteral("Downloading flow data..."), [this](const QString& id) { GetFlowData(id); });
}

void ZSWStationData::DownloadWaterParameterDataOfSelected(const QString& analyteID)
{
    if (m_downloads.Running())
        return;
    // Windows keep the retrievers they hold; only the collection's
    // references go.
    waterParameterCache.clear();
    DownloadSelected(QStringLiteral("Downloading data..."),
                     [this, analyteID](const QString& id) { GetSWQData(id, analyteID, true); });
}
