#pragma once
// Base of a site collection's legend entries: a child of the collection's
// tree item with a group's symbol and name and a check box. Clearing the box
// hides the group's sites on the map and takes its selected sites out of the
// open windows; setting it brings them back. The entry stands for its
// collection (AsObjectItem, MakeCurrent) and offers the group menu. The kind
// keeps the group's state in its data object and redraws what depends on it.

#include "tree/xitem.h"

#include <QString>
#include <QStringList>

class QMenu;
class XSiteCollectionItem;

class XSiteSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XSiteSymbolCheckListItem(XSiteCollectionItem* owner, const QString& text);
    ~XSiteSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void ShowContextMenu() override;
    void MakeCurrent() override;

    // The group menu, built anew (null: none); the caller runs and deletes it.
    virtual QMenu* BuildContextMenu() = 0;

    XSiteCollectionItem* Owner() const { return m_owner; }
    // Until it is ready a check change reaches the data object only.
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

protected:
    // Whether the owner still stands (it is not being destroyed).
    bool OwnerStands() const;
    // The group's selected sites into the open windows, or out of them.
    void FollowCheck(bool checked, const QStringList& selected);

    XSiteCollectionItem* m_owner = nullptr;

private:
    bool m_ready = false;
};
