#pragma once
// The weather-station collections' view of the application state: the
// signed-in user's unit system, GAppData's unit-conversion table and current
// time period, the preferred symbol size of "All Others" series, and the main
// window that file dialogs belong to; for the station dialog the visible
// map, the saved views and the project extent; for the collections' tree
// entries the folder's flags of the document, the selected-station cap and
// the radius dialog; for the climate viewer the length and speed units.
// Read when asked.

#include "app/gsitecollectionstate.h"
#include "layers/climate/xclimatestate.h"

class GClimateState : public GSiteCollectionState<XClimateState>
{
public:
    explicit GClimateState(GAppData& app);
    ~GClimateState() override;

    int TimeSeriesSymbolSize() const override;
    bool& WeatherFolderExpanded() override;
    bool& WeatherFolderChecked() override;
    int SelectionCap() const override;
    QSet<int> LengthUnits() const override;
    QSet<int> SpeedUnits() const override;
};
