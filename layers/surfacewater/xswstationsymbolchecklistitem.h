#pragma once
// The legend entry of one station class (a type or a group, by the
// collection's symbol mode) of a surface-water station collection: a child
// of the collection's tree item with the class's symbol and name and a check
// box. Clearing the box hides the class's stations on the map and takes its
// selected stations out of the open windows; setting it brings them back.
// The check state lives in the data object's typeShown or groupShown, so it
// survives the entries being made anew.

#include "layers/common/xsitesymbolchecklistitem.h"

#include <QString>

class XSiteCollectionItem;
class ZSWStationData;

class XSWStationSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 128;

    // An entry of a collection item, over its data object.
    XSWStationSymbolCheckListItem(int symbolMode, int classCode, XSiteCollectionItem* owner, ZSWStationData* data,
                                  const QString& text);
    ~XSWStationSymbolCheckListItem() override;

    // Records the class's state and the stations' shown flags; once ready,
    // also the open windows, counts, map, attribute table and on-map legend.
    void SetVisible(bool checked) override;
    int TypeId() override { return kTypeId; }
    // The class menu.
    QMenu* BuildContextMenu() override;

    int SymbolMode() const { return m_symbolMode; }
    int ClassCode() const { return m_classCode; }

private:
    int m_symbolMode = 0;
    int m_classCode = 0;
    ZSWStationData* m_data = nullptr;
};
