#pragma once
// Weather stations for a list of station ids, in batches of 100 ids; a
// station whose position does not convert is left out. Not cached.

#include "service/dataretriever.h"
#include "service/weatherstationrecord.h"

#include <QStringList>

#include <vector>

class DBWeatherStationTable : public dataRetriever
{
    Q_OBJECT
public:
    DBWeatherStationTable();
    ~DBWeatherStationTable() override;

    static constexpr int BatchSize = 100;

    QStringList stationIDs;
    std::vector<WeatherStationRecord> stations;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
