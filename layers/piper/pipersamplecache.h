#pragma once
// The major-ion samples a Piper dialog has shown, one retriever per site:
// the first request for a site creates its DBPiperDiagramData, runs it at
// once (synchronously) and keeps it, also when the fetch failed, so the
// plot, the data table and the export never fetch a site twice while the
// dialog is open (a site whose fetch failed shows no samples until the
// dialog is opened again). Dropping a site deletes its retriever; the cache's
// end deletes them all. The fetch processes events, so a paint may ask for
// the same site while it runs: it gets the retriever being fetched (no
// second fetch), and a site dropped meanwhile is deleted once its fetch
// has ended (the first request then answers null).
//
// The dialogs differ only in how a site id names a site, the SiteIds
// parameter: Read(id, &number, &kind) gives the site number and the
// retriever kind (0 wells, 1 stations), or false when the id names no site
// (then nothing is fetched or kept).

#include "service/dbpiperdiagramdata.h"

#include <QString>

#include <map>
#include <memory>

class PiperSampleCacheBase
{
public:
    PiperSampleCacheBase();
    ~PiperSampleCacheBase();
    PiperSampleCacheBase(const PiperSampleCacheBase&) = delete;
    PiperSampleCacheBase& operator=(const PiperSampleCacheBase&) = delete;

    bool Holds(const QString& id) const { return m_data.count(id) != 0; }
    int Size() const { return int(m_data.size()); }
    void Drop(const QString& id);
    void Clear();

protected:
    // The kept retriever of id, or a new one for the site, run and kept.
    DBPiperDiagramData* Get(const QString& id, int number, int kind);
    DBPiperDiagramData* Kept(const QString& id) const;

private:
    // Shared only with a fetch in progress, which outlives a drop.
    std::map<QString, std::shared_ptr<DBPiperDiagramData>> m_data;
};

template <class SiteIds>
class PiperSampleCache : public PiperSampleCacheBase
{
public:
    // Null only for an id that names no site (or a site dropped while its
    // samples were being fetched).
    DBPiperDiagramData* GetPiperData(const QString& id)
    {
        if (DBPiperDiagramData* kept = Kept(id))
            return kept;
        int number = 0;
        int kind = 0;
        if (!SiteIds::Read(id, &number, &kind))
            return nullptr;
        return Get(id, number, kind);
    }

    // The samples the site's retriever holds, of all dates.
    int SampleCount(const QString& id)
    {
        const DBPiperDiagramData* data = GetPiperData(id);
        return data ? int(data->Samples.size()) : 0;
    }
};

// The collection dialogs: the id is the bare well or station number.
template <int Kind>
struct PiperSiteNumbers
{
    static bool Read(const QString& id, int* number, int* kind)
    {
        *number = id.toInt();
        *kind = Kind;
        return true;
    }
};
using PiperWellNumbers = PiperSiteNumbers<DBPiperDiagramData::Groundwater>;
using PiperStationNumbers = PiperSiteNumbers<DBPiperDiagramData::SurfaceWater>;

// The Piper layer's dialogs: an id with a "W" (either case) is a well, else
// one with an "S" a station; the number follows the first character.
struct PiperLayerSiteIds
{
    static bool Read(const QString& id, int* number, int* kind);
};

using PiperWellSampleCache = PiperSampleCache<PiperWellNumbers>;
using PiperStationSampleCache = PiperSampleCache<PiperStationNumbers>;
using PiperLayerSampleCache = PiperSampleCache<PiperLayerSiteIds>;
