#pragma once
// The legend entry of one station class (a type or a group, by the
// collection's symbol mode) of a surface-water station collection: a child
// of the collection's tree item with the class's symbol and name and a check
// box. Clearing the box hides the class's stations on the map and takes its
// selected stations out of the open windows; setting it brings them back.
// The check state lives in the data object's typeShown or groupShown, so it
// survives the entries being made anew.

#include "tree/xitem.h"

#include <QString>

class QMenu;
class XSiteCollectionItem;
class ZSWStationData;

class XSWStationSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 128;

    // An entry of a collection item, over its data object.
    XSWStationSymbolCheckListItem(int symbolMode, int classCode, XSiteCollectionItem* owner, ZSWStationData* data,
                                  const QString& text);
    ~XSWStationSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // Records the class's state and the stations' shown flags; once ready,
    // also the open windows, counts, map, attribute table and on-map legend.
    void SetVisible(bool checked) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    int TypeId() override { return kTypeId; }
    void ShowContextMenu() override;
    void MakeCurrent() override;

    // The class menu, built anew; the caller runs and deletes it.
    QMenu* BuildContextMenu();

    XSiteCollectionItem* Owner() const { return m_owner; }
    int SymbolMode() const { return m_symbolMode; }
    int ClassCode() const { return m_classCode; }
    // Until it is ready a check change reaches the data object only.
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

private:
    int m_symbolMode = 0;
    int m_classCode = 0;
    XSiteCollectionItem* m_owner = nullptr;
    ZSWStationData* m_data = nullptr;
    bool m_ready = false;
};
