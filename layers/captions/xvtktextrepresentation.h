#pragma once
// The text representation of a map caption: dragging or resizing it with the
// mouse keeps its record in step, and its edges snap to the edges of the
// other shown captions within a few pixels.

#include <vtkTextRepresentation.h>

class XCaptionItem;

class XvtkTextRepresentation : public vtkTextRepresentation
{
public:
    static XvtkTextRepresentation* New();
    vtkTypeMacro(XvtkTextRepresentation, vtkTextRepresentation);

    // A caption clicked on the map becomes the tree's current entry.
    void StartWidgetInteraction(double eventPos[2]) override;
    void WidgetInteraction(double eventPos[2]) override;

    void SetItem(XCaptionItem* item) { m_item = item; }
    XCaptionItem* Item() const { return m_item; }
    double SnapTolerance() const { return m_tolerance; }

protected:
    XvtkTextRepresentation();
    ~XvtkTextRepresentation() override;

private:
    XvtkTextRepresentation(const XvtkTextRepresentation&) = delete;
    void operator=(const XvtkTextRepresentation&) = delete;

    // The folder's snap of one edge (0 top, 1 right, 2 bottom, 3 left).
    bool Snap(int edge, double* value);
    // A corner drag: the x edge is tried first, then the y edge; the other
    // coordinate follows the drag's direction.
    void DragCorner(double& x, int xEdge, double dx, double& y, int yEdge, double dy);

    XCaptionItem* m_item = nullptr;
    double m_tolerance = 4.0;
};
