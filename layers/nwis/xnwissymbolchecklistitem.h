#pragma once
// The legend child of an NWIS collection: "Wells" or "Stations" with the
// kind's icon and a check box over the collection's legend flag of its
// class. Clearing the box hides the sites on the map and takes the selected
// ones out of the open viewer (they stay selected in the collection);
// setting it brings them back.
//
// Library quillmere_nwis.

#include "layers/common/xsitesymbolchecklistitem.h"

class XSiteCollectionItem;
class ZNWISData;

class XNWISSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 125;

    XNWISSymbolCheckListItem(int classIndex, XSiteCollectionItem* owner, ZNWISData* data, const QString& text);
    ~XNWISSymbolCheckListItem() override;

    int TypeId() override { return kTypeId; }
    void SetVisible(bool checked) override;
    // The check box from the class's legend flag, with SetVisible run.
    void SyncCheckState();
    // The entry offers no menu of its own.
    QMenu* BuildContextMenu() override { return nullptr; }

    int ClassIndex() const { return m_class; }

private:
    // The collection, null once it is going.
    ZNWISData* Data() const;

    ZNWISData* m_data = nullptr;
    int m_class = 0;
};
