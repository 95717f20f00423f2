/*
 * Completes the base constructor's settings for stream flow with the matching retriever, the chart
 * titles in cfs and the symbol size taken from the current record defaults.
 */
#include "layers/nwis/znwisstationdata.h"

#include "layers/nwis/nwis_swf_timeseriesretriever.h"
#include "service/recorddefaults.h"

ZNWISStationData::ZNWISStationData() : ZNWISData(ObjectTypeKey(), Stations)
{
    Retriever = std::make_unique<NWIS_SWF_TimeSeriesRetriever>(this);
    ChartOptions.title = QStringLiteral("Stream Flow");
    ChartOptions.xTitle = QStringLiteral("Date");
    ChartOptions.yTitle = QStringLiteral("Flow Rate [cfs]");
    ChartOptions.symbolSize = RecordDefaults::Current().streamFlowSymbolSize;
}

ZNWISStationData::~ZNWISStationData() = default;
