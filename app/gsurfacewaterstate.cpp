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
    case AnalyteUnitIds:
    case ListCount: break;
    }
    return nullptr;
}

QString GSurfaceWaterState::Name(List list, const QString& code) const
{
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

QList<QPair<QString, QString>> GSurfaceWaterState::Analytes() const
{
    QList<QPair<QString, QString>> analytes;
    const DBGetMappedList& list = m_app.m_DBAnalyteList;
    for (int i = 0; i < list.ids.size() && i < list.names.size(); ++i)
        analytes.append(qMakePair(list.ids.at(i), list.names.at(i)));
    return analytes;
}

QList<XSurfaceWaterState::AnalyteGroup> GSurfaceWaterState::AnalyteGroups() const
{
    QList<AnalyteGroup> groups;
    const DBAnalyteGroup& source = m_app.m_DBAnalyteGroup;
    for (const QString& name : source.names) {
        const QString guid = source.nameToGUID.value(name);
        groups.append({name, guid, source.groups.value(guid).comments});
    }
    return groups;
}

bool& GSurfaceWaterState::FolderExpanded()
{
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
        auto* data = item ? dynamic_cast<ZSWStationData*>(item->Data()) : nullptr;
        if (!data)
            return false;
        for (const SWStationData& station : qAsConst(data->stations))
            sites->append({station.SWStationID, station.Name, station.MapX, station.MapY, station.IsShown});
        return true;
    };
}
