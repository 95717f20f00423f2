#pragma once
// Registers the groundwater report dialogs in the well collections' window
// registry (XStationWindows): the level report (Export, "Groundwater Level")
// and the production report (the item's GroundwaterProductionReport).

namespace XGroundwaterWindows {

void RegisterReports();

} // namespace XGroundwaterWindows
