#pragma once
// The grid types of the current project in name order, and the names of
// their data types, read with two queries through the service. Never cached.
// The queries report no failure of their own: a service that does not answer
// leaves the tables empty with status 5.

#include "service/dataretriever.h"
#include "service/gridtyperecord.h"

#include <QMap>
#include <QStringList>
#include <QVector>

class DBGridTypeTable : public dataRetriever
{
    Q_OBJECT
public:
    DBGridTypeTable();
    ~DBGridTypeTable() override;

    QVector<GridTypeRecord> gridTypes;
    QMap<QString, QString> idToName;
    QMap<QString, QString> nameToId;
    QMap<QString, GridTypeRecord> idToRecord;
    QStringList names;
    QStringList ids;
    QMap<QString, QString> dataTypeNames;

public slots:
    // The argument is not used; the grid types are always asked for.
    virtual void run(bool useCache);
    virtual void getAllFields();

protected:
    void Fetch() override { getAllFields(); }
    // Callers read the records and status after run.
    bool EmitsActionEnds() const override { return false; }
};
