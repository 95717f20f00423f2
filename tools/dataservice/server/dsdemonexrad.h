#pragma once
// The demo's NEXRAD Stage IV precipitation (data type 604): three grid types
// on the national polar grid (1121 x 881 cells), each with values only in a
// 16 x 16 cell window over the Sacramento Valley: a month of hourly, most of a
// year of six-hourly and three years of daily precipitation, each ending in
// the demo's default period (fall 2022), stored in
// hundredths of a millimetre (multiplier 100). Two cells of the window never
// hold a value, and a few observations miss single cells.
//
//   641 hourly, November 2022
//   642 six-hourly, January to November 2022
//   643 daily, January 2020 to November 2022

#include <QString>

class DsDemoNexrad
{
public:
    DsDemoNexrad() = delete;

    static constexpr int DataType = 604;
    static constexpr int Columns = 1121;
    static constexpr int Rows = 881;
    static constexpr int WindowColumn = 52;
    static constexpr int WindowRow = 452;
    static constexpr int WindowSize = 16;
    static constexpr int CoordinateSystem = 64;

    static bool Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error);
};
