#pragma once
// Base of the site collections' properties panes: the pane reads the
// collection's data object through the collection item until the item goes
// (ItemGone, told by the item's teardown); from then on it shows nothing of
// it. The kind fills the rows of its picked site.

#include "tree/xpropertytablewidget.h"

class XSiteCollectionItem;

class XSitePropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    XSitePropertyTable(XSiteCollectionItem* item, QWidget* parent);
    ~XSitePropertyTable() override;

    // The item is going: the pane no longer reaches it.
    void ItemGone() { m_site = nullptr; }

protected:
    // The collection; null once it is gone.
    XSiteCollectionItem* m_site = nullptr;
};
