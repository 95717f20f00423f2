#pragma once
// The legend entry of one colour class of a gridded map: a child of the
// map's tree item with the class colour and range and a check box. Clearing
// the box hides the class's cells on the map and refreshes the picked
// cell's properties; the flag lives in the map's current classification.
//
// Library quillmere_grids.

#include "tree/xitem.h"

class XRMItem;

class XRMSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XRMSymbolCheckListItem(int classIndex, XRMItem* owner, const QString& label);
    ~XRMSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // Stores the class's flag; once reacting, redraws the map.
    void SetVisible(bool on) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int ClassIndex() const { return m_classIndex; }
    XRMItem* Owner() const { return m_owner; }
    // Clear while the owner builds or bulk-changes its entries.
    bool ReactsToChanges() const { return m_react; }
    void SetReactsToChanges(bool react) { m_react = react; }

private:
    int m_classIndex;
    XRMItem* m_owner;
    bool m_react = false;
};
