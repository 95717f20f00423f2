#pragma once
// The NWIS collections' view of the application state: what every site
// collection reads (the main window that parents the download progress, the
// user's unit system, the file dialogs) and the two NWIS folders' remembered
// states, answered from GAppData.

#include "app/gsitecollectionstate.h"
#include "layers/nwis/xnwisstate.h"

class GNWISState : public GSiteCollectionState<XNWISState>
{
public:
    explicit GNWISState(GAppData& app);
    ~GNWISState() override;

    bool& FolderExpanded(bool wells) override;
    bool& FolderChecked(bool wells) override;
};
