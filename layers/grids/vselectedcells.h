#pragma once
// The map visual of a grid of which only the cells in the area are held:
// per-cell values by position in the kind's list of selected cells, each
// cell drawn from four nodes of a (columns + 1) x (rows + 1) lattice kept by
// the data object (node of cell (c, r) at r * (columns + 1) + c, then +1,
// +columns+2, +columns+1 round the cell). Neighbours of one class along a
// grid row are one polygon; picks name selected cells only. The kinds say
// where the list, the lattice's size, the areas and the cell under a point
// come from.
//
// Library quillmere_grids.

#include "layers/grids/vrm.h"

class VSelectedCells : public VRM
{
public:
    explicit VSelectedCells(ZRM* data);
    ~VSelectedCells() override;

    bool IsInView() override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool on) override;
    void UpdateStepVolume() override;
    // One class index per selected cell (-1: not drawn); display type 1 by
    // the span sum without a count test.
    void ClassifyCells(QVector<int>& classes) override;
    void BuildCells() override;

protected:
    virtual const QList<int>& SelectedCells() const = 0;
    virtual int LatticeColumns() const = 0;
    virtual int LatticeRows() const = 0;
    // The area of the selected cell at that position of the list.
    virtual double SelectedCellArea(int position, int cell) const = 0;
    // The lattice is there (the kind may build it now).
    virtual bool NodesReady() = 0;
    virtual bool CellAt(double x, double y, int* column, int* row) = 0;
    // The share of the view below which the layer is not drawn.
    virtual double VisibleAreaRatio() const = 0;
    // The four nodes round a cell, in lattice order; empty when it is none.
    QList<ZPoint2D> CellNodes(int cell) const;
};
