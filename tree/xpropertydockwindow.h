#pragma once
// The dock that shows the current entry's property pane.

#include "tree/xpanedockwindow.h"

class XPropertyDockWindow : public XPaneDockWindow
{
    Q_OBJECT
public:
    XPropertyDockWindow(const QString& title, QWidget* parent);
    ~XPropertyDockWindow() override;
};
