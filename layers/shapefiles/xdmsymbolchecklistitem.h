#pragma once
// The legend entry of one class of a classed point map (a data map or a
// Portal scatter map): a child of the map's tree item with the class's
// swatch and bounds, whose check box switches the class on or off in the
// map's shown classification. Until it is armed a change reaches the
// classification only; armed, the map follows (and what the map kind shows
// with it: its attribute table, its on-map legend).
//
// Library quillmere_datamaps.

#include "tree/xitem.h"

#include <QString>

class XClassMapItem;

class XDMSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XDMSymbolCheckListItem(int classIndex, XClassMapItem* owner, const QString& label);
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
    XClassMapItem* m_owner = nullptr;
    bool m_armed = false;
};
