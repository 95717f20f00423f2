#pragma once
// One aerial photograph of the project as the aerial-photo list holds it, and
// its tile pyramid: levels 0 (coarsest) to n, each about PyramidBase times as
// many tiles as the one before, tiles numbered over the whole pyramid.
// A photograph whose extent has no width or height, or whose pyramid would
// number more tiles than a 32-bit count holds, has no pyramid and is never
// drawn.

#include <QString>
#include <QVector>

#include <functional>

class QDataStream;

class AerialPhotoData
{
public:
    AerialPhotoData();
    AerialPhotoData(const AerialPhotoData& other);
    AerialPhotoData& operator=(const AerialPhotoData& other);
    virtual ~AerialPhotoData();

    // Rebuilds firstTileOfLevel for levels 0 to n and leaves Columns and Rows
    // at level n's grid.
    void GetNumberofResolutionLevels();
    bool HasPyramid() const { return !firstTileOfLevel.isEmpty(); }
    // The grid of the level: Columns and Rows are stored and handed out;
    // returns their product.
    int GetTileGrid(int level, int* columns = nullptr, int* rows = nullptr);
    // n, the number of levels drawn.
    int GetLevelCount() const;
    // The extent of the tile of the level, on the grid the last GetTileGrid
    // stored (callers compute that level's grid first).
    void GetTileExtent(int level, int tile, double& x0, double& y0, double& x1, double& y1) const;
    // Converts a corner of the photograph (its own coordinate system) to
    // map coordinates in place; false when it does not convert.
    using ToMapCoordinates = std::function<bool(int coordinateSystemId, double* x, double* y)>;
    // The level to draw for a view whose corners are given in map units
    // (clamped by the caller): -1 when the view is more than areaFactor
    // times the photograph's area, when a corner does not convert or the
    // photograph has no pyramid; else the finest level whose 18 tiles cover
    // more than the view; 0 otherwise.
    int GetLevelForView(double x0, double y0, double x1, double y1, const ToMapCoordinates& toMap,
                        double areaFactor = 40.0) const;

    // The photograph's block of a layer's document record. Read looks the
    // photograph up through find (by UID from block version 1.1 on, by Name
    // before) and copies the listed fields from it; the record's Displayed
    // and (from 1.11 on) Layer win. False when the block does not read whole.
    using FindPhoto = std::function<const AerialPhotoData*(bool byUid, const QString& key)>;
    bool Read(QDataStream& in, const QString& layerVersion, const FindPhoto& find);
    void Write(QDataStream& out, const QString& layerVersion) const;

    // A server path read as text, with "/" and "\" both separators: its
    // folder part (without the last separator) and its file name without
    // the last suffix.
    static QString FolderOf(const QString& serverPath);
    static QString BaseNameOf(const QString& serverPath);

    QVector<qint32> firstTileOfLevel;
    bool Displayed = false;
    qint32 AerialPhotoId = -1;
    qint32 CoordinateSystemId = -1;
    qint32 FileTypeId = 1;
    QString Name;
    QString Path;
    QString Filename;
    QString Subfolder;
    QString BaseName;
    QString Description;
    qint32 spare = 0;
    qint64 FileDateTime = 0;
    double XLL = 0.0;
    double YLL = 0.0;
    double XUR = 0.0;
    double YUR = 0.0;
    qint32 PixelX = 0;
    qint32 PixelY = 0;
    qint32 Layer = -1;
    qint32 DefaultOn = 1;
    qint32 Columns = 0;
    qint32 Rows = 0;
    double TileResolution = 262144.0;
    double NumberOfResolutionLevels = 0.0;
    qint32 IsBackground = 1;
    QString Version = QStringLiteral("1.00");
    QString UID;
    double PyramidBase = 4.0;

private:
    // The rows of a level by the pyramid's formula, as a double (it may
    // exceed every integer for a damaged level count).
    double RowsOf(int level) const;
    // The level count's error is reported once per photograph.
    void ReportLevelCount() const;
    mutable bool m_levelCountReported = false;
};
