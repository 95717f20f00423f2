#pragma once
// Climate values of one weather station for one data type, fetched in chunks
// of at most 10000 and kept in the cache table "WeatherData" while the
// station's DataUpdateTime is unchanged.

#include "service/cdtimeseriesrecord.h"
#include "service/dataretriever.h"

#include <QList>

class DBCDTimeSeriesData : public dataRetriever
{
    Q_OBJECT
public:
    DBCDTimeSeriesData(int stationId, int dataTypeId);
    ~DBCDTimeSeriesData() override;

    static QString CacheTable() { return QStringLiteral("WeatherData"); }
    static QString CacheFormat() { return QStringLiteral("1.0"); }

    int stationId = 0;
    int dataTypeId = 0;
    int spare = 0;
    QList<CDTimeSeriesRecord> records;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    bool isUpToDate() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
