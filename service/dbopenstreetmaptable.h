#pragma once
// The web-tile base maps of the current project in reply order, cached under
// database name + "_DBOpenStreetMapTable_" + project id ("1.1") while the
// server tables "ProjectOSM" and "OpenStreetMap" report no change.

#include "service/dataretriever.h"
#include "service/osmdata.h"

#include <QList>

class DBOpenStreetMapTable : public dataRetriever
{
    Q_OBJECT
public:
    DBOpenStreetMapTable();
    ~DBOpenStreetMapTable() override;

    QList<OSMData> BaseMaps;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
