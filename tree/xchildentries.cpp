/*
 * Swaps a layer's child entries and restores the tree's earlier signal blocking afterwards, so
 * nested calls keep it held.
 */
#include "tree/xchildentries.h"

#include "tree/xobjectitem.h"

#include <QTreeWidget>

void RemakeChildEntries(XObjectItem* item, const std::function<void()>& build)
{
    QTreeWidget* tree = item->treeWidget();
    const bool blocked = tree ? tree->blockSignals(true) : false;
    item->DeleteChildren();
    build();
    if (tree)
        tree->blockSignals(blocked);
}
