#include "tree/xrememberedfolder.h"

#include "tree/xobjectlist.h"

#include <QIcon>
#include <QMenu>

XRememberedFolder::XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag,
                                     int typeId, bool restoreShows)
    : XFolder(tree, name), m_flag(flag), m_typeId(typeId), m_restoreShows(restoreShows)
{
}

XRememberedFolder::~XRememberedFolder() = default;

void XRememberedFolder::setExpanded(bool expanded)
{
    XTreeState::Current().ExpandedFlag(m_flag) = expanded;
    XFolder::setExpanded(expanded);
}

void XRememberedFolder::SetVisible(bool visible)
{
    XTreeState::Current().CheckedFlag(m_flag) = visible;
    XFolder::SetVisible(visible);
}

void XRememberedFolder::RestoreState()
{
    XTreeState& state = XTreeState::Current();
    setExpanded(state.ExpandedFlag(m_flag));
    const bool checked = state.CheckedFlag(m_flag);
    if (m_restoreShows)
        SetChecked(checked, true);
    else
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QString XRememberedFolder::NumberedName(const QString& base, const QStringList& names)
{
    int n = names.size();
    QString candidate = base + QStringLiteral(" #") + QString::number(n);
    while (names.contains(candidate))
        candidate = base + QStringLiteral(" #") + QString::number(++n);
    return candidate;
}

QMenu* XRememberedFolder::MakeFolderMenu(const QString& addText)
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/add.png")), addText, this, &XItem::AddXItem);
    if (childCount() > 0) {
        menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(":/images/show.png")), tr("Show All Items"), this,
                        &XFolder::showAllObjects);
        menu->addAction(QIcon(QStringLiteral(":/images/hide.png")), tr("Hide All Items"), this,
                        &XFolder::hideAllObjects);
        if (!XTreeState::Current().IsBusy()) {
            menu->addSeparator();
            menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), tr("Remove All Items"), this,
                            &XFolder::removeAllObjects);
        }
    }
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
    for (QTreeWidgetItem* p = tree->currentItem(); p; p = p->parent())
        if (p == item)
            return;
    tree->setCurrentItem(item);
}
