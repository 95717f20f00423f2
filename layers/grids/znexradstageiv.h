#pragma once
// The data object of NEXRAD Stage IV precipitation: the cells of the
// national polar stereographic grid (HRAP) whose centres lie in the area.
// Every per-cell list (sums, counts, areas, the current step's values) has
// one entry per selected cell, in the order of selectedCells; node points
// are the (columns + 1) x (rows + 1) lattice, computed only where a node
// touches a selected cell. The download goes window by window (hourly data
// three days at a time, six-hourly five, anything else a month); a window
// that fails ends it and the layer keeps what it had.
//
// Library quillmere_grids.

#include "layers/grids/zrm.h"

class ZNEXRADStageIV : public ZRM
{
public:
    // The polar grid's constants.
    static constexpr double kOriginLatitude = 23.117;
    static constexpr double kOriginLongitude = 240.977;
    static constexpr double kMeshLength = 4.7625;
    static constexpr double kOrientation = 255.0;
    static constexpr double kEarthRadius = 6371.2;

    ZNEXRADStageIV();
    ~ZNEXRADStageIV() override;

    void Write(QDataStream& out) override;
    void ReadRecord(QDataStream& in) override;
    bool LoadData() override;
    void ExportData() override;
    void ComputeCellAreas() override;
    int PaneCellPosition(int cellId) const override;

    virtual void SelectCellsInArea();
    // The export in the user's unit system, to path (empty: asks for one).
    void ExportTo(const QString& path);

    void BuildPolarNodePoints(int columns, int rows);
    // The polar-grid cell under a map point; false outside the grid.
    bool CellAtMapPoint(double x, double y, int& col, int& row) const;
    // The centre of a grid cell and a polar point in longitude/latitude.
    static void CellCentre(int column, int row, double* latitude, double* longitude);

    // A time window of the download, inclusive.
    struct Window
    {
        QDate start;
        QDate end;
    };
    // The windows over [start, end] for the interval.
    static QList<Window> Windows(const QDate& start, const QDate& end, int interval);

    GridData& precipGrid;
    QList<int> selectedCells;
    qint32 selectedCellCount = 0;
    QByteArray packedCellIndex;
    QByteArray cellMask;

protected:
    int PeriodCellCount() const override;
    // What a window's reply adds to the staged grid and the cache; false for
    // a reply that cannot be inflated or read.
    bool MergeWindow(GridData& staged, const QByteArray& packed, const QString& ownerGuid, QString* why);

private:
    // Nodes in radians while the areas are computed.
    QList<ZPoint2D> m_nodeRadians;
};
