#include "layers/common/xsitefolder.h"

#include "tree/xtreestate.h"

#include <QIcon>
#include <QMenu>

XSiteFolder::XSiteFolder(XFolder* parent, const QString& name) : XFolder(parent, name) {}

XSiteFolder::XSiteFolder(XObjectList* tree, const QString& name) : XFolder(tree, name) {}

XSiteFolder::~XSiteFolder() = default;

void XSiteFolder::setExpanded(bool expanded)
{
    RememberedExpanded() = expanded;
    QTreeWidgetItem::setExpanded(expanded);
}

void XSiteFolder::SetVisible(bool checked)
{
    RememberedChecked() = checked;
    XFolder::SetVisible(checked);
}

void XSiteFolder::RestoreState()
{
    setExpanded(RememberedExpanded());
    SetChecked(RememberedChecked(), true);
}

void XSiteFolder::AddCollectionEntries(QMenu* menu, bool hasCollections)
{
    if (!menu || !hasCollections)
        return;
    menu->addSeparator();
    connect(menu->addAction(QIcon(QStringLiteral(":/images/show.png")), QStringLiteral("Show All Items")),
            &QAction::triggered, this, &XFolder::showAllObjects);
    connect(menu->addAction(QIcon(QStringLiteral(":/images/hide.png")), QStringLiteral("Hide All Items")),
            &QAction::triggered, this, &XFolder::hideAllObjects);
    if (!XTreeState::Current().IsBusy()) {
        menu->addSeparator();
        connect(menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), QStringLiteral("Remove All Items")),
                &QAction::triggered, this, &XFolder::removeAllObjects);
    }
}
