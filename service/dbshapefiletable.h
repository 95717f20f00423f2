#pragma once
// The shapefiles of the current project in arrival order, cached under
// database name + "_DBShapefileTable_" + project id ("1.0") while the server
// tables "Shapefile" and "ProjectShapefile" report no change.

#include "service/dataretriever.h"
#include "service/shapefiledata.h"

#include <QList>

class DBShapefileTable : public dataRetriever
{
    Q_OBJECT
public:
    DBShapefileTable();
    ~DBShapefileTable() override;

    QList<ShapefileData> shapefiles;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
