/*
 * Passes the class index, owner and label to the base entry and keeps the owner as an XRMItem.
 */
#include "layers/grids/xrmsymbolchecklistitem.h"

#include "layers/grids/xrmitem.h"

XRMSymbolCheckListItem::XRMSymbolCheckListItem(int classIndex, XRMItem* owner, const QString& label)
    : XGridSymbolCheckListItem(classIndex, owner, label), m_owner(owner)
{
}

XRMSymbolCheckListItem::~XRMSymbolCheckListItem() = default;
