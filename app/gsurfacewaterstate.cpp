/*
 * Translates between codes and names of the surface-water lookup lists, reading GAppData's lists
 * at each call. Name and Codes both find their list through Source, so the choice of list is made
 * in one switch; AnalyteUnitIds alone is handled in Name. The folder flags and the renaming of a
 * collection are passed through to GAppData. The site reader is installed by a static method and
 * depends on no state object.
 */
#include "app/gsurfacewaterstate.h"

#include "app/gappdata.h"
#include "app/sitecollections.h"
#include "layers/surfacewater/zswstationdata.h"
#include "tree/xobjectitem.h"

GSurfaceWaterState::GSurfaceWaterState(GAppData& app) : GSiteCollectionState(app) {}

GSurfaceWaterState::~GSurfaceWaterState() = default;

const DBGetMappedList* GSurfaceWaterState::Source(List list) const
{
    switch (list) {
    case FlowMeasurementTypes: return &m_app.m_DBFlowMeasurementTypeList;
    case Qualifiers: return &m_app.m_DBQualifierList;
    case QualifierNames: return &m_app.m_DBQualifierNameList;
    case MeasurementMethods: return &m_app.m_MeasurementMethodList;
    case WQUnits: return &m_app.m_DBWQUnitList2;
    case AnalyteUnits: return &m_app.m_DBAnalyteIDUnitNameList;
    case AnalysisTypes: return &m_app.m_DBAnalysisTypeList;
    // These two have no list to return and end at nullptr, for which Codes gives an empty list.
    case AnalyteUnitIds:
    case ListCount: break;
    }
    return nullptr;
}

QString GSurfaceWaterState::Name(List list, const QString& code) const
{
    // This list is searched the other way round: the code passed in is a name and the result is
    // its id.
    if (list == AnalyteUnitIds)
        return m_app.m_DBAnalyteUnitList.nameToId.value(code);
    const DBGetMappedList* source = Source(list);
    return source ? source->idToName.value(code) : QString();
}

QList<QString> GSurfaceWaterState::Codes(List list) const
{
    const DBGetMappedList* source = Source(list);
    return source ? source->idToName.keys() : QList<QString>();
}

bool& GSurfaceWaterState::FolderExpanded()
{
    // The reference leads into GAppData's own array, so an assignment by the caller changes the
    // remembered flag itself.
    return m_app.folderExpanded[GAppData::SWStationFolder];
}

void GSurfaceWaterState::CollectionRenamed(const QString& oldName, const QString& newName)
{
    m_app.SWStationCollectionNameChanged(oldName, newName);
}

bool& GSurfaceWaterState::FolderChecked()
{
    return m_app.folderChecked[GAppData::SWStationFolder];
}

void GSurfaceWaterState::InstallSiteReader()
{
    StationSiteReader() = [](XObjectItem* item, QList<SiteRecord>* sites) {
        // An item without station data returns false, while a station collection with no stations
        // returns true and appends nothing.
        auto* data = item ? dynamic_cast<ZSWStationData*>(item->Data()) : nullptr;
        if (!data)
            return false;
        for (const SWStationData& station : qAsConst(data->stations))
            sites->append({station.SWStationID, station.Name, station.MapX, station.MapY, station.IsShown});
        return true;
    };
}
