#pragma once
// The legend entry of one site type of a Portal site collection: a child of
// the collection's tree item with the type's tinted symbol and name and a
// check box. Clearing the box hides the type's sites on the map and takes
// its selected sites out of the open viewer (they stay selected in the
// collection); setting it brings them back. The state lives in the
// collection's shown flags, by the type's position in the Portal's list.
//
// Library quillmere_wqp.

#include "layers/common/xsitesymbolchecklistitem.h"

class XNWQMCSiteItem;

class XNWQMCSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    XNWQMCSymbolCheckListItem(XNWQMCSiteItem* owner, int siteTypeIndex, const QString& name);
    ~XNWQMCSymbolCheckListItem() override;

    void SetVisible(bool checked) override;
    QMenu* BuildContextMenu() override;
    int SiteTypeIndex() const { return m_index; }

private:
    XNWQMCSiteItem* m_site;
    int m_index;
};
