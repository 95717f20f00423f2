#pragma once
// The widget that moves and resizes a tree item's on-map legend. A press on
// the legend of an item that is not the tree's current entry first shows
// that item's panes.

#include <vtkLogoWidget.h>

class XMapItem;

class XvtkLogoWidget : public vtkLogoWidget
{
public:
    static XvtkLogoWidget* New();
    vtkTypeMacro(XvtkLogoWidget, vtkLogoWidget);

    void SetOwnerItem(XMapItem* owner) { m_owner = owner; }
    XMapItem* GetOwnerItem() const { return m_owner; }
    // The legend is held by the mouse (being moved or resized), or the
    // pointer is over it, so the map's styles leave the event and the cursor
    // to it.
    bool IsInteracting() const;

    // The legend picture's opacity (0..1); marks the document modified.
    static void SetLegendOpacity(vtkLogoWidget* widget, double fraction);

protected:
    XvtkLogoWidget();
    ~XvtkLogoWidget() override;
    void StartInteraction() override;

private:
    XvtkLogoWidget(const XvtkLogoWidget&) = delete;
    void operator=(const XvtkLogoWidget&) = delete;

    XMapItem* m_owner = nullptr;
};
