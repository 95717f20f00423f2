/*
 * Ties VTK's logo widget to a tree item: a press makes the owner current before the base class
 * starts the drag, and IsInteracting reports whether the widget has left its start state.
 */
#include "map/xvtklogowidget.h"

#include "map/xmapstate.h"

#include <vtkBorderRepresentation.h>
#include <vtkLogoRepresentation.h>
#include <vtkObjectFactory.h>
#include <vtkProperty2D.h>

vtkStandardNewMacro(XvtkLogoWidget);

XvtkLogoWidget::XvtkLogoWidget() = default;

XvtkLogoWidget::~XvtkLogoWidget() = default;

bool XvtkLogoWidget::IsInteracting() const
{
    return Enabled && WidgetState != Start;
}

void XvtkLogoWidget::StartInteraction()
{
    if (m_owner)
        XMapState::Get()->MakeLegendItemCurrent(m_owner);
    vtkLogoWidget::StartInteraction();
}

void XvtkLogoWidget::SetLegendOpacity(vtkLogoWidget* widget, double fraction)
{
    auto* representation = widget ? vtkLogoRepresentation::SafeDownCast(widget->GetRepresentation()) : nullptr;
    // A null widget or another kind of representation ends here, before the document is marked
    // modified.
    if (!representation)
        return;
    XMapState::Get()->SetDocumentModified();
    representation->GetImageProperty()->SetOpacity(fraction);
}
