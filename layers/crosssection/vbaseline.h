#pragma once
// The cross-section baselines of one well collection on the map: one line
// actor through every entry of each shown baseline, coloured per baseline
// through a lookup table, and one pickable actor of textured handles, a
// square per entry. The handles are numbered over the shown baselines in
// list order (the cell a canvas pick delivers); dragging a handle moves it,
// dropping it near a shown well ties it to the well, and a dropped midpoint
// handle becomes a vertex with two new midpoints. The visual keeps no
// baseline state: every build reads the baselines afresh.

#include "map/vobject.h"

#include <vtkLookupTable.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>

class XStationItem;
class ZStationData;
class CrossSectionBaseline;

class VBaseline : public VObject
{
public:
    static constexpr double LineDepth = -3995.0;
    static constexpr double HandleDepth = -3795.0;
    // At this many map units per pixel or more nothing is drawn.
    static constexpr double MaxUnitsPerPixel = 10000.0;

    VBaseline(XStationItem* item, ZStationData* data);
    ~VBaseline() override;

    bool Build();
    bool Refresh(bool render);
    // The item's rebuild: Refresh without rendering.
    bool Rebuild() override;
    // The id of the shown baseline owning the handle; empty for none.
    QString GetFeatureId(int cell);
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    QString GetClassName() override;
    // A handle dragged to a map point (x, y): always true.
    bool MoveVertex(int cell, const double* point) override;
    // The handle dropped; true when a midpoint handle became a vertex (the
    // picked cell then moves on by one).
    bool DropVertex(int cell, const double* point);
    // The canvas's release after a drag.
    bool VertexClicked(int cell, const double* point) override;

    // Map units per pixel at depth z (the canvas's; tests set their own).
    virtual double WorldUnitsPerPixel(double z);
    // The handle half-size h for the current scale, the scale raised to 0.5
    // first; 0 when nothing is drawn at that scale.
    double HandleHalfSize();

    vtkLookupTable* LookupTable() const { return m_lookupTable; }

private:
    void UpdateLookupTable();
    ZStationData* StationData() const;
    // Takes the first collection off the renderer and empties it.
    void TakeDown();
    // Builds again, puts the first collection back and renders.
    void PutUp();
    // Entries j - 1 and j + 1 of a vertex j put half-way to their outer
    // neighbours.
    static void FollowNeighbours(CrossSectionBaseline& baseline, int j);

    XStationItem* m_item = nullptr;
    vtkSmartPointer<vtkLookupTable> m_lookupTable;
    vtkSmartPointer<vtkTexture> m_texture;
};
