#pragma once
// One shapefile of the project on the data service, with its default display
// settings. Path is the file's full server path.

#include <QDataStream>
#include <QDateTime>
#include <QString>

class QObject;

class ShapefileData
{
public:
    ShapefileData();
    virtual ~ShapefileData();

    // Selected in the selection dialog (or by DefaultOn); the tree item
    // showing the record, none when delivered. Never streamed.
    bool flag = false;
    QObject* Item = nullptr;
    QString uid;
    qint32 ShapefileId = -1;
    qint32 CoordinateSystemId = -1;
    qint32 FileTypeId = 1;
    QString Name;
    QString StoredFilename;
    QString Subfolder;
    QString Path;
    qint32 Layer = -1;
    qint32 DefaultOn = 1;
    qint32 LabelField = 0;
    qint32 LabelSize = 1;
    qint32 LabelRGB = 16777216;
    qint32 ShowLabel = 0;
    qint32 UsePrj = 0;
    // Copied with the record, never streamed.
    qint32 spare = 0;
    qint32 FillPolygon = 0;
    QString Version = QStringLiteral("1.00");
    qint32 DefaultLineWidth = 1;
    qint32 Red = 0;
    qint32 Green = 255;
    qint32 Blue = 255;
    double DefaultOpacity = 0.0;
    QDateTime FileDateTime;
    qint32 Year = 0;
    qint32 Month = 0;
    qint32 Day = 0;
    qint32 Hour = 0;
    qint32 Minute = 0;
    qint32 Second = 0;
    qint32 MilliSecond = 0;
};

QDataStream& operator<<(QDataStream& out, const ShapefileData& shapefile);
// Reading leaves the spare integer at 0.
QDataStream& operator>>(QDataStream& in, ShapefileData& shapefile);
