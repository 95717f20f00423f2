/*
 * Hands out GAppData's two remembered flags of the station folder by reference, so the caller
 * reads and writes the stored values directly. InstallSiteReader replaces the global station
 * reader with a function that captures nothing and so outlives any state object.
 */
#include "app/gswstationsstate.h"

#include "app/gappdata.h"
#include "app/sitecollections.h"
#include "layers/surfacewater/zswstationdata.h"
#include "tree/xobjectitem.h"

GSWStationsState::GSWStationsState(GAppData& app) : GSubsystemState(app) {}

GSWStationsState::~GSWStationsState() = default;

bool& GSWStationsState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::SWStationFolder];
}

bool& GSWStationsState::FolderChecked()
{
    return m_app.folderChecked[GAppData::SWStationFolder];
}

void GSWStationsState::InstallSiteReader()
{
    StationSiteReader() = [](XObjectItem* item, QList<SiteRecord>* sites) {
        // False means the item is null or holds other data; an empty collection still returns
        // true. Records are appended, so whatever the list already holds stays.
        auto* data = item ? dynamic_cast<ZSWStationData*>(item->Data()) : nullptr;
        if (!data)
            return false;
        for (const SWStationData& station : qAsConst(data->stations))
            sites->append({station.SWStationID, station.Name, station.MapX, station.MapY, station.IsShown});
        return true;
    };
}
