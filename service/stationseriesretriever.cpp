#include "service/stationseriesretriever.h"

void StationSeriesRetriever::FetchSeries(int stationId, const Series& series)
{
    Series station = series;
    station.chunkLimit = ChunkSize;
    station.stopIsFailure = false;
    station.secondaryText = QStringLiteral("Station ID ") + QString::number(stationId) + QStringLiteral(": ");
    SeriesRetriever::FetchSeries(station);
}
