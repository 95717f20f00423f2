#pragma once
// GeoTracker groundwater levels of one well, in chunks of at most 4000; the
// caller gives the number of levels (expectedCount). Not cached.

#include "service/dataretriever.h"
#include "service/gtgwlelevationrecord.h"

#include <vector>

class DBGTGWLElevationData : public dataRetriever
{
    Q_OBJECT
public:
    DBGTGWLElevationData(int wellId, int unitId);
    ~DBGTGWLElevationData() override;

    int wellId = 0;
    int unitId = 0;
    int expectedCount = 0;
    std::vector<GTGWLElevationRecord> records;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
