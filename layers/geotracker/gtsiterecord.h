#pragma once
// One GeoTracker cleanup site as the site reply sends it (its texts decoded
// and simplified), with what the layer adds: the map position and the
// visual's two flags. A non-zero closed flag means a closed case.

#include "service/entitydata.h"

#include <QString>

class QDataStream;

class GTSiteRecord : public EntityData
{
public:
    qint32 siteID = 0;
    qint32 typeIndex = 4;
    double mapX = 0;
    double mapY = 0;
    double latitude = 0;
    double longitude = 0;
    bool outOfView = false;
    bool drawn = true;
    qint32 closed = 0;
    QString businessName;
    QString agency;
    QString globalID;
    QString city;
    QString zip;
    QString address;
    QString lastUpdate;

    bool IsClosed() const { return closed != 0; }

    // Reads one record of the reply payload (little-endian; texts UTF-8,
    // simplified). The stream's status tells whether the record was whole.
    void ReadPayload(QDataStream& in);
};
