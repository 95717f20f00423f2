#pragma once
// One aerial photograph of the project as the aerial-photo list holds it, and
// its tile pyramid: levels 0 (coarsest) to n, each about PyramidBase times as
// many tiles as the one before, tiles numbered over the whole pyramid.

#include <QString>
#include <QVector>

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
};
