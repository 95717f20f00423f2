#pragma once
// The aerial photographs of the current project, in reply order; asked for on
// every run, never cached. Corners are moved by their coordinate system's
// false easting and northing, taken from the coordinate-system list the
// owner names; a photo whose system is not in it keeps its corners as
// delivered.

#include "service/aerialphotodata.h"
#include "service/dataretriever.h"

#include <QList>

class DBCoordinateSystemTable;

class DBMapTable : public dataRetriever
{
    Q_OBJECT
public:
    DBMapTable();
    ~DBMapTable() override;

    // Not owned; the application state's list, loaded before the photos.
    const DBCoordinateSystemTable* coordinateSystems = nullptr;

    QList<AerialPhotoData> photos;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
