#pragma once
// The analyte groups of the database, cached under database name +
// "_DBAnalyteGroup" ("1.0") while the server table "AnalyteGroup" reports
// no change. Fetched groups keep the service's order; groups read from
// the cache come in GUID order. A repeated GUID keeps both names in the lists
// and the later group in the map.

#include "service/analytegroup.h"
#include "service/dataretriever.h"

#include <QMap>
#include <QStringList>

class DBAnalyteGroup : public dataRetriever
{
    Q_OBJECT
public:
    DBAnalyteGroup();
    ~DBAnalyteGroup() override;

    QStringList names;
    QStringList GUIDs;
    QMap<QString, QString> GUIDToName;
    QMap<QString, QString> nameToGUID;
    QMap<QString, AnalyteGroup> groups;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

private:
    void getAllFields();
    void Clear();
    void Add(const AnalyteGroup& group);

protected:
    void Fetch() override;
};
