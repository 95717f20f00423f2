#pragma once
// The cached series of one surface-water station (SeriesRetriever): chunks of
// at most 1000 records, progress "Station ID ...", and a stop with records
// missing ends as stopped.

#include "service/seriesretriever.h"

class StationSeriesRetriever : public SeriesRetriever
{
public:
    static constexpr int ChunkSize = 1000;

protected:
    // The station's series as getAllFields fetches it.
    void FetchSeries(int stationId, const Series& series);
};
