#include "layers/common/xsitefolder.h"

#include <QIcon>
#include <QMenu>

XSiteFolder::XSiteFolder(XFolder* parent, const QString& name, FlagPlace place)
    : XRememberedFolder(parent, name, place)
{
}

XSiteFolder::XSiteFolder(XObjectList* tree, const QString& name, FlagPlace place)
    : XRememberedFolder(tree, name, place)
{
}

XSiteFolder::~XSiteFolder() = default;

QMenu* XSiteFolder::MakeContextMenu()
{
    auto* menu = new QMenu;
    connect(menu->addAction(QIcon(QStringLiteral(":/images/db.png")), QStringLiteral("Add...")),
            &QAction::triggered, this, [this] { AddXItem(); });
    AddKindEntries(menu);
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}

void XSiteFolder::AddKindEntries(QMenu*) {}

void XSiteFolder::CreateItemFromStream(QDataStream& in)
{
    XFolder::ItemFromStream(in);
}
