/*
 * Gives tree entries their shared behaviour: naming, sibling walks, moves, and the path from a
 * check box to the map. A check state alone shows nothing; SetVisible carries it on by calling
 * Show or Hide on the checked direct children. AllAncestorsChecked and CheckWithAncestors climb
 * through m_parentItem, while siblings and moves use Qt's own parent, or the tree widget for a
 * top-level entry. Most other operations are empty here, so a subclass overrides just what it
 * supports.
 */
#include "tree/xitem.h"

#include "data/xutility.h"
#include "tree/xtreestate.h"

#include <QDir>
#include <QTreeWidget>

// The QObject side gets no parent, so the tree item side alone decides the entry's lifetime. Move
// keeps an entry under the same parent, so m_parentItem stays right.
XItem::XItem(XItem* parent, const QString& name)
    : QObject(nullptr), QTreeWidgetItem(parent, QTreeWidgetItem::Type), m_parentItem(parent)
{
    Init(name);
}

XItem::XItem(QTreeWidget* tree, const QString& name)
    : QObject(nullptr), QTreeWidgetItem(tree, QTreeWidgetItem::Type), m_parentItem(nullptr)
{
    Init(name);
}

XItem::~XItem() = default;

QString XItem::UniqueName(const QStringList& names, const QString& base, int first)
{
    // With names "Map #2" and "Map #3", base "Map" and no first number, n starts at 2, both
    // candidates are taken and "Map #4" is returned.
    int n = first < 0 ? names.size() : first;
    QString candidate = base + QStringLiteral(" #") + QString::number(n);
    while (names.contains(candidate))
        candidate = base + QStringLiteral(" #") + QString::number(++n);
    return candidate;
}

void XItem::Init(const QString& name)
{
    lastFolder = QDir::homePath();
    setText(0, name);
}

XItem* XItem::From(QTreeWidgetItem* item)
{
    // The cast also adjusts the address, since QTreeWidgetItem is the second base of XItem.
    return dynamic_cast<XItem*>(item);
}

QString XItem::StartFolder() const
{
    return QDir(lastFolder).exists() ? lastFolder : QDir::currentPath();
}

XObjectItem* XItem::AsObjectItem()
{
    return nullptr;
}

QTreeWidgetItem* XItem::FirstChild()
{
    return childCount() > 0 ? child(0) : nullptr;
}

void XItem::setExpanded(bool expanded)
{
    QTreeWidgetItem::setExpanded(expanded);
}

int XItem::ChildCount(bool checkedOnly)
{
    if (!checkedOnly)
        return childCount();
    int n = 0;
    for (int i = 0; i < childCount(); ++i) {
        if (child(i)->checkState(0) == Qt::Checked)
            ++n;
    }
    return n;
}

void XItem::SetVisible(bool visible)
{
    // The early return keeps a repeated call from marking the document modified and from running
    // the children again.
    if (visible == m_visible)
        return;
    m_visible = visible;
    bool cursorSet = XUtility::SetWaitCursor();
    XTreeState& state = XTreeState::Current();
    state.SetDocumentModified();
    if (childCount() > 0) {
        // Runs before the first child's Show, so no child starts with the flag still set.
        if (visible)
            state.ClearStopLoadingFlag();
        for (XItem* c = From(FirstChild()); c; c = c->NextSibling()) {
            // An unchecked child is left alone in both directions; its own check state is not
            // changed here.
            if (!c->IsChecked())
                continue;
            if (visible)
                c->Show(true);
            else
                c->Hide(true);
        }
    }
    XUtility::RestoreCursor(&cursorSet);
}

void XItem::OnRemove() {}

int XItem::TypeId()
{
    return -1;
}

void XItem::AbortWork() {}
void XItem::ShowContextMenu() {}
void XItem::ShowFeatureMenu(QString) {}
void XItem::ShowSelectionMenu() {}
void XItem::MakeCurrent() {}
void XItem::SelectInRectangle(double, double, double, double) {}
void XItem::DeselectInRectangle(double, double, double, double) {}
void XItem::SelectInPolygon(ZPolygon2D) {}
void XItem::DeselectInPolygon(ZPolygon2D) {}
void XItem::TimePeriodChanged(int) {}
void XItem::AddXItem() {}
void XItem::ImportXItem() {}
void XItem::importFromFile() {}
void XItem::AddCustomXItem() {}
void XItem::SelectFeature(QString) {}
void XItem::DeselectFeature(QString) {}
void XItem::RemoveFeature(QString) {}
void XItem::LogoWidgetOpacityChanged(int) {}
void XItem::DrawOnMapLegend() {}
void XItem::UpdateOnMapLegend() {}
void XItem::DeleteOnMapLegend(bool) {}
void XItem::CreateOnMapLegend() {}
void XItem::ToggleOnMapLegend() {}

bool XItem::moveUp()
{
    return Move(-1);
}

bool XItem::moveDown()
{
    return Move(1);
}

bool XItem::Move(int step)
{
    QTreeWidgetItem* parentTreeItem = QTreeWidgetItem::parent();
    QTreeWidget* tree = treeWidget();
    if (!parentTreeItem && !tree)
        return false;
    const int i = parentTreeItem ? parentTreeItem->indexOfChild(this) : tree->indexOfTopLevelItem(this);
    const int count = parentTreeItem ? parentTreeItem->childCount() : tree->topLevelItemCount();
    // The first entry cannot go up nor the last down: with three entries, index 2 and step 1 gives
    // 2 >= 2 and is refused.
    if (step < 0 ? i < 1 : i >= count - 1)
        return false;
    // Qt forgets the expanded state when an item is taken out of the tree, so it is read first and
    // set again after the insert.
    const bool expanded = isExpanded();
    if (parentTreeItem) {
        parentTreeItem->takeChild(i);
        // The index counts after the removal: entry 1 of 3 moved down goes in at 2, the end of the
        // two left.
        parentTreeItem->insertChild(i + step, this);
    } else {
        tree->takeTopLevelItem(i);
        tree->insertTopLevelItem(i + step, this);
    }
    QTreeWidgetItem::setExpanded(expanded);
    if (QTreeWidget* owner = treeWidget())
        owner->setCurrentItem(this);
    return true;
}

bool XItem::IsChecked() const
{
    return checkState(0) == Qt::Checked;
}

bool XItem::AllAncestorsChecked() const
{
    // The walk starts at the entry itself, so an unchecked entry fails even under checked folders.
    for (const XItem* e = this; e; e = e->m_parentItem) {
        if (!e->IsChecked())
            return false;
    }
    return true;
}

XItem* XItem::NextSibling() const
{
    QTreeWidgetItem* self = const_cast<XItem*>(this);
    if (QTreeWidgetItem* p = QTreeWidgetItem::parent()) {
        const int i = p->indexOfChild(self);
        // A neighbour that is not an XItem also gives null and so ends a sibling walk.
        return i + 1 < p->childCount() ? From(p->child(i + 1)) : nullptr;
    }
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return nullptr;
    const int i = tree->indexOfTopLevelItem(self);
    return i + 1 < tree->topLevelItemCount() ? From(tree->topLevelItem(i + 1)) : nullptr;
}

XItem* XItem::PreviousSibling() const
{
    QTreeWidgetItem* self = const_cast<XItem*>(this);
    if (QTreeWidgetItem* p = QTreeWidgetItem::parent()) {
        const int i = p->indexOfChild(self);
        return i > 0 ? From(p->child(i - 1)) : nullptr;
    }
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return nullptr;
    const int i = tree->indexOfTopLevelItem(self);
    return i > 0 ? From(tree->topLevelItem(i - 1)) : nullptr;
}

void XItem::SetChecked(bool checked, bool notify)
{
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    if (notify)
        SetVisible(checked);
}

void XItem::CheckWithAncestors(bool checked)
{
    // Goes from the entry upwards, so an entry is already checked when its parent's SetVisible
    // looks for checked children.
    for (XItem* e = this; e; e = e->m_parentItem) {
        e->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        e->SetVisible(checked);
    }
}
