#pragma once
// The box of a tree item's on-map legend on the overlay renderer: the item's
// legend picture in a border. Its place and width are the legend record's
// (pixels from the canvas's lower left), its height follows the picture's
// aspect ratio. While the user moves or resizes it, its edges snap to the
// same edges of the other legends shown, and the new place goes back into
// the record, which the document saves.

#include <vtkLogoRepresentation.h>

class LogoData;
class XMapItem;

class XvtkLogoRepresentation : public vtkLogoRepresentation
{
public:
    static XvtkLogoRepresentation* New();
    vtkTypeMacro(XvtkLogoRepresentation, vtkLogoRepresentation);

    // The box from the legend record: normalised place and size on the
    // renderer, the picture's texture over it, the border.
    void BuildRepresentation() override;
    // VTK's border interaction (move inside, corners and edges resize),
    // with snapping, keeping the legend record in step.
    void WidgetInteraction(double eventPos[2]) override;

    // The legend record inside the owner's data object (not owned).
    void SetLegendData(LogoData* legend) { m_legend = legend; Modified(); }
    LogoData* GetLegendData() const { return m_legend; }
    // The tree item whose legend this is (not owned); the snapping leaves
    // the item's own legend out.
    void SetOwnerItem(XMapItem* owner) { m_owner = owner; }
    XMapItem* GetOwnerItem() const { return m_owner; }
    double GetSnapTolerance() const { return m_snapTolerance; }

    // The texture's corners in display pixels (lower-left, lower-right,
    // upper-right, upper-left), as the last build placed them.
    void GetTextureCorners(double corners[4][2]) const;

protected:
    XvtkLogoRepresentation();
    ~XvtkLogoRepresentation() override;

private:
    XvtkLogoRepresentation(const XvtkLogoRepresentation&) = delete;
    void operator=(const XvtkLogoRepresentation&) = delete;

    // Asks the tree to snap a normalised edge (0 top, 1 right, 2 bottom,
    // 3 left) to the same edge of another legend; true when it did.
    bool Snap(int edge, double* value) const;

    LogoData* m_legend = nullptr;
    XMapItem* m_owner = nullptr;
    double m_snapTolerance = 4.0;
};
