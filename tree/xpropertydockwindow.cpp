/*
 * Registers the dock in the tree state while it lives; the destructor clears the pointer only if
 * it still names this dock.
 */
#include "tree/xpropertydockwindow.h"

#include "tree/xtreestate.h"

XPropertyDockWindow::XPropertyDockWindow(const QString& title, QWidget* parent) : XPaneDockWindow(title, parent)
{
    XTreeState::Current().propertyDock = this;
}

XPropertyDockWindow::~XPropertyDockWindow()
{
    XTreeState& state = XTreeState::Current();
    if (state.propertyDock == this)
        state.propertyDock = nullptr;
}
