#pragma once
// Groundwater levels of one well, fetched in chunks of at most 4000 and kept
// in the cache table "GWL" while the well's LastUpdateGWL is unchanged.

#include "service/seriesretriever.h"
#include "service/gwlelevationrecord.h"

#include <QList>

class DBGWLElevationData : public SeriesRetriever
{
    Q_OBJECT
public:
    DBGWLElevationData(int wellId, int unitId);
    ~DBGWLElevationData() override;

    static QString CacheTable() { return QStringLiteral("GWL"); }
    static QString CacheFormat() { return QStringLiteral("1.03"); }

    bool useCache = true;
    int wellId = 0;
    int unitId = 0;
    QList<GWLElevationRecord> records;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    bool isUpToDate() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
