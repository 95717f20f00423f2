#pragma once
// The groundwater levels of one project time period (at most one per well),
// in chunks of at most 500; each call is tried once, except the store, which
// is tried three times. Not cached.

#include "service/dataretriever.h"
#include "service/gwlbytimeperiodrecord.h"

#include <vector>

class DBGWLByTimePeriodData : public dataRetriever
{
    Q_OBJECT
public:
    DBGWLByTimePeriodData();
    ~DBGWLByTimePeriodData() override;

    // Times in milliseconds since 1900-01-01 00:00, as the service takes them.
    bool StoreRecord(int wellId, float level, double milliseconds);
    bool StoreRecordInPeriod(int timePeriodId, int wellId, float level, double milliseconds);
    bool DeleteRecord(int wellId);
    bool DeleteRecordInPeriod(int timePeriodId, int wellId);
    // Null when the retriever holds no level of that well in that period.
    const GWLByTimePeriodRecord* FindRecord(int timePeriodId, int wellId) const;

    int timePeriodId = 0;
    std::vector<GWLByTimePeriodRecord> records;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
