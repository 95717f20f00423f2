#pragma once
// The demo's rows for the groundwater data tables and reports: who may flag
// records (rights 14 and 15: the admin both, the demo user Dubious only, the
// viewer neither), an agency user of organisation 14 whose wells carry "AGCY
// XREF ID"s that repeat, collide with a generated name or hold a character
// no sheet name may have, production periods that straddle the default time
// period or have no length, and wells stored in metres and in units the
// conversion table cannot convert, with the volume factors it needs; a
// sampling round at and after noon with one analyte measured by two methods
// on one sample, and analytes in units 11 (ppbv) and 63 (dimensionless).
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
    static constexpr int DimensionlessUnitID = 63;
    static constexpr int SoilGasAnalyteID = 41;
    static constexpr int IndexAnalyteID = 42;

    static bool Write(const QString& projectFile, QString* error);
};
