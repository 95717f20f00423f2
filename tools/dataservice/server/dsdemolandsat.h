#pragma once
// The demo's Landsat index images: 25 acquisitions of WRS-2 path 44,
// row 33 (the Sacramento Valley) from 2019 to 2024, each with three index
// types (1 NDVI, 10 EVI, 11 SAVI), on a 30 m grid of 400 by 400 cells in UTM
// zone 10 North (WGS 84). Values are int16 index values scaled by 10000 with
// a fill value (a cloud patch), a few out-of-range values, and one further
// acquisition stored in geographic coordinates, which the layers refuse.
// Each image's values lie in a GeoTIFF under the files folder, north row
// first, as GetNDVIGridDataGZip reads them.

#include <QString>

class DsDemoLandsat
{
public:
    DsDemoLandsat() = delete;

    static constexpr int Path = 44;
    static constexpr int Row = 33;
    static constexpr int Columns = 400;
    static constexpr int Rows = 400;
    static constexpr double CellSize = 30.0;
    static constexpr double XllCorner = 620000.0;
    static constexpr double YllCorner = 4260000.0;
    static constexpr int FillValue = -9999;
    static constexpr int UtmSystem = 8;
    static constexpr int DataTracking = 40;

    static bool Write(const QString& mainFile, const QString& filesFolder, unsigned seed, QString* error);
};
