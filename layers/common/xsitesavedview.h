#pragma once
// A saved map view as the site import dialogs use it for their area filter:
// its tree text, its data object's GUID, its view rectangle (map units:
// left, top, width, height, top being the upper edge) and the outline
// polygon that sites must lie in.

#include "data/zpolygon2d.h"

#include <QString>

struct XSiteSavedView
{
    QString name;
    QString guid;
    double left = 0, top = 0, width = 0, height = 0;
    ZPolygon2D outline;

    // The rectangle's corners, each limited to the Mercator range.
    void Corners(double* x0, double* y0, double* x1, double* y1) const;
    // Whether a geodetic point ("WGE") lies within the outline; false when
    // it cannot be converted to map coordinates.
    bool Contains(double longitude, double latitude) const;
};

// Map corners converted to geodetic ("WGE" in and out), ordered so that the
// first corner is the minimum; false when a conversion failed.
bool XSiteGeodeticBox(double x0, double y0, double x1, double y1, double* minLongitude, double* minLatitude,
                      double* maxLongitude, double* maxLatitude);
