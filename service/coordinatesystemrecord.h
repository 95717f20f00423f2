#pragma once
// One coordinate system of the database. ProjectionID: 1 UTM, 2 projected,
// 3 geographic, 4 map coordinates; DatumID is a horizontal datum's id.

#include <QDataStream>
#include <QString>

class CoordinateSystemRecord
{
public:
    QString Version = QStringLiteral("1.0");
    qint32 CoordinateSystemId = 0;
    qint32 ProjectionID = 0;
    qint32 DatumID = 0;
    qint32 ZoneNumber = 0;
    double FalseEasting = 0.0;
    double FalseNorthing = 0.0;
    QString Hemisphere;
    QString Description;
};

// Cache layout: format text, id, projection kind, datum id, zone number,
// false easting, false northing, hemisphere, description.
QDataStream& operator<<(QDataStream& out, const CoordinateSystemRecord& record);
QDataStream& operator>>(QDataStream& in, CoordinateSystemRecord& record);
