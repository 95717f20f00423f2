#pragma once
// The object tree's view of the application state: the group folders'
// expanded and checked flags live in GAppData's folder slots, which the
// document's global data saves and restores; message boxes sit over the main
// window. Everything else keeps the tree's defaults (the document flags are
// already GAppData's, as the installed document state).

#include "app/gsubsystemstate.h"
#include "tree/xtreestate.h"

class GTreeState : public XTreeState, public GSubsystemState
{
public:
    explicit GTreeState(GAppData& app);
    ~GTreeState() override;

    QWidget* MainWindow() const override;
    bool& ExpandedFlag(FolderFlag flag) override;
    bool& CheckedFlag(FolderFlag flag) override;
    void RebuildCaptions() override;
    void SetSelectionToolEnabled(bool enabled) override;
    // The map update timer is the application's.
    void StartUpdateTimer(int milliseconds, bool singleShot) override;
    void RestartUpdateTimer(int milliseconds) override;
    // The cell the canvas's picker hit with the last pick: a collection's
    // feature is one cell of its glyphs.
    int PickedCellId() const override;
    // An aerial photograph's queued tile requests are dropped.
    void DiscardData(ZObjectData* data) override;
    // The Report menu follows the collections.
    void UpdateReportActions() override;

    // GAppData's slot of a group folder's flags.
    static int FolderSlotOf(FolderFlag flag);
};
