#pragma once
// The weather-station collections' view of the application state: the
// signed-in user's unit system, GAppData's unit-conversion table and current
// time period, the preferred symbol size of "All Others" series, and the main
// window that file dialogs belong to; for the station dialog the visible
// map, the saved views and the project extent; for the collections' tree
// entries the folder's flags of the document, the selected-station cap and
// the radius dialog; for the climate viewer the length and speed units.
// Read when asked.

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
    bool& WeatherFolderExpanded() override;
    bool& WeatherFolderChecked() override;
    int SelectionCap() const override;
    bool AskRadiusInMetres(double* metres) const override;
    const XBitmapFont* LabelFont() const override;
    QImage LabelFontImage() const override;
    QImage SelectionMarkerImage() const override;
    QImage PickMarkerImage() const override;
    QSet<int> LengthUnits() const override;
    QSet<int> SpeedUnits() const override;
};
