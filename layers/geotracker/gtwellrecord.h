#pragma once
// One GeoTracker monitoring well as the well reply sends it (texts decoded
// from UTF-8 as sent), with what the layer adds: the map position and the
// drawn position (they differ while coincident wells are spread apart), the
// visual's flags, the selection, and the well's curve styles in the level
// and quality viewers, which the document keeps as the well's style record.

#include "service/entitydata.h"

#include <QColor>
#include <QString>

class QDataStream;

class GTWellRecord : public EntityData
{
public:
    GTWellRecord();
    GTWellRecord(const GTWellRecord&) = default;
    GTWellRecord& operator=(const GTWellRecord&) = default;
    ~GTWellRecord() override;

    qint32 WellID = 0;
    qint32 Extra1 = 0;
    qint32 Extra2 = 0;
    QString County;
    QString GlobalID;
    QString WellName;
    QString LastUpdate;
    double X = 0;
    double Y = 0;
    double Latitude = 0;
    double Longitude = 0;
    bool OutOfView = false;
    bool Shown = false;
    qint32 QualityCurveOn = 1;
    qint32 LevelCurveOn = 1;
    bool Selected = false;
    QColor LevelLineColor = QColor(Qt::blue);
    QColor LevelSymbolColor = QColor(Qt::blue);
    qint32 LevelSymbol = 0;
    QColor QualityLineColor = QColor(Qt::blue);
    QColor QualitySymbolColor = QColor(Qt::blue);
    qint32 QualitySymbol = 1;
    qint32 LengthUnit = 85; // feet
    bool Clustered = false;
    double MapX = 0;
    double MapY = 0;
    qint32 WLCount = 0;
    qint32 WQCount = 0;

    // The factor from the well's length unit to the user's (85 feet in unit
    // system 1, 86 metres in 2): 1 in another system or for the same unit,
    // else the unit-conversion table's. A pair the table lacks gives 1 (the
    // lengths stay as stored) with *converted false.
    double GetLengthUnitFactor(bool* converted = nullptr) const;

    // The well's key in the layer: the decimal text of its id.
    QString Key() const { return QString::number(WellID); }

    // Reads one record of the well reply (little-endian). The stream's
    // status tells whether the record was whole.
    void ReadPayload(QDataStream& in);

    // The per-well style record of the document ("1.00").
    void WriteStyle(QDataStream& out) const;
    // Reads a style record; nothing changes when it does not read whole.
    void ReadStyle(QDataStream& in);
};
