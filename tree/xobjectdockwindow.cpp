/*
 * Registers itself as the object dock in the shared tree state, holds a new XObjectList, and
 * starts the state's update timer on each resize.
 */
#include "tree/xobjectdockwindow.h"

#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

XObjectDockWindow::XObjectDockWindow(const QString& title, QWidget* parent) : QDockWidget(title, parent)
{
    // Set before the list is built, so code run by the list's constructor can find the dock.
    XTreeState::Current().objectDock = this;
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_list = new XObjectList(this);
    setWidget(m_list);
}

XObjectDockWindow::~XObjectDockWindow()
{
    XTreeState& state = XTreeState::Current();
    // Another dock may have registered since; its pointer must stay.
    if (state.objectDock == this)
        state.objectDock = nullptr;
}

QSize XObjectDockWindow::sizeHint() const
{
    return QSize(100, 200);
}

QSize XObjectDockWindow::minimumSizeHint() const
{
    return QSize(0, 30);
}

void XObjectDockWindow::resizeEvent(QResizeEvent* event)
{
    XTreeState::Current().StartUpdateTimer(1000, true);
    QDockWidget::resizeEvent(event);
}
