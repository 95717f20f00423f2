/*
 * Completes the base constructor's settings for wells with their retriever, chart titles and
 * default symbol size.
 */
#include "layers/nwis/znwiswelldata.h"

#include "layers/nwis/nwis_gwl_timeseriesretriever.h"
#include "service/recorddefaults.h"

ZNWISWellData::ZNWISWellData() : ZNWISData(ObjectTypeKey(), Wells)
{
    Retriever = std::make_unique<NWIS_GWL_TimeSeriesRetriever>(this);
    ChartOptions.title = QStringLiteral("Groundwater Level Time Series");
    ChartOptions.xTitle = QStringLiteral("Date");
    // ZNWISData::Read repeats this text and the title for old well records; change them together.
    ChartOptions.yTitle = QStringLiteral("Depth from Land Surface to Water Level [ft]");
    ChartOptions.symbolSize = RecordDefaults::Current().groundwaterLevelSymbolSize;
}

ZNWISWellData::~ZNWISWellData() = default;
