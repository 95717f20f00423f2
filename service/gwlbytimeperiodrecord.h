#pragma once
// The groundwater level of one well in one project time period.

class GWLByTimePeriodRecord
{
public:
    GWLByTimePeriodRecord() = default;
    GWLByTimePeriodRecord(int wellId, int timePeriodId, double elevation, double seconds)
        : WellID(wellId), TimePeriodID(timePeriodId), GWLElevation(elevation), GWLDateTime(seconds)
    {
    }
    virtual ~GWLByTimePeriodRecord();

    int WellID = 0;
    int TimePeriodID = 0;
    double GWLElevation = 0;
    // Seconds since 1900-01-01 00:00 local time (the service speaks milliseconds).
    double GWLDateTime = 0;
};
