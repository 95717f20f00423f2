#pragma once
// The demo's rows for the groundwater data tables and reports: who may flag
// records (rights 14 and 15: the admin both, the demo user Dubious only, the
// viewer neither), an agency user of organisation 14 whose wells carry "AGCY
// XREF ID"s that repeat, collide with a generated name or hold a character
// no sheet name may have, production periods that straddle the default time
// period or have no length, and wells stored in metres and in units the
// conversion table cannot convert, with the volume factors it needs; a
// sampling round at and after noon with one analyte measured by two methods
// on one sample, with results of analytes in units 11 and 63.
// Written after the other demo writers.

#include <QString>

class DsDemoGroundwater
{
public:
    DsDemoGroundwater() = delete;

    static constexpr int AgencyUserID = 5;
    static constexpr int AgencyOrganizationID = 14;
    // A well stored in metres and cubic metres, and one in units the table lacks.
    static constexpr int MetricWellID = 12;
    static constexpr int UnconvertibleWellID = 16;
    // Analytes in units 11 and 63, written by the surface-water report demo.
    static constexpr int DimensionlessAnalyteID = 31;
    static constexpr int UnitElevenAnalyteID = 33;

    static bool Write(const QString& projectFile, QString* error);
    // The noon sampling round, written after every other part that writes
    // samples so that their sample ids stay as they were.
    static bool WriteNoonRound(const QString& projectFile, QString* error);
};
