#pragma once
// GeoTracker water-quality results of one well for one analyte, in chunks of
// at most 1000; results without a measurement time are left out. Not cached.

#include "service/dataretriever.h"
#include "service/gtgwqrecord.h"

#include <vector>

class DBGTGWQData : public dataRetriever
{
    Q_OBJECT
public:
    DBGTGWQData(int wellId, const QString& analyte);
    ~DBGTGWQData() override;

    int wellId = 0;
    QString analyte;
    std::vector<GTGWQRecord> records;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
