#pragma once
// One pump efficiency test of a well. The test date is in milliseconds since
// 1900-01-01 00:00.

#include "service/dataserviceclient.h"

#include <QString>

class WellEfficiencyRecord
{
public:
    WellEfficiencyRecord() = default;
    WellEfficiencyRecord(const WellEfficiencyRecord&) = default;
    WellEfficiencyRecord& operator=(const WellEfficiencyRecord&) = default;
    virtual ~WellEfficiencyRecord();

    // The fields of one reply element; the well id is the retriever's.
    void Take(int wellId, const DataServiceClient::WellEfficiency& element);

    int WellID = 0;
    int WellEfficiencyID = 0;
    double TestDate = 0;
    float DischargePressure = 0;
    float StaticLevel = 0;
    float PumpingLevel = 0;
    float FrictionLoss = 0;
    float PumpingRate = 0;
    float KWInput = 0;
    float MotorEfficiency = 0;
    float MotorHP = 0;
    float PumpEfficiency = 0;
    float TotalHead = 0;
    float MotorLoad = 0;
    float OverallEfficiency = 0;
    bool IsDubious = false;
    QString DataTrackingID;
    QString Comments;
};
