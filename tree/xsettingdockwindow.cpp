/*
 * Registers the dock in the tree state while it lives; the destructor leaves the pointer alone if
 * another dock has replaced it.
 */
#include "tree/xsettingdockwindow.h"

#include "tree/xtreestate.h"

XSettingDockWindow::XSettingDockWindow(const QString& title, QWidget* parent) : XPaneDockWindow(title, parent)
{
    XTreeState::Current().settingDock = this;
}

XSettingDockWindow::~XSettingDockWindow()
{
    XTreeState& state = XTreeState::Current();
    if (state.settingDock == this)
        state.settingDock = nullptr;
}
