/*
 * Passes a Landsat class's index, owner and label to the shared grid legend entry, adding nothing.
 */
#include "layers/grids/xndvisymbolchecklistitem.h"

#include "layers/grids/xndviitem.h"

XNDVISymbolCheckListItem::XNDVISymbolCheckListItem(int classIndex, XNDVIItem* owner, const QString& label)
    : XGridSymbolCheckListItem(classIndex, owner, label)
{
}

XNDVISymbolCheckListItem::~XNDVISymbolCheckListItem() = default;
