#pragma once
// The stream-flow download of a station collection: daily values.
//
// Library quillmere_nwis.

#include "layers/nwis/nwistimeseriesretriever.h"

class ZNWISStationData;

class NWIS_SWF_TimeSeriesRetriever : public NWISTimeSeriesRetriever
{
    Q_OBJECT
public:
    explicit NWIS_SWF_TimeSeriesRetriever(ZNWISStationData* owner);
    ~NWIS_SWF_TimeSeriesRetriever() override;

    void Retrieve(QDialog* caller, const QStringList& siteIds) override;
    void RequestDailyValues(const QString& siteId) { Request(siteId, DailyValues); }


signals:
    // The site's daily values are in the collection's table.
    void DataAvailable(QString SiteID);

protected:
    void Announce(const QString& siteId) override { emit DataAvailable(siteId); }
};
