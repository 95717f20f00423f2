#pragma once
// The map visual of a rectilinear grid: the cells inside the area, each from
// the four nodes of its polygon in the grid's own (possibly turned) lattice,
// neighbours of one class along a row merged into one polygon; the row and
// column lines as grid lines; the picked cell's outline. The node lattice
// comes computed from the data object: nothing is converted per redraw but
// the grid lines.
//
// Library quillmere_grids.

#include "layers/grids/vselectedcells.h"

class ZRG;

class VRG : public VSelectedCells
{
public:
    explicit VRG(ZRG* data);
    ~VRG() override;

    void BuildGridLines() override;

protected:
    const QList<int>& SelectedCells() const override;
    int LatticeColumns() const override;
    int LatticeRows() const override;
    double SelectedCellArea(int position, int cell) const override;
    bool NodesReady() override;
    bool CellAt(double x, double y, int* column, int* row) override;
    double VisibleAreaRatio() const override;

private:
    ZRG* m_rg;
};
