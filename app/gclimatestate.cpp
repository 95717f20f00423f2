#include "app/gclimatestate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/preferencesdata.h"
#include "app/userdata.h"

GClimateState::GClimateState(GAppData& app) : GSubsystemState(app)
{
    appTitle = app.appTitle;
}

GClimateState::~GClimateState() = default;

int GClimateState::UnitSystem() const
{
    return m_app.userData ? m_app.userData->unitSystemID : 1;
}

double GClimateState::UnitFactor(int fromUnit, int toUnit) const
{
    return m_app.m_DBUnitConversionTable.GetConversionFactor(fromUnit, toUnit);
}

bool GClimateState::CurrentTimePeriod(QDateTime* start, QDateTime* end) const
{
    const ZTimePeriod* period = m_app.m_DBTimePeriod.GetTimePeriod(m_app.currentTimePeriodID);
    if (!period || !period->Start.isValid() || !period->End.isValid())
        return false;
    *start = period->Start;
    *end = period->End;
    return true;
}

int GClimateState::TimeSeriesSymbolSize() const
{
    return gPreferencesData.TimeSeriesSymbolSizeID;
}

QWidget* GClimateState::MainWindow() const
{
    return m_app.mainWindow;
}
