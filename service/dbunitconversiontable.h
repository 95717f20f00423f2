#pragma once
// The service's factors between unit ids, asked for at every load (one
// query; not kept in the cache). A reload adds and replaces pairs; pairs of
// another database are dropped first, so a database switch never keeps the
// previous database's factors. A failed query leaves the table as it was.

#include <QMap>
#include <QPair>
#include <QString>

class ObjectStore;

class DBUnitConversionTable
{
public:
    DBUnitConversionTable();
    virtual ~DBUnitConversionTable();

    virtual void Load();
    // The factor of exactly that ordered pair, or -1. Equal ids are the
    // caller's business (factor 1).
    virtual double GetConversionFactor(int fromUnitID, int toUnitID) const;

    ObjectStore* cache = nullptr;
    QString cacheKey;
    QMap<QPair<qint32, qint32>, double> factors;
};
