#pragma once
// Surface-water stations for a list of station ids, in batches of 100 ids.
// Not cached.

#include "service/dataretriever.h"
#include "service/swstationdata.h"

#include <QStringList>

#include <vector>

class DBSWStationsTable : public dataRetriever
{
    Q_OBJECT
public:
    DBSWStationsTable();
    ~DBSWStationsTable() override;

    static constexpr int BatchSize = 100;

    QStringList StationIDs;
    std::vector<SWStationData> Stations;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
