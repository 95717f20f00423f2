#pragma once
// The demo's rectilinear model grids (data type 607) in the Sutter Basin:
// columns and rows of their own widths and heights in metres along a
// bearing, each grid type's values in a GeoTIFF under the files folder,
// one band per step, top row first, as GetRectilinearGridDataGZip reads
// them; a few cells hold no value.
//
//   621 daily recharge, mm, azimuth 90, widths and heights varying, January 2020 to
//       November 2022
//   622 monthly nitrate, mg/L, turned to azimuth 120, January 2020 to
//       November 2022
//   623 monthly recharge, mm, corners fixed by eight numbers, January
//       2020 to November 2022

#include <QString>

class DsDemoRectilinear
{
public:
    DsDemoRectilinear() = delete;

    static constexpr int DataType = 607;

    static bool Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error);
};
