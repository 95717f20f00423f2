#pragma once
// Brings a database file written by an older service to the schema of its
// kind: the Flow table's measurement time takes the name the flow operations
// read (MeasurementDate -> MeasurementDateTime), columns the schema has and
// the file lacks are added (text columns comparing without regard to case),
// and missing tables and indexes are created. Rows are kept; well sites that
// had no access mode take the access mode and zone of their wells.

#include <QString>

struct sqlite3;

class DsSchemaUpgrade
{
public:
    DsSchemaUpgrade() = delete;

    // The kind of the file from its tables ("project", "climate",
    // "geotracker", "main"); empty when none fits.
    static QString Kind(sqlite3* db);
    static bool Apply(sqlite3* db, QString* error);
};
