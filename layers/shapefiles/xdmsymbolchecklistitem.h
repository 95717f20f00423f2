#pragma once
// The legend entry of one class of a data map: a child of the map's tree
// item with the class's swatch and bounds, whose check box switches the
// class on or off in the map's active classification. Until it is armed a
// change reaches the classification only; armed, the map, its attribute
// table and its on-map legend follow.
//
// Library quillmere_datamaps.

#include "tree/xitem.h"

#include <QString>

class XDMItem;

class XDMSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XDMSymbolCheckListItem(int classIndex, XDMItem* owner, const QString& label);
    ~XDMSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // The check box takes the class's switch (reaching the classification
    // only while not armed).
    void SyncFromClass();
    void SetVisible(bool on) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int ClassIndex() const { return m_classIndex; }
    bool IsArmed() const { return m_armed; }
    void SetArmed(bool armed) { m_armed = armed; }

private:
    int m_classIndex = 0;
    XDMItem* m_owner = nullptr;
    bool m_armed = false;
};
