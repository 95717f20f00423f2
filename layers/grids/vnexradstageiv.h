#pragma once
// The map visual of NEXRAD Stage IV precipitation: the selected polar-grid
// cells, neighbours of one class along a grid row as one polygon; with the
// grid shown, the southern and western edges of every shaded cell joined
// into polylines (the northern and eastern border of an area stays open).
//
// Library quillmere_grids.

#include "layers/grids/vselectedcells.h"

class ZNEXRADStageIV;

class VNEXRADStageIV : public VSelectedCells
{
public:
    explicit VNEXRADStageIV(ZNEXRADStageIV* data);
    ~VNEXRADStageIV() override;

    bool Refresh(bool render) override;
    // No lattice lines: the cell edges take their place.
    void BuildGridLines() override;
    void BuildCellEdges();

protected:
    const QList<int>& SelectedCells() const override;
    int LatticeColumns() const override;
    int LatticeRows() const override;
    double SelectedCellArea(int position, int cell) const override;
    bool NodesReady() override;
    bool CellAt(double x, double y, int* column, int* row) override;
    double VisibleAreaRatio() const override;

private:
    ZNEXRADStageIV* m_st4;
};
