/*
 * Resolves and lists codes for the groundwater tables and reports. Name() and Codes() both go
 * through Source(), which finds the GAppData list behind a lookup list, and both read
 * AnalyteUnitIds in reverse, with names as the keys. Because they agree on this, a key from
 * Codes() can be passed to Name() for the same list.
 */
#include "app/ggroundwaterstate.h"

#include "app/gappdata.h"

GGroundwaterState::GGroundwaterState(GAppData& app) : GSiteCollectionState(app) {}

GGroundwaterState::~GGroundwaterState() = default;

namespace {
// The application's list behind a lookup list; the analyte-unit list is
// read by name (its name-to-id map), the others by code.
const DBGetMappedList* Source(const GAppData& app, XGroundwaterState::List list)
{
    using L = XGroundwaterState;
    switch (list) {
    case L::VerticalDatums: return &app.m_DBVerticalDatumList;
    case L::WellActivities: return &app.m_DBWellActivityList;
    case L::Organizations: return &app.m_DBOrganizationList;
    case L::ProductionMethods: return &app.m_DBWellProductionMethodList;
    case L::Qualifiers: return &app.m_DBQualifierList;
    case L::QualifierNames: return &app.m_DBQualifierNameList;
    case L::AnalyteUnits: return &app.m_DBAnalyteIDUnitNameList;
    case L::AnalysisTypes: return &app.m_DBAnalysisTypeList;
    case L::MeasurementMethods: return &app.m_MeasurementMethodList;
    case L::AgcyIds: return &app.m_DBAGCYIDList;
    case L::AgcyXrefIds: return &app.m_DBAGCYXREFIDList;
    case L::AnalyteUnitIds: return &app.m_DBAnalyteUnitList;
    case L::WQUnits: return &app.m_DBWQUnitList2;
    case L::ListCount: break;
    }
    // Reached for ListCount or a value outside the enumeration; both callers turn null into an
    // empty result.
    return nullptr;
}
} // namespace

QString GGroundwaterState::Name(List list, const QString& code) const
{
    const DBGetMappedList* source = Source(m_app, list);
    if (!source)
        return QString();
    // For AnalyteUnitIds the argument is a name and the answer its id. An unknown key gives an
    // empty string in either direction.
    return list == AnalyteUnitIds ? source->nameToId.value(code) : source->idToName.value(code);
}

QList<QString> GGroundwaterState::Codes(List list) const
{
    const DBGetMappedList* source = Source(m_app, list);
    if (!source)
        return {};
    // idToName is a QMap, so its keys come sorted as text: "10" before "2".
    return list == AnalyteUnitIds ? source->nameToId.keys() : source->idToName.keys();
}

