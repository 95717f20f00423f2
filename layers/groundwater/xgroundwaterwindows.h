#pragma once
// Registers the groundwater report dialogs in the well collections' window
// registry (XStationWindows): the level report (Export, "Groundwater Level"),
// the production and well-efficiency reports (the item's
// GroundwaterProductionReport and WellEfficiencyReport) and the well
// construction report (Export, "Well Data").

namespace XGroundwaterWindows {

void RegisterReports();
// The groundwater viewers: water levels, production, well efficiency and
// water quality ("GW Quality/Subsurface Parameter").
void RegisterViewers();

} // namespace XGroundwaterWindows
