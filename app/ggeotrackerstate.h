#pragma once
// The cleanup-site layers' view of the application state: the EnviroStor
// code lists GAppData loads after sign-in, read when asked (they change with
// the sign-in), the one pair of remembered flags of the two site folders and
// the pairs of the monitoring-well and tank folders (kept with the document's
// global data).

#include "app/gsitecollectionstate.h"
#include "layers/geotracker/xgeotrackerstate.h"

class GGeoTrackerState : public GSiteCollectionState<XGeoTrackerState>
{
public:
    explicit GGeoTrackerState(GAppData& app);
    ~GGeoTrackerState() override;

    Codes CodeLookup(CodeList list) const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
    int SelectionCap() const override;
    int QualityChartSymbolSize() const override;
    bool AskRadiusInMetres(double* metres) const override;
    bool& LayerFolderExpanded(LayerFolder folder) override;
    bool& LayerFolderChecked(LayerFolder folder) override;
};
