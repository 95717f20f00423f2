#pragma once
// The major-ion results of one sample of a well or surface-water station.
// A negative CaCO3, CO3 or HCO3 means the value was not reported.

#include "service/dataserviceclient.h"

#include <QString>

class SampleResultForPiperDiagram
{
public:
    SampleResultForPiperDiagram() = default;
    SampleResultForPiperDiagram(const SampleResultForPiperDiagram&) = default;
    SampleResultForPiperDiagram& operator=(const SampleResultForPiperDiagram&) = default;
    virtual ~SampleResultForPiperDiagram();

    // A sample a Piper diagram can show: a sampling time, one of the
    // carbonate species reported (not negative) and a number for each of
    // SO4, Cl, Ca, Mg, Na and K (negative ones included).
    static bool IsComplete(const DataServiceClient::PiperSample& element);
    void Take(int siteId, const DataServiceClient::PiperSample& element);

    int SampleID = 0;
    int SiteID = 0;
    double SampleDateTime = 0;
    double CACO3 = 0;
    double SO4 = 0, Cl = 0, Ca = 0, Mg = 0, Na = 0, K = 0, CO3 = 0, HCO3 = 0;
    QString Comments;
};
