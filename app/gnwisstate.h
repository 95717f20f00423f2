#pragma once
// The NWIS collections' view of the application state: what every site
// collection reads (the main window that parents the download progress, the
// user's unit system, the file dialogs), answered from GAppData.

#include "app/gsitecollectionstate.h"
#include "layers/nwis/xnwisstate.h"

class GNWISState : public GSiteCollectionState<XNWISState>
{
public:
    explicit GNWISState(GAppData& app);
    ~GNWISState() override;
};
