/*
 * Keeps a folder's expanded and checked flags in step with what the tree shows. setExpanded and
 * SetVisible write the flag before passing the call to XFolder, and RestoreState goes the other
 * way, reading the flags and applying them to the folder. Both directions use the same two
 * accessors, which pick the storage. The rest builds menus and child names for derived folders.
 */
#include "tree/xrememberedfolder.h"

#include "tree/xobjectlist.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

XRememberedFolder::XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag,
                                     int typeId, bool restoreShows)
    : XFolder(tree, name), m_flag(flag), m_typeId(typeId), m_restoreShows(restoreShows)
{
}

// m_flag keeps the value FolderFlagCount here, which names no folder, so place has to supply both
// functions.
XRememberedFolder::XRememberedFolder(XFolder* parent, const QString& name, FlagPlace place)
    : XFolder(parent, name), m_place(place)
{
}

XRememberedFolder::XRememberedFolder(XObjectList* tree, const QString& name, FlagPlace place)
    : XFolder(tree, name), m_place(place)
{
}

XRememberedFolder::~XRememberedFolder() = default;

bool& XRememberedFolder::RememberedExpanded()
{
    // The place is asked on each call because the current state can change; the reference returned
    // is the stored flag itself, so assigning to it is what remembers.
    return m_place.expanded ? m_place.expanded() : XTreeState::Current().ExpandedFlag(m_flag);
}

bool& XRememberedFolder::RememberedChecked()
{
    return m_place.checked ? m_place.checked() : XTreeState::Current().CheckedFlag(m_flag);
}

void XRememberedFolder::setExpanded(bool expanded)
{
    RememberedExpanded() = expanded;
    XFolder::setExpanded(expanded);
}

void XRememberedFolder::SetVisible(bool visible)
{
    RememberedChecked() = visible;
    XFolder::SetVisible(visible);
}

void XRememberedFolder::RestoreState()
{
    setExpanded(RememberedExpanded());
    const bool checked = RememberedChecked();
    if (m_restoreShows)
        SetChecked(checked, true);
    else
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QMenu* XRememberedFolder::MakeContextMenu()
{
    return nullptr;
}

void XRememberedFolder::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    // exec returns only when the menu has closed, so the menu can be deleted on leaving.
    if (menu)
        menu->exec(QCursor::pos());
}

QStringList XRememberedFolder::OtherChildNames(const XItem* self) const
{
    QStringList names;
    for (XItem* child : Children()) {
        if (child != self)
            names << child->text(0);
    }
    return names;
}

QString XRememberedFolder::NewChildName(const QString& base, const XItem* self) const
{
    // Leaving self out keeps an item's own present text from counting as taken.
    return UniqueName(OtherChildNames(self), base, 1);
}

QMenu* XRememberedFolder::MakeFolderMenu(const QString& addText)
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/add.png")), addText, this, &XItem::AddXItem);
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}

void XRememberedFolder::AddRemoveAndMoveEntries(QMenu* menu, XItem* item)
{
    QAction* remove = menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), tr("Remove Item"));
    if (auto* tree = qobject_cast<XObjectList*>(item->treeWidget()))
        connect(remove, &QAction::triggered, tree, &XObjectList::removeObject);
    menu->addSeparator();
    if (item->PreviousSibling())
        menu->addAction(QIcon(QStringLiteral(":/images/northarrow.png")), tr("Move Up"), item, &XItem::moveUp);
    if (item->NextSibling())
        menu->addAction(QIcon(QStringLiteral(":/images/southarrow.png")), tr("Move Down"), item, &XItem::moveDown);
}

void XRememberedFolder::MakeCurrentEntry(XItem* item)
{
    QTreeWidget* tree = item->treeWidget();
    if (!tree)
        return;
    // Walks from the current entry up to the root: if a grandchild of item is current, item is met
    // on the way and the selection stays. With no current entry the loop is skipped and item is
    // selected.
    for (QTreeWidgetItem* p = tree->currentItem(); p; p = p->parent())
        if (p == item)
            return;
    tree->setCurrentItem(item);
}
