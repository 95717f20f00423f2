#pragma once
// One site of a map of per-site aggregates (a data map, the Portal's
// scatter map): the service record's site, name, values and well facts,
// where the site lies, and three flags the visual sets on every build.
// -999999 marks a missing number.

#include "service/entitydata.h"

#include <QString>

class DataMappingRecord : public EntityData
{
public:
    static constexpr double kMissing = -999999.0;

    qint32 siteID = 0;
    QString siteName;
    QString siteIDText;
    double average = kMissing;
    double minimum = kMissing;
    double maximum = kMissing;
    double mapX = 0.0;
    double mapY = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double minPerforation = kMissing;
    double maxPerforation = kMissing;
    qint32 lengthUnitID = -1;
    bool outsideView = false;
    bool drawn = true;
    qint32 valueCount = 0;
    qint32 measurementMethod = -1;
    bool inVisibleClass = true;
};
