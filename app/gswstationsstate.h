#pragma once
// The surface-water station collections' view of the application state: the
// Surface Water Stations folder's remembered expanded and checked flags,
// which GAppData's global data keeps with the document. Installing it also
// gives the find tools their reader of station collections.

#include "app/gsubsystemstate.h"
#include "layers/surfacewater/xswstationsstate.h"

class GSWStationsState : public XSWStationsState, public GSubsystemState
{
public:
    explicit GSWStationsState(GAppData& app);
    ~GSWStationsState() override;

    bool& FolderExpanded() override;
    bool& FolderChecked() override;

    // The reader of a surface-water station collection's stations for the
    // find tools (StationSiteReader).
    static void InstallSiteReader();
};
