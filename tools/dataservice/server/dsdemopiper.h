#pragma once
// The demo's Piper samples that show how the diagrams treat unusual
// chemistry and the edges of the default period ("Fall 2022", 09/01/2022
// 00:00:00 to 11/30/2022 23:59:59), for one well and one station: a sample
// without CaCO3 (HCO3 and CO3 only), one with CaCO3 0 beside HCO3, one
// without any cation (cation sum 0), one exactly at each bound of the period
// and one a millisecond outside each. Written after the other demo writers;
// it changes none of their rows.

#include <QString>

class DsDemoPiper
{
public:
    DsDemoPiper() = delete;

    // The well (no other samples) and the station that carry them.
    static constexpr int WellID = 14;
    static constexpr int StationID = 40;
    static constexpr int SamplesPerSite = 7;

    static bool Write(const QString& projectFile, QString* error);
};
