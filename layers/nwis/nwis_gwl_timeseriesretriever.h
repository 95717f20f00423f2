#pragma once
// The groundwater-level download of a well collection: daily values and,
// when the caller shows them, manually measured levels.
//
// Library quillmere_nwis.

#include "layers/nwis/nwistimeseriesretriever.h"

class ZNWISWellData;

class NWIS_GWL_TimeSeriesRetriever : public NWISTimeSeriesRetriever
{
    Q_OBJECT
public:
    explicit NWIS_GWL_TimeSeriesRetriever(ZNWISWellData* owner);
    ~NWIS_GWL_TimeSeriesRetriever() override;

    void Retrieve(QDialog* caller, const QStringList& siteIds) override;
    void RequestDailyValues(const QString& siteId) { Request(siteId, DailyValues); }
    void RequestFieldMeasurements(const QString& siteId) { Request(siteId, ManualValues); }


signals:
    // The site's series of one kind are in the collection's table.
    void DataAvailable(QString SiteID);

protected:
    void Announce(const QString& siteId) override { emit DataAvailable(siteId); }
};
