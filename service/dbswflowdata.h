#pragma once
// The flow measurements of one surface-water station, in chunks of at most
// 1000, kept in the cache table "FLOW" while the station's LastUpdateFlow is
// unchanged.

#include "service/flowrecord.h"
#include "service/stationseriesretriever.h"

#include <QList>

class DBSWFlowData : public StationSeriesRetriever
{
    Q_OBJECT
public:
    DBSWFlowData(int stationId, int effluentUnitId, int streamFlowUnitId);
    ~DBSWFlowData() override;

    static QString CacheTable() { return QStringLiteral("FLOW"); }
    static QString CacheFormat() { return QStringLiteral("1.01"); }

    int StationID = 0;
    // Kept for the consumers; never sent.
    int EffluentUnitID = 0;
    int StreamFlowUnitID = 0;
    QList<FlowRecord> Records;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    bool isUpToDate() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
