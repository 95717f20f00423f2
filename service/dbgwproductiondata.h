#pragma once
// Production records of one well, fetched in chunks of at most 2000 and kept
// in the cache table "GWP" while the well's LastUpdateGWP is unchanged.

#include "service/seriesretriever.h"
#include "service/gwproductionrecord.h"

#include <QList>

class DBGWProductionData : public SeriesRetriever
{
    Q_OBJECT
public:
    DBGWProductionData(int wellId, int unitId);
    ~DBGWProductionData() override;

    static QString CacheTable() { return QStringLiteral("GWP"); }
    static QString CacheFormat() { return QStringLiteral("1.01"); }

    int unitId = 0;
    bool useCache = true;
    int wellId = 0;
    QList<GWProductionRecord> records;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    bool isUpToDate() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
