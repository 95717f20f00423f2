#pragma once
// The legend entry of one class of a Portal scatter map: a child of the
// map's tree item with the class's swatch and bounds, whose check box
// switches the class on or off. Until it is armed a change reaches the
// classification only; armed, the map and its on-map legend follow.
//
// Library quillmere_wqpmaps.

#include "tree/xitem.h"

class XWQP_DMItem;

class XWQP_DMSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XWQP_DMSymbolCheckListItem(int classIndex, XWQP_DMItem* owner, const QString& label);
    ~XWQP_DMSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // The check box takes the class's switch without side effects.
    void UpdateCheckState();
    void SetVisible(bool on) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int ClassIndex() const { return m_classIndex; }
    void SetArmed(bool armed) { m_armed = armed; }

private:
    int m_classIndex = 0;
    XWQP_DMItem* m_owner = nullptr;
    bool m_armed = false;
};
