#pragma once
// The dock that shows the current entry's setting pane.

#include "tree/xpanedockwindow.h"

class XSettingDockWindow : public XPaneDockWindow
{
    Q_OBJECT
public:
    XSettingDockWindow(const QString& title, QWidget* parent);
    ~XSettingDockWindow() override;
};
