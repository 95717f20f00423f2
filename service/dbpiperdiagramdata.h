#pragma once
// The complete major-ion samples of one well (mode 0) or one surface-water
// station (mode 1), in chunks of at most 1000; incomplete samples are
// dropped but count toward the total. Not cached; no progress.

#include "service/dataretriever.h"
#include "service/sampleresultforpiperdiagram.h"

#include <vector>

class DBPiperDiagramData : public dataRetriever
{
    Q_OBJECT
public:
    enum SiteMode { Groundwater = 0, SurfaceWater = 1 };
    DBPiperDiagramData(int siteId, int mode);
    ~DBPiperDiagramData() override;

    static constexpr int ChunkSize = 1000;

    std::vector<SampleResultForPiperDiagram> Samples;
    int Mode = Groundwater;
    int SiteID = 0;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
