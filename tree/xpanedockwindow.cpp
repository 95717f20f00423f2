/*
 * Swaps the widget a dock displays: the outgoing pane is hidden, then the incoming one, or the
 * built-in table for null, is installed and shown. The shown widget is held through a QPointer, so
 * a pane that its owner deletes reads as null here and the next swap skips hiding it. A resize
 * also restarts the tree state's update timer.
 */
#include "tree/xpanedockwindow.h"

#include "tree/xtreestate.h"

#include <QHeaderView>
#include <QTableWidget>

XPaneDockWindow::XPaneDockWindow(const QString& title, QWidget* parent) : QDockWidget(title, parent)
{
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_defaultTable = new QTableWidget(0, 2, this);
    m_defaultTable->setColumnWidth(0, 130);
    m_defaultTable->horizontalHeader()->setStretchLastSection(true);
    m_defaultTable->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_defaultTable->verticalHeader()->hide();
    m_defaultTable->setSelectionMode(QAbstractItemView::NoSelection);
    for (int c = 0; c < 2; ++c)
        m_defaultTable->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetTableWidget(m_defaultTable);
}

XPaneDockWindow::~XPaneDockWindow() = default;

void XPaneDockWindow::SetTableWidget(QWidget* pane)
{
    if (m_shown)
        m_shown->hide();
    // The dock keeps the widget it gives up as a child (panes belong to
    // their items, which delete them).
    QWidget* next = pane ? pane : m_defaultTable;
    m_shown = next;
    setWidget(next);
    // A pane can arrive hidden, from its own setup or from an earlier swap, so it has to be shown
    // explicitly.
    next->show();
}

void XPaneDockWindow::resizeEvent(QResizeEvent* event)
{
    XTreeState::Current().RestartUpdateTimer(1000);
    QDockWidget::resizeEvent(event);
}
