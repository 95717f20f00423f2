#pragma once
// The weather-station collections' view of the application state: the
// signed-in user's unit system, GAppData's unit-conversion table and current
// time period, the preferred symbol size of "All Others" series, and the main
// window that file dialogs belong to; for the station dialog the visible
// map, the saved views and the project extent. Read when asked.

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
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const override;
    QList<XSiteSavedView> SavedViews() const override;
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override;
};
