#pragma once
// Water-quality results of one well for one analyte, fetched in chunks of at
// most 1000 and kept in the cache table "GWQ" while the well's LastUpdateGWQ
// is not newer.

#include "service/seriesretriever.h"
#include "service/gwqrecord.h"

#include <QList>

class DBGWQData : public SeriesRetriever
{
    Q_OBJECT
public:
    DBGWQData(int wellId, int analyteId, int unitId);
    ~DBGWQData() override;

    static QString CacheTable() { return QStringLiteral("GWQ"); }
    static QString CacheFormat() { return QStringLiteral("1.0"); }

    int wellId = 0;
    int analyteId = 0;
    int unitId = 0;
    bool useCache = true;
    QList<GWQRecord> records;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;
    bool isUpToDate() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
