#pragma once
// The record flags the program sets from its groundwater data tables: one
// update of one row of GroundWaterElevation (IsDubious, IsEDD),
// WellProduction, SampleResult or WellEfficiency (IsDubious), and of the
// stations' Flow and SWSampleResult (IsDubious), by the
// table's own id column, to '0' or '1'. The service admits exactly that
// shape, and only for a signed-in user holding the column's right (14
// IsDubious, 15 IsEDD); every other write to these tables is refused.
// A sample result's need-attention mark (right 17) comes as "Use <project
// database>; Update SampleResult set NeedAttention = 0|1 where
// SampleResultID = <integer>", admitted only on the signed-in project's
// database.

#include <QString>

class DsFlagEdits
{
public:
    DsFlagEdits() = delete;

    struct Edit
    {
        QString table;  // lower case
        QString column; // "IsDubious", "IsEDD" or "NeedAttention"
        QString idColumn; // lower case
        int right = 0;
        qint64 recordId = 0;
        // The database a leading "Use" names; empty without one.
        QString useDatabase;
    };
    // Whether the statement is a flag edit in that shape.
    static bool Parse(const QString& sql, Edit* edit);
    // Whether writes to the table go only through flag edits.
    static bool IsFlagTable(const QString& table);
    // The statement (record id as ?1) that moves the last-update stamp of
    // the edited record's series: its station's flows or results, or its
    // well's levels, production or results; empty for a well's efficiency
    // tests, which have no stamp.
    static QString StationTouch(const Edit& edit, const QString& database);
    // The assignment that moves a stamp column on: to the current second, or
    // one second past its value when that is not earlier.
    static QString StampMove(const QString& column);
};
