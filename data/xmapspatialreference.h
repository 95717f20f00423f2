#pragma once
// The map's spatial reference: World Mercator ("ESRI:54004"), the
// projection shapefile layers transform their ".prj" coordinates to. Made
// once at start-up; longitude first (the traditional GIS order), so GDAL 3
// never swaps the coordinates of a transformation to it.

class OGRSpatialReference;

namespace XMapSpatialReference {

// Makes the reference (EPSG code 54004, else "ESRI:54004"); true when one
// of them took. Safe to call again.
bool Import();
// The reference once Import() succeeded, else null.
const OGRSpatialReference* Get();

} // namespace XMapSpatialReference
