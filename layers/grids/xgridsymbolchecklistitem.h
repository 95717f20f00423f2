#pragma once
// The legend entry of one colour class of a class-coloured grid layer: a
// child of the layer's tree item with the class colour and range and a
// check box. Clearing the box hides the class's cells on the map and
// refreshes the picked cell's properties; the flag lives in the layer's
// current classification.
//
// Library quillmere_grids.

#include "tree/xitem.h"

class QColor;
class QPixmap;
class XObjectItem;

class XGridSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    // owner's data object offers XClassedGridData.
    XGridSymbolCheckListItem(int classIndex, XObjectItem* owner, const QString& label);
    ~XGridSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // Stores the class's flag; once reacting, redraws the layer.
    void SetVisible(bool on) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int ClassIndex() const { return m_classIndex; }
    // Clear while the owner builds or bulk-changes its entries.
    bool ReactsToChanges() const { return m_react; }
    void SetReactsToChanges(bool react) { m_react = react; }

    // The entry's icon: a square of the class colour.
    static QPixmap ClassIcon(const QColor& color);
    // Every class entry of owner on or off as one change: the entries do
    // not react.
    static void SetAllClasses(XObjectItem* owner, bool on);

private:
    int m_classIndex;
    XObjectItem* m_ownerItem;
    bool m_react = false;
};
