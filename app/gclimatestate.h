#pragma once
// The weather-station collections' view of the application state: the
// signed-in user's unit system, GAppData's unit-conversion table and current
// time period, the preferred symbol size of "All Others" series, and the main
// window that file dialogs belong to. Read when a collection asks.

#include "app/gsubsystemstate.h"
#include "layers/climate/xclimatestate.h"

class GClimateState : public XClimateState, public GSubsystemState
{
public:
    explicit GClimateState(GAppData& app);
    ~GClimateState() override;

    int UnitSystem() const override;
    double UnitFactor(int fromUnit, int toUnit) const override;
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override;
    int TimeSeriesSymbolSize() const override;
    QWidget* MainWindow() const override;
};
