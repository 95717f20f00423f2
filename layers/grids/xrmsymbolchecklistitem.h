#pragma once
// The legend entry of one colour class of a gridded map (see
// XGridSymbolCheckListItem).
//
// Library quillmere_grids.

#include "layers/grids/xgridsymbolchecklistitem.h"

class XRMItem;

class XRMSymbolCheckListItem : public XGridSymbolCheckListItem
{
    Q_OBJECT
public:
    XRMSymbolCheckListItem(int classIndex, XRMItem* owner, const QString& label);
    ~XRMSymbolCheckListItem() override;

    XRMItem* Owner() const { return m_owner; }

private:
    XRMItem* m_owner;
};
