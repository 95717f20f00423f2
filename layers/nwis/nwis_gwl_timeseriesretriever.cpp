/*
 * Downloads groundwater levels well by well, asking for daily values first and then, if wanted,
 * field measurements; an abort is checked before each request, so the remaining ones are skipped.
 */
#include "layers/nwis/nwis_gwl_timeseriesretriever.h"

#include "layers/nwis/znwiswelldata.h"

NWIS_GWL_TimeSeriesRetriever::NWIS_GWL_TimeSeriesRetriever(ZNWISWellData* owner) : NWISTimeSeriesRetriever(owner) {}

NWIS_GWL_TimeSeriesRetriever::~NWIS_GWL_TimeSeriesRetriever() = default;

void NWIS_GWL_TimeSeriesRetriever::Retrieve(QDialog* caller, const QStringList& siteIds)
{
    if (!StartBatch(caller, siteIds, true, false))
        return;
    for (int i = 0; i < siteIds.size() && !Aborted; ++i) {
        RequestDailyValues(siteIds.at(i));
        if (ShowManualValues && !Aborted)
            RequestFieldMeasurements(siteIds.at(i));
    }
}
