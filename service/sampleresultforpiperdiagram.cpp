#include "service/sampleresultforpiperdiagram.h"


SampleResultForPiperDiagram::~SampleResultForPiperDiagram() = default;

bool SampleResultForPiperDiagram::IsComplete(const DataServiceClient::PiperSample& e)
{
    // Comparisons with NaN are false, so a value that is not a number fails.
    if (!(e.SampleDateTime >= 0))
        return false;
    if (!(e.CACO3 >= 0 || e.HCO3 >= 0 || e.CO3 >= 0))
        return false;
    for (double ion : {e.SO4, e.Cl, e.Ca, e.Mg, e.Na, e.K})
        if (!(ion >= 0))
            return false;
    return true;
}

void SampleResultForPiperDiagram::Take(int siteId, const DataServiceClient::PiperSample& e)
{
    SampleID = e.SampleID;
    SiteID = siteId;
    SampleDateTime = e.SampleDateTime;
    CACO3 = e.CACO3;
    SO4 = e.SO4;
    Cl = e.Cl;
    Ca = e.Ca;
    Mg = e.Mg;
    Na = e.Na;
    K = e.K;
    CO3 = e.CO3;
    HCO3 = e.HCO3;
    Comments = e.Comments;
}
