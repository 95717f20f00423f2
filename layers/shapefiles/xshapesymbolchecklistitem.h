#pragma once
// The legend entry of one symbology entry of a shapefile layer (the single
// symbol, a unique value or a graduated class): a child of the layer's tree
// item with the entry's swatch and a check box that switches the entry's
// features on or off. The flag lives in the layer's symbology.
//
// Library quillmere_shapefolder.

#include "tree/xitem.h"

class XShapeItem;
class ZSymbolData;

class XShapeSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XShapeSymbolCheckListItem(int mode, int index, XShapeItem* owner, const QString& label);
    ~XShapeSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // The check box from the entry's shown flag.
    void SyncFromClass();
    // The entry's shown flag; once armed, the layer is drawn again.
    void SetVisible(bool on) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int Mode() const { return m_mode; }
    int Index() const { return m_index; }
    bool IsArmed() const { return m_armed; }
    void Arm() { m_armed = true; }

private:
    // The entry's shown flag in the symbology; null when the entry is gone.
    int* ShownFlag() const;

    int m_mode;
    int m_index;
    XShapeItem* m_owner;
    bool m_armed = false;
};
