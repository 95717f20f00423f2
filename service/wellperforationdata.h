#pragma once
// One perforation (screen) interval of a well; depths in the well's length
// unit.

#include "service/entitydata.h"

#include <QString>

class WellPerforationData : public EntityData
{
public:
    WellPerforationData() = default;
    WellPerforationData(int wellId, int intervalNumber, float top, float bottom)
        : WellID(wellId), IntervalNumber(intervalNumber), DepthTop(top), DepthBottom(bottom)
    {
    }

    int WellID = 0;
    int IntervalNumber = 0;
    float DepthTop = 0;
    float DepthBottom = 0;
    QString Version = QStringLiteral("1.0");
};
