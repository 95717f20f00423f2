/*
 * Keeps retrievers in a map by site id and runs a new one in place. Callers get plain pointers
 * that the map owns, so a pointer must not be used after its site is dropped or the cache cleared.
 */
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
    auto data = std::make_shared<DBPiperDiagramData>(number, kind);
    data->id = -1;
    // Kept before it runs, and whatever the outcome: neither a request while
    // it fetches nor a later one asks the service again.
    m_data[id] = data;
    data->run();
    // The map is searched again because the run may have changed it. Comparing the pointers also
    // catches an id dropped and requested anew meanwhile, which now holds another retriever.
    const auto found = m_data.find(id);
    return found != m_data.end() && found->second == data ? data.get() : nullptr;
}

// "W" is tested first, so an id with both letters is a well. "W12" gives 12; a rest that is no
// number gives 0.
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
