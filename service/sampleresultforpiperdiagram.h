#pragma once
// The major-ion results of one sample of a well or surface-water station.
// A negative value means the constituent was not measured.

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
    // carbonate species and every other ion measured (not negative, not NaN).
    static bool IsComplete(const DataServiceClient::PiperSample& element);
    void Take(int siteId, const DataServiceClient::PiperSample& element);

    int SampleID = 0;
    int SiteID = 0;
    double SampleDateTime = 0;
    double CACO3 = 0;
    double SO4 = 0, Cl = 0, Ca = 0, Mg = 0, Na = 0, K = 0, CO3 = 0, HCO3 = 0;
    QString Comments;
};
