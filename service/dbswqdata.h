#pragma once
// The water-quality results of one analyte at one surface-water station, in
// chunks of at most 1000, kept in the cache table "SWQ" while the station's
// LastUpdateSWQ is unchanged.

#include "service/stationseriesretriever.h"
#include "service/swqrecord.h"

#include <QList>

class DBSWQData : public StationSeriesRetriever
{
    Q_OBJECT
public:
    DBSWQData(int stationId, int analyteId);
    ~DBSWQData() override;

    static QString CacheTable() { return QStringLiteral("SWQ"); }
    static QString CacheFormat() { return QStringLiteral("1.0"); }
    // The cache key of a station's results of an analyte in a database.
    static QString CacheKey(const QByteArray& databaseName, int stationId, int analyteId);

    int StationID = 0;
    int AnalyteID = 0;
    // False: the service is asked without looking at the cache first.
    bool UseCache = true;
    QList<SWQRecord> Records;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    bool isUpToDate() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
