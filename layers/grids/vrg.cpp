/*
 * Supplies a rectilinear grid's cells, sizes, areas and picking to the drawing in VSelectedCells,
 * and adds the row and column lines when the grid is shown.
 */
#include "layers/grids/vrg.h"

#include "layers/grids/zrg.h"

namespace {
constexpr double kRadiansToDegrees = 57.29577951308232;
} // namespace

VRG::VRG(ZRG* data) : VSelectedCells(data), m_rg(data) {}

VRG::~VRG() = default;

const QList<int>& VRG::SelectedCells() const
{
    return m_rg->selectedCells;
}

int VRG::LatticeColumns() const
{
    return m_rg->dx.size();
}

int VRG::LatticeRows() const
{
    return m_rg->dy.size();
}

double VRG::SelectedCellArea(int, int cell) const
{
    // Areas are indexed by cell number, so the position is ignored; a number past the end gives 0.
    return cell < m_rg->cellAreas.size() ? m_rg->cellAreas.at(cell) : 0.0;
}

bool VRG::NodesReady()
{
    // The first cell stands for the whole lattice: four corners mean the nodes are there.
    return m_rg->CellPolygon(0, 0).size() == 4;
}

bool VRG::CellAt(double x, double y, int* column, int* row)
{
    return m_rg->CellAtMapPoint(x, y, column, row);
}

double VRG::VisibleAreaRatio() const
{
    // Model grids are small: they count from 0.0002 of the view.
    return 0.0002;
}

void VRG::BuildGridLines()
{
    if (!m_rg->showGrid)
        return;
    QList<QList<ZPoint2D>> all = m_rg->GetRowLines();
    all += m_rg->GetColumnLines();
    // The factor, 180 / pi, goes along for the line coordinates.
    AddGridLines(all, kRadiansToDegrees);
}
