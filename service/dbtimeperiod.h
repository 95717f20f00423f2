#pragma once
// The time periods of the current project in arrival order, cached under
// database name + "_DBTimePeriod_" + project id ("1.0") while the server
// tables "TimePeriod" and "ProjectTimePeriod" report no change. A project
// without periods ends with status 4 and an empty list.

#include "service/dataretriever.h"
#include "service/ztimeperiod.h"

#include <QList>

class DBTimePeriod : public dataRetriever
{
    Q_OBJECT
public:
    DBTimePeriod();
    ~DBTimePeriod() override;

    QList<ZTimePeriod> timePeriods;

    // Position of the first period with that id, -1 when there is none.
    int IndexOfTimePeriod(int timePeriodID) const;
    // The first period with that id, or null; valid until the list changes.
    ZTimePeriod* GetTimePeriod(int timePeriodID);

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
