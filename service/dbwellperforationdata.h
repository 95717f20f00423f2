#pragma once
// The perforation intervals of a list of wells: batches of 100 ids, each
// counted and then read in chunks of at most 500; every call is tried once.
// Not cached.

#include "service/dataretriever.h"
#include "service/wellperforationdata.h"

#include <QStringList>

#include <vector>

class DBWellPerforationData : public dataRetriever
{
    Q_OBJECT
public:
    DBWellPerforationData();
    ~DBWellPerforationData() override;

    static constexpr int BatchSize = 100;
    static constexpr int ChunkSize = 500;

    QStringList wellIDs;
    // In arrival order; a fetch appends.
    std::vector<WellPerforationData> perforations;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
