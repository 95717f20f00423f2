#pragma once
// The coordinate systems of the database, in reply order, cached under
// database name + "_DBCoordinateSystemTable" ("1.0") while the server table
// "CoordinateSystem" reports no change.

#include "service/coordinatesystemrecord.h"
#include "service/dataretriever.h"

#include <QList>

class DBCoordinateSystemTable : public dataRetriever
{
    Q_OBJECT
public:
    DBCoordinateSystemTable();
    ~DBCoordinateSystemTable() override;

    QList<CoordinateSystemRecord> systems;

    // The system with that id, or null.
    const CoordinateSystemRecord* Find(int coordinateSystemId) const;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
