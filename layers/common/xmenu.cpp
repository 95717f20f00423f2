/*
 * Shows the highlighted action's tooltip at the pointer on a tooltip event; otherwise hides it,
 * then lets QMenu handle the event as usual.
 */
#include "layers/common/xmenu.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolTip>

XMenu::XMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

XMenu::~XMenu() = default;

bool XMenu::event(QEvent* event)
{
    QAction* active = activeAction();
    if (event->type() == QEvent::ToolTip && active)
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), active->toolTip());
    else
        QToolTip::hideText();
    return QMenu::event(event);
}
