/*
 * Feeds the selected cells of a precipitation grid to the drawing in VSelectedCells and adds cell
 * edges. The overrides supply the cell list, lattice size, areas, nodes and picking. Refresh lets
 * the base class draw first and then joins the edges of classified cells into polylines.
 */
#include "layers/grids/vnexradstageiv.h"

#include "layers/grids/znexradstageiv.h"

VNEXRADStageIV::VNEXRADStageIV(ZNEXRADStageIV* data) : VSelectedCells(data), m_st4(data) {}

VNEXRADStageIV::~VNEXRADStageIV() = default;

const QList<int>& VNEXRADStageIV::SelectedCells() const
{
    return m_st4->selectedCells;
}

int VNEXRADStageIV::LatticeColumns() const
{
    return m_st4->precipGrid.ncols;
}

int VNEXRADStageIV::LatticeRows() const
{
    return m_st4->precipGrid.nrows;
}

double VNEXRADStageIV::SelectedCellArea(int position, int) const
{
    // Areas are looked up by position in the selection, not by cell number.
    return position < m_st4->cellAreas.size() ? m_st4->cellAreas.at(position) : 0.0;
}

bool VNEXRADStageIV::NodesReady()
{
    // Nodes outnumber cells by one each way: 3 by 2 cells need 12 nodes. BuildCellEdges relies on
    // this size when it indexes them.
    return m_st4->nodePoints.size() == (LatticeColumns() + 1) * (LatticeRows() + 1);
}

bool VNEXRADStageIV::CellAt(double x, double y, int* column, int* row)
{
    return m_st4->CellAtMapPoint(x, y, *column, *row);
}

double VNEXRADStageIV::VisibleAreaRatio() const
{
    return 0.001;
}

bool VNEXRADStageIV::Refresh(bool render)
{
    if (!VSelectedCells::Refresh(render))
        return false;
    if (IsInView())
        BuildCellEdges();
    return true;
}

void VNEXRADStageIV::BuildGridLines() {}

void VNEXRADStageIV::BuildCellEdges()
{
    if (!m_st4->showGrid || !NodesReady() || m_st4->CurrentClasses().Classes.size() < 2)
        return;
    double view[4] = {0, 0, 0, 0};
    ViewBounds(view[0], view[1], view[2], view[3], true);
    QVector<int> classes;
    // The classes run parallel to the selected cells; a negative one means the cell is not shaded.
    ClassifyCells(classes);
    const int columns = LatticeColumns(), u = columns + 1;
    const QList<ZPoint2D>& nodes = m_st4->nodePoints;
    const QList<int>& selected = SelectedCells();
    QList<QList<ZPoint2D>> lines;
    // Southern edges first, then western ones; an edge that starts where
    // the last one ended continues its polyline.
    for (const int step : {1, u}) {
        // Reset for each direction, so a western edge never continues a southern line.
        int lastEnd = -1;
        for (int d = 0; d < selected.size(); ++d) {
            if (classes.at(d) < 0)
                continue;
            const int k = selected.at(d);
            // Turns a cell number into its first node. With 5 columns, cell 7 is row 1, column 2,
            // so a = 8; b is 9 for the southern edge and 14 for the western. Cell 8 next starts at
            // node 9 and extends the southern line.
            const int a = (k / columns) * u + k % columns, b = a + step;
            const ZPoint2D &p = nodes.at(a), &q = nodes.at(b);
            if (!(p.x <= view[2] && p.y <= view[3] && q.x >= view[0] && q.y >= view[1]))
                continue;
            if (a == lastEnd && !lines.isEmpty())
                lines.last().append(q);
            else
                lines.append({p, q});
            lastEnd = b;
        }
    }
    if (!lines.isEmpty())
        AddMapLines(lines);
}
