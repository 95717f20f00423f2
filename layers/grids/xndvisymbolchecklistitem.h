#pragma once
// The legend entry of one colour class of a Landsat index layer (see
// XGridSymbolCheckListItem).
//
// Library quillmere_grids.

#include "layers/grids/xgridsymbolchecklistitem.h"

class XNDVIItem;

class XNDVISymbolCheckListItem : public XGridSymbolCheckListItem
{
    Q_OBJECT
public:
    XNDVISymbolCheckListItem(int classIndex, XNDVIItem* owner, const QString& label);
    ~XNDVISymbolCheckListItem() override;
};
