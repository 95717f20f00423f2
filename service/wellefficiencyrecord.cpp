#include "service/wellefficiencyrecord.h"

#include "service/dataservice2soapproxy.h"

WellEfficiencyRecord::~WellEfficiencyRecord() = default;

void WellEfficiencyRecord::Take(int wellId, const ns1__WellEfficiencyRecord& e)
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
    DataTrackingID = QString::fromUtf8(e.DataTrackingID ? e.DataTrackingID : "");
    Comments = QString::fromUtf8(e.Comments ? e.Comments : "");
}
