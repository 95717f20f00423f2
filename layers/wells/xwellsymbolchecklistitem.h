#pragma once
// The legend entry of one symbol group of a well collection: a child of the
// collection's tree item with the group's symbol and display name and a
// check box. Clearing the box hides the group's wells on the map and takes
// its selected wells out of the collection's open viewers; setting it brings
// them back. The check state lives in the collection's data object, by group
// name, so it survives the entries being made anew.

#include "layers/common/xsitesymbolchecklistitem.h"

#include <QString>

class XSiteCollectionItem;
class ZStationData;

class XWellSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 108;

    // An entry of a collection item, over its data object.
    XWellSymbolCheckListItem(int legendField, XSiteCollectionItem* owner, ZStationData* data, const QString& name);
    ~XWellSymbolCheckListItem() override;

    // Records the group's state and derives the wells' shown flags from it;
    // once ready, also the viewers, counts, map, attribute table, baselines
    // and on-map legend.
    void SetVisible(bool checked) override;
    int TypeId() override { return kTypeId; }
    // The group menu.
    QMenu* BuildContextMenu() override;

    int LegendField() const { return m_legendField; }
    // The group's code in its legend field, from its display name.
    int GroupCode() const;

private:
    ZStationData* m_data = nullptr;
    int m_legendField = 0;
};
