#pragma once
// The legend entry of one colour class of a Landsat index layer: a child of
// the layer's tree item with the class colour and range and a check box.
// Clearing the box hides the class's cells on the map; the flag lives in the
// layer's current classification.
//
// Library quillmere_grids.

#include "tree/xitem.h"

class XNDVIItem;

class XNDVISymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XNDVISymbolCheckListItem(int classIndex, XNDVIItem* owner, const QString& label);
    ~XNDVISymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    void SetVisible(bool on) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int ClassIndex() const { return m_classIndex; }
    bool ReactsToChanges() const { return m_react; }
    void SetReactsToChanges(bool react) { m_react = react; }

private:
    int m_classIndex;
    XNDVIItem* m_owner;
    bool m_react = false;
};
