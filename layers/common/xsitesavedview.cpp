/*
 * Turns a saved view's rectangle into limited map corners, tests geodetic points against its
 * outline, and converts map corners into an ordered geodetic box.
 */
#include "layers/common/xsitesavedview.h"

#include "data/xutility.h"
#include "data/zpoint2d.h"

#include <QtGlobal>

namespace {
const double kWorldEdge = 20037508.0;
const QString kDatum = QStringLiteral("WGE");
} // namespace

// top is the upper edge, so the lower one is top - height: top 500 and height 200 give y from 300
// to 500.
void XSiteSavedView::Corners(double* x0, double* y0, double* x1, double* y1) const
{
    *x0 = qBound(-kWorldEdge, left, kWorldEdge);
    *y0 = qBound(-kWorldEdge, top - height, kWorldEdge);
    *x1 = qBound(-kWorldEdge, left + width, kWorldEdge);
    *y1 = qBound(-kWorldEdge, top, kWorldEdge);
}

bool XSiteSavedView::Contains(double longitude, double latitude) const
{
    double x = 0, y = 0;
    // The conversion takes latitude first, the reverse of this method's parameters.
    if (XUtility::GeodeticToMap(latitude, longitude, kDatum, x, y, kDatum) != 0)
        return false;
    return XUtility::IsPointInPolygon(outline, ZPoint2D(x, y));
}

bool XSiteGeodeticBox(double x0, double y0, double x1, double y1, double* minLongitude, double* minLatitude,
                      double* maxLongitude, double* maxLatitude)
{
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    // Both corners must convert before an output is written, so a failure leaves the caller's
    // values alone.
    if (XUtility::MapToGeodetic(x0, y0, kDatum, lat0, lon0, kDatum) != 0
        || XUtility::MapToGeodetic(x1, y1, kDatum, lat1, lon1, kDatum) != 0)
        return false;
    *minLongitude = qMin(lon0, lon1);
    *minLatitude = qMin(lat0, lat1);
    *maxLongitude = qMax(lon0, lon1);
    *maxLatitude = qMax(lat0, lat1);
    return true;
}
