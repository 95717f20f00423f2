#pragma once
// The map visual of a rectilinear grid: the cells inside the area, each from
// the four nodes of its polygon in the grid's own (possibly turned) lattice,
// neighbours of one class along a row merged into one polygon; the row and
// column lines as grid lines; the picked cell's outline. The node lattice
// comes computed from the data object: nothing is converted per redraw but
// the grid lines.
//
// Library quillmere_grids.

#include "layers/grids/vrm.h"

class ZRG;

class VRG : public VRM
{
public:
    explicit VRG(ZRG* data);
    ~VRG() override;

    bool IsInView() override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool on) override;
    void UpdateStepVolume() override;
    // One class index per selected cell (-1: not drawn).
    void ClassifyCells(QVector<int>& classes) override;
    void BuildCells() override;
    void BuildGridLines() override;

private:
    ZRG* m_rg;
};
