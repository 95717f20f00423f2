#include "layers/piper/pipersamplecache.h"

PiperSampleCacheBase::PiperSampleCacheBase() = default;

PiperSampleCacheBase::~PiperSampleCacheBase() = default;

void PiperSampleCacheBase::Drop(const QString& id)
{
    m_data.erase(id);
}

void PiperSampleCacheBase::Clear()
{
    m_data.clear();
}

DBPiperDiagramData* PiperSampleCacheBase::Kept(const QString& id) const
{
    const auto found = m_data.find(id);
    return found == m_data.end() ? nullptr : found->second.get();
}

DBPiperDiagramData* PiperSampleCacheBase::Get(const QString& id, int number, int kind)
{
    if (DBPiperDiagramData* kept = Kept(id))
        return kept;
    auto data = std::make_unique<DBPiperDiagramData>(number, kind);
    data->id = -1;
    // Kept whatever the outcome: a failed site is not asked again while the
    // dialog is open.
    data->run();
    DBPiperDiagramData* result = data.get();
    m_data[id] = std::move(data);
    return result;
}

bool PiperLayerSiteIds::Read(const QString& id, int* number, int* kind)
{
    if (id.contains(QLatin1Char('W'), Qt::CaseInsensitive))
        *kind = DBPiperDiagramData::Groundwater;
    else if (id.contains(QLatin1Char('S'), Qt::CaseInsensitive))
        *kind = DBPiperDiagramData::SurfaceWater;
    else
        return false;
    *number = id.mid(1).toInt();
    return true;
}
