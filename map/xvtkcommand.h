#pragma once
// The canvas's pick command, observing the interactor's events 8 and 1000
// that the interactor styles invoke. Event 8 probes: the prop under the
// cursor is handed to its visual's tree item (a label while the mouse only
// moves, a selection on a click), then the active style's cursor is
// refreshed. Event 1000 follows a right click: the feature menu of the picked
// feature's item, a well item's baseline menu, or the selection menu of the
// tree's selected entry when nothing was picked.

#include <vtkCallbackCommand.h>

class XVtkCommand : public vtkCallbackCommand
{
public:
    static XVtkCommand* New();
    vtkTypeMacro(XVtkCommand, vtkCallbackCommand);

    void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

protected:
    XVtkCommand() = default;
    ~XVtkCommand() override = default;

private:
    void Probe();
    void ContextMenu();
    // Every style forgets its cursor zone; the active tool's style sets the
    // cursor again.
    void RefreshCursor();
};
