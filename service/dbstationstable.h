#pragma once
// Well records for a list of well ids, in batches of 500 ids, with the
// number of lithology intervals of each well's site. Not cached.

#include "service/dataretriever.h"
#include "service/welldata.h"

#include <QStringList>

#include <vector>

class DBStationsTable : public dataRetriever
{
    Q_OBJECT
public:
    DBStationsTable();
    ~DBStationsTable() override;

    static constexpr int BatchSize = 500;

    QStringList wellIDs;
    std::vector<WellData> wells;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
