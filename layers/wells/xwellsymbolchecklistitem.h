#pragma once
// The legend entry of one symbol group of a well collection: a child of the
// collection's tree item with the group's symbol and display name and a
// check box. Clearing the box hides the group's wells on the map and takes
// its selected wells out of the collection's open viewers; setting it brings
// them back. The check state lives in the collection's data object, by group
// name, so it survives the entries being made anew.

#include "tree/xitem.h"

#include <QString>

class QMenu;
class XSiteCollectionItem;
class ZStationData;

class XWellSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 108;

    // An entry of a collection item, over its data object.
    XWellSymbolCheckListItem(int legendField, XSiteCollectionItem* owner, ZStationData* data, const QString& name);
    ~XWellSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // Records the group's state and derives the wells' shown flags from it;
    // once ready, also the viewers, counts, map, attribute table, baselines
    // and on-map legend.
    void SetVisible(bool checked) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    int TypeId() override { return kTypeId; }
    void ShowContextMenu() override;
    void MakeCurrent() override;

    // The group menu, built anew; the caller runs and deletes it.
    QMenu* BuildContextMenu();

    XSiteCollectionItem* Owner() const { return m_owner; }
    int LegendField() const { return m_legendField; }
    // The group's code in its legend field, from its display name.
    int GroupCode() const;
    // Until it is ready a check change reaches the data object only.
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

private:
    XSiteCollectionItem* m_owner = nullptr;
    ZStationData* m_data = nullptr;
    int m_legendField = 0;
    bool m_ready = false;
};
