#pragma once
// One permitted underground-storage-tank facility as the tank reply sends it
// (texts decoded from UTF-8 and simplified), with its map position and the
// visual's two flags. Facilities are addressed by their index in the layer.

#include "service/entitydata.h"

#include <QString>

class QDataStream;

class GTUSTRecord : public EntityData
{
public:
    qint32 USTID = 0;
    qint32 Extra1 = 0;
    double X = 0;
    double Y = 0;
    double Latitude = 0;
    double Longitude = 0;
    bool OutOfView = false;
    bool Shown = true;
    QString BusinessName;
    QString PermittingAgency;
    QString Address;
    QString GlobalID;
    QString City;
    QString Zip;
    QString LastUpdate;

    // Reads one record of the tank reply (little-endian). The stream's
    // status tells whether the record was whole.
    void ReadPayload(QDataStream& in);
};
