/*
 * Answers chart lookups from the application state and the preferences: method names by id, the
 * drag cursor, and an analyte's threshold under the standard chosen in the preferences.
 */
#include "app/gchartlookupsstate.h"

#include "app/gappdata.h"
#include "app/preferencesdata.h"
#include "service/xutility_service.h"

GChartLookupsState::GChartLookupsState(GAppData& app) : GSubsystemState(app) {}

GChartLookupsState::~GChartLookupsState() = default;

QMap<QString, QString> GChartLookupsState::MeasurementMethods() const
{
    return m_app.m_MeasurementMethodList.idToName;
}

QCursor GChartLookupsState::GrabCursor() const
{
    // An empty cursor slot falls back to Qt's closed hand.
    if (const QCursor* grab = m_app.cursors[GAppData::GrabOnCursor])
        return *grab;
    return QCursor(Qt::ClosedHandCursor);
}

double GChartLookupsState::WQStandardThreshold(int analyteId) const
{
    return XUtility::GetWQStandardThreshold(analyteId, gPreferencesData.WQStandardID);
}
