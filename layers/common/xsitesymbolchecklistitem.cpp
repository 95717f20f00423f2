/*
 * Passes a legend entry's actions on to the collection that is also its tree parent; FollowCheck
 * needs a live owner, which OwnerStands tells.
 */
#include "layers/common/xsitesymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"

#include <QCursor>
#include <QMenu>

#include <memory>

XSiteSymbolCheckListItem::XSiteSymbolCheckListItem(XSiteCollectionItem* owner, const QString& text)
    : XItem(owner, text), m_owner(owner)
{
}

XSiteSymbolCheckListItem::~XSiteSymbolCheckListItem() = default;

XObjectItem* XSiteSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XSiteSymbolCheckListItem::ShowContextMenu()
{
    // An entry without a group menu shows none.
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    // exec blocks until the menu closes, so the menu is deleted only after the choice is made.
    if (menu)
        menu->exec(QCursor::pos());
}

void XSiteSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}

bool XSiteSymbolCheckListItem::OwnerStands() const
{
    // The pointer can still be set while the owner is being torn down, hence the second test.
    return m_owner && !m_owner->IsBeingDestroyed();
}

void XSiteSymbolCheckListItem::FollowCheck(bool checked, const QStringList& selected)
{
    if (checked)
        m_owner->AddSites(selected, true);
    else
        m_owner->RemoveSites(selected, true, false);
}
