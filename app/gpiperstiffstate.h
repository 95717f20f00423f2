#pragma once
// The Piper and Stiff map layers' view of the application state besides the
// shared one (GSiteCollectionState): the user's non-detect rule and the
// folders' flags. Read when asked.

#include "app/gsitecollectionstate.h"
#include "layers/piper/xpiperstiffstate.h"

class GPiperStiffState : public GSiteCollectionState<XPiperStiffState>
{
public:
    explicit GPiperStiffState(GAppData& app);
    ~GPiperStiffState() override;

    int NonDetectOption() const override;
    bool& PiperFolderExpanded() override;
    bool& PiperFolderChecked() override;
    bool& StiffFolderExpanded() override;
    bool& StiffFolderChecked() override;
};
