#pragma once
// The map visual of a Landsat index layer: every region cell whose mean
// falls into a switched-on class of the current display type becomes a
// quadrilateral coloured through a lookup table made from the class breaks;
// all cells are one actor. The cell corners are converted from the reference
// image's UTM zone once per load and kept, so a rebuild after a class or
// period change converts no coordinates. Picks go through the layer's
// MapToCell; the picked cell gets a white outline above the layer.
//
// Library quillmere_grids.

#include "map/vobject.h"

#include <vtkLookupTable.h>
#include <vtkSmartPointer.h>

#include <vector>

class XMapItem;
class ZNDVI;

class VNDVI : public VObject
{
public:
    VNDVI(XMapItem* item, ZNDVI* data);
    ~VNDVI() override;

    // Refresh without rendering; the layer is usable when it answers true.
    bool Build();
    bool Rebuild() override { return Build(); }
    // What the item's rebuild runs (after a view change, a show, a reopened
    // document): the props of the view as it is now.
    bool Create(bool render, int reserved) override;
    // Rebuilds the props; always true.
    virtual bool Refresh(bool render);
    // The cell under the last interactor event, as decimal text; empty
    // outside the grid.
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    QString FeatureIdAtCursor();
    // A white outline around the cell (none for an empty or negative id).
    void HighlightFeature(QString featureId, bool on) override;
    // Nothing to do for this layer.
    virtual void UpdateStepVolume() {}
    virtual void ClassifyCells() {}
    virtual void BuildCells();
    void BuildLookupTable();
    // The kept corners are computed again at the next build (after a load).
    void ForgetCorners() { m_cornersKey.clear(); }

    vtkLookupTable* LookupTable() const { return m_lookupTable; }
    double Depth() const;
    // Corner conversions made for the kept corners since construction.
    long long CornerConversions() const { return m_conversions; }

protected:
    // The main view's corners in map coordinates (XMapState).
    virtual bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const;

private:
    // The corners of every region cell, from one conversion per grid node;
    // kept while the grid and its cells stay the same.
    void UpdateCorners();
    bool IsInView() const;

    XMapItem* m_item = nullptr;
    ZNDVI* m_layer = nullptr;
    vtkSmartPointer<vtkLookupTable> m_lookupTable;
    // Per region cell (in cells order): top-left, bottom-left, bottom-right,
    // top-right, x and y each; NaN when a corner could not be converted.
    std::vector<double> m_corners;
    QString m_cornersKey;
    long long m_conversions = 0;
};
