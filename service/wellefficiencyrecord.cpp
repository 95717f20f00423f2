#include "service/wellefficiencyrecord.h"


WellEfficiencyRecord::~WellEfficiencyRecord() = default;

void WellEfficiencyRecord::Take(int wellId, const DataServiceClient::WellEfficiency& e)
{
    WellID = wellId;
    WellEfficiencyID = e.WellEfficiencyID;
    TestDate = e.TestDate;
    DischargePressure = e.DischargePressure;
    StaticLevel = e.StaticLevel;
    PumpingLevel = e.PumpingLevel;
    FrictionLoss = e.FrictionLoss;
    PumpingRate = e.PumpingRate;
    KWInput = e.KWInput;
    MotorEfficiency = e.MotorEfficiency;
    MotorHP = e.MotorHP;
    PumpEfficiency = e.PumpEfficiency;
    TotalHead = e.TotalHead;
    MotorLoad = e.MotorLoad;
    OverallEfficiency = e.OverallEfficiency;
    IsDubious = e.IsDubious != 0;
    DataTrackingID = e.DataTrackingID;
    Comments = e.Comments;
}
