#pragma once
// The pump efficiency tests of one well, in chunks of at most 4000, with
// progress when more than one chunk is needed. Not cached.

#include "service/dataretriever.h"
#include "service/wellefficiencyrecord.h"

#include <QMap>

#include <vector>

class DBWellEfficiencyData : public dataRetriever
{
    Q_OBJECT
public:
    explicit DBWellEfficiencyData(int wellId);
    ~DBWellEfficiencyData() override;

    static constexpr int ChunkSize = 4000;

    int wellId = 0;
    // Test id -> index in records.
    QMap<int, int> indexOfTest;
    // In the order the service sent them.
    std::vector<WellEfficiencyRecord> records;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
