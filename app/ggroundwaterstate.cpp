#include "app/ggroundwaterstate.h"

#include "app/gappdata.h"

GGroundwaterState::GGroundwaterState(GAppData& app) : GSubsystemState(app) {}

GGroundwaterState::~GGroundwaterState() = default;

QString GGroundwaterState::Name(List list, const QString& code) const
{
    const DBGetMappedList* source = nullptr;
    switch (list) {
    case VerticalDatums: source = &m_app.m_DBVerticalDatumList; break;
    case WellActivities: source = &m_app.m_DBWellActivityList; break;
    case Organizations: source = &m_app.m_DBOrganizationList; break;
    case ProductionMethods: source = &m_app.m_DBWellProductionMethodList; break;
    case Qualifiers: source = &m_app.m_DBQualifierList; break;
    case QualifierNames: source = &m_app.m_DBQualifierNameList; break;
    case AnalyteUnits: source = &m_app.m_DBAnalyteIDUnitNameList; break;
    case AnalysisTypes: source = &m_app.m_DBAnalysisTypeList; break;
    case MeasurementMethods: source = &m_app.m_MeasurementMethodList; break;
    case AgcyIds: source = &m_app.m_DBAGCYIDList; break;
    case AgcyXrefIds: source = &m_app.m_DBAGCYXREFIDList; break;
    case AnalyteUnitIds: return m_app.m_DBAnalyteUnitList.nameToId.value(code);
    case WQUnits: source = &m_app.m_DBWQUnitList2; break;
    case ListCount: break;
    }
    return source ? source->idToName.value(code) : QString();
}

QList<QPair<QString, QString>> GGroundwaterState::Analytes() const
{
    QList<QPair<QString, QString>> analytes;
    const DBGetMappedList& list = m_app.m_DBAnalyteList;
    for (int i = 0; i < list.ids.size() && i < list.names.size(); ++i)
        analytes.append(qMakePair(list.ids.at(i), list.names.at(i)));
    return analytes;
}

QList<XGroundwaterState::AnalyteGroup> GGroundwaterState::AnalyteGroups() const
{
    QList<AnalyteGroup> groups;
    const DBAnalyteGroup& source = m_app.m_DBAnalyteGroup;
    for (const QString& name : source.names) {
        const QString guid = source.nameToGUID.value(name);
        groups.append({name, guid, source.groups.value(guid).comments});
    }
    return groups;
}
