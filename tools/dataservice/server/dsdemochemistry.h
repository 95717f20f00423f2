#pragma once
// The demo's samples for the Piper and Stiff map layers: complete major-ion
// samples (analytes 1 alkalinity as CaCO3, 4 bicarbonate, 7 calcium, 9
// carbonate, 21 magnesium, 25 nitrate as N, 32 potassium, 36 sodium, 38
// TDS, 47 sulfate, 49 chloride, 62 silica, 65 fluoride) of a few wells and
// of six stations of their own, in and out of the default period ("Fall
// 2022"): samples passing and failing each balance check, TDS present and
// missing, non-detects with limits, an ion present only as a dubious
// result, a station whose first sample fails and second passes, a sample at
// 00:00 the day after the period, and samples some demo users may not see.
// Written after the other demo writers; it changes none of their rows.

#include <QString>

class DsDemoChemistry
{
public:
    DsDemoChemistry() = delete;

    // The stations (ids of their own) and the wells that carry the samples.
    static constexpr int FirstStationID = 3001;
    static constexpr int StationCount = 6;
    static constexpr int Wells[5] = {1009, 1013, 1019, 1031, 1033};

    static bool Write(const QString& projectFile, QString* error);
};
