#pragma once
// Water-quality results of one well for one analyte, fetched in chunks of at
// most 1000 and kept in the cache table "GWQ" while the well's LastUpdateGWQ
// is the one they were fetched under.

#include "service/seriesretriever.h"
#include "service/gwqrecord.h"

#include <QDateTime>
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
    // The well's LastUpdateGWQ as a query for many wells has just answered
    // it: when set, the cache entry is judged against it without asking the
    // service again.
    QString serverStamp;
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
