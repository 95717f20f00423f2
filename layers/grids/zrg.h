#pragma once
// The data object of a rectilinear grid: columns and rows of their own
// widths and heights in metres, laid out from a lower-left corner along a
// bearing (the azimuth of the bottom edge). Rows count from the top. Only
// the cells whose centres lie in the area are asked for and kept: every
// per-cell list of values has one entry per selected cell, in the order of
// selectedCells, while cellAreas keeps one per grid cell. The node lattice,
// centres and areas are computed once per load or read.
//
// Library quillmere_grids.

#include "layers/grids/zrm.h"

#include <climits>

class ZRG : public ZRM
{
public:
    ZRG();
    ~ZRG() override;

    void Write(QDataStream& out) override;
    void ReadRecord(QDataStream& in) override;
    bool LoadData() override;
    void BuildNodePoints() override;
    void ComputeCellAreas() override;
    int PaneCellPosition(int cellId) const override;
    // The km² and acre layouts of the selected window (full is not used:
    // the layouts are always whole); an empty path asks for one.
    void ExportMetric(const QString& path, bool full) override;
    void ExportUS(const QString& path, bool full) override;

    virtual void SelectCellsInArea();
    // A grid of the user's own from a text file (asked for; the keyword
    // format of the file import): geometry, sums and one cached step per
    // dated matrix. False for a cancelled dialog or a file refused with a
    // message naming the line; a refused file leaves no step behind.
    bool ImportGridFile();
    bool ImportGridFile(const QString& path);
    // The values of the selected cells over the span, in pieces of a month
    // (daily data) or twelve months.
    virtual bool DownloadGridData();

    // The sum of the widths (heights), the cumulative lists rebuilt.
    double TotalWidth(bool recompute);
    double TotalHeight(bool recompute);
    // C0 lower-left, C1 upper-left, C2 upper-right, C3 lower-right, in
    // radians (x longitude); computed unless four are held.
    const QList<ZPoint2D>& Corners();
    // Two-point lines in radians: the row lines from the top edge down to
    // the bottom edge, the column lines from the left edge to the right.
    QList<QList<ZPoint2D>> GetRowLines();
    QList<QList<ZPoint2D>> GetColumnLines();
    // Top-left, top-right, bottom-right, bottom-left in map coordinates.
    QList<ZPoint2D> CellPolygon(int column, int row);
    bool CellCentre(int column, int row, double* longitude, double* latitude) const;
    bool CellAtMapPoint(double x, double y, int* column, int* row);

    QList<double> dx;
    QList<double> dy;
    double totalWidth = 0;
    double totalHeight = 0;
    QList<double> cumulativeX;
    QList<double> cumulativeY;
    QList<ZPoint2D> corners;
    // The base's second point list: the nodes in radians.
    QList<ZPoint2D>& nodeRadians;
    QList<ZPoint2D> nodeDegrees;
    QList<ZPoint2D> cellCentres;
    QList<ZPoint2D> cellCentrePoints;
    QList<int> selectedCells;
    int minCol = INT_MAX;
    int maxCol = -INT_MAX;
    int minRow = INT_MAX;
    int maxRow = -INT_MAX;

protected:
    int PeriodCellCount() const override;

private:
    void WriteRectilinearText(const QString& path, bool metric);
    // A line between two points, each moved along its edge by t.
    static QList<ZPoint2D> Between(const ZPoint2D& a0, const ZPoint2D& a1, const ZPoint2D& b0, const ZPoint2D& b1,
                                   double t);
    // The grid's lines one way: one per spacing, across from the edge a0 to
    // a1 to the edge b0 to b1 at the spacing's cumulative share of the total,
    // then the closing edge; none before the grid has its extent and corners.
    QList<QList<ZPoint2D>> LinesAcross(const QList<double>& spacings, const QList<double>& cumulative, double total,
                                       int a0, int a1, int b0, int b1, QList<ZPoint2D> closing);
    bool ReadSpacing(const QString& text, int count, QList<double>* values) const;
};
