/*
 * Downloads daily values for a list of stations, one request per site in list order, and starts no
 * further request once the batch is aborted.
 */
#include "layers/nwis/nwis_swf_timeseriesretriever.h"

#include "layers/nwis/znwisstationdata.h"

NWIS_SWF_TimeSeriesRetriever::NWIS_SWF_TimeSeriesRetriever(ZNWISStationData* owner) : NWISTimeSeriesRetriever(owner)
{
}

NWIS_SWF_TimeSeriesRetriever::~NWIS_SWF_TimeSeriesRetriever() = default;

void NWIS_SWF_TimeSeriesRetriever::Retrieve(QDialog* caller, const QStringList& siteIds)
{
    if (!StartBatch(caller, siteIds, false, true))
        return;
    for (int i = 0; i < siteIds.size() && !Aborted; ++i)
        RequestDailyValues(siteIds.at(i));
}
