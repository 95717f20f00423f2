#pragma once
// The demo's climate-model grids over the Sacramento Valley: daily CMIP
// output (data type 605) and monthly CMIP output (data type 606), each grid
// type's values in a GeoTIFF under the files folder, one band per step, north
// row first, as the grid operations read them; a few cells hold no value.
// Every grid type's last step lies in the demo's default period (fall 2022).
//
//   611 daily precipitation, mm, January 2020 to November 2022, sums meaningful
//   612 monthly mean near-surface air temperature, degrees Celsius stored
//       in tenths (multiplier 10), January 2013 to November 2022

#include <QString>

class DsDemoCMIP
{
public:
    DsDemoCMIP() = delete;

    static constexpr int DailyDataType = 605;
    static constexpr int MonthlyDataType = 606;
    static constexpr int DailyGridType = 611;
    static constexpr int MonthlyGridType = 612;

    static bool Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error);
};
