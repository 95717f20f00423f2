#pragma once
// One grid type (raster definition) of the project.

#include <QString>

class GridTypeRecord
{
public:
    GridTypeRecord();
    GridTypeRecord(const GridTypeRecord& other);
    GridTypeRecord& operator=(const GridTypeRecord& other);
    virtual ~GridTypeRecord();

    qint32 GridTypeID = 0;
    qint32 ncols = 0;
    qint32 nrows = 0;
    qint32 unitid = 0;
    double xllcorner = 0.0;
    double yllcorner = 0.0;
    double cellsize = 0.0;
    double nodata = 0.0;
    QString Name;
    QString Description;
    double unitmultiplier = 0.0;
    qint32 coordinateSystemID = 0;
    qint32 AvailableData = 0;
    qint32 AggregateSum = 0;
    QString DataTypeID;
};
