/*
 * Answers the weather-station collections from GAppData and the global preferences at the moment
 * of each call, keeping no copy here. The folder flags go out as references, so a caller's
 * assignment lands directly in GAppData.
 */
#include "app/gclimatestate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/preferencesdata.h"
#include "app/userdata.h"

GClimateState::GClimateState(GAppData& app) : GSiteCollectionState(app) {}

GClimateState::~GClimateState() = default;

int GClimateState::TimeSeriesSymbolSize() const
{
    return gPreferencesData.TimeSeriesSymbolSizeID;
}

bool& GClimateState::WeatherFolderExpanded()
{
    return m_app.folderExpanded[GAppData::WeatherStationFolder];
}

bool& GClimateState::WeatherFolderChecked()
{
    return m_app.folderChecked[GAppData::WeatherStationFolder];
}

int GClimateState::SelectionCap() const
{
    return m_app.maxSelected;
}

namespace {
QSet<int> UnitIds(const DBGetMappedList& list)
{
    // Repeated ids collapse into one entry, and text that is not a number converts to 0.
    QSet<int> ids;
    for (const QString& id : list.ids)
        ids.insert(id.toInt());
    return ids;
}
} // namespace

QSet<int> GClimateState::LengthUnits() const
{
    return UnitIds(m_app.m_DBLengthUnitList);
}

QSet<int> GClimateState::SpeedUnits() const
{
    return UnitIds(m_app.m_DBSpeedUnitList);
}
