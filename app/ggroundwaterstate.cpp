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
    case ListCount: break;
    }
    return source ? source->idToName.value(code) : QString();
}
