/*
 * Puts the arguments of the XUtility geocoding and projection helpers into one form for the place
 * code. The address calls take host and key from the current XPlacesState each time; the
 * conversions use one datum on both sides and turn the helper's status into a bool.
 */
#include "layers/places/xplacelookups.h"

#include "data/xutility.h"
#include "layers/places/xplacesstate.h"
#include "map/xutility_map.h"

namespace {
const QString kDatum = QStringLiteral("WGE");
} // namespace

bool XPlaceLookups::Address(const QString& typed, double* latitude, double* longitude, QString* found, bool show,
                            bool* answered)
{
    const XPlacesState& state = XPlacesState::Current();
    QString query = typed.simplified();
    // simplified has left single blanks, so "12  Main St" goes out as "12+Main+St".
    query.replace(QLatin1Char(' '), QLatin1Char('+'));
    return XUtility::GeocodeAddress(state.GeocodingHost(), state.GeocodingKey(), query, *latitude, *longitude, *found,
                                    show, answered);
}

bool XPlaceLookups::AddressAt(double latitude, double longitude, QString* found, bool show, bool* answered)
{
    const XPlacesState& state = XPlacesState::Current();
    // This helper takes the longitude first.
    return XUtility::ReverseGeocode(state.GeocodingHost(), state.GeocodingKey(), longitude, latitude, *found, show,
                                    answered);
}

bool XPlaceLookups::ToMap(double latitude, double longitude, double* x, double* y)
{
    // Locals take the result, so the caller's x and y stay untouched on failure.
    double mx = 0, my = 0;
    if (XUtility::GeodeticToMap(latitude, longitude, kDatum, mx, my, kDatum) != XUtility::CoordinateOk)
        return false;
    *x = mx;
    *y = my;
    return true;
}

bool XPlaceLookups::ToDegrees(double x, double y, double* latitude, double* longitude)
{
    double lat = 0, lng = 0;
    if (XUtility::MapToGeodetic(x, y, kDatum, lat, lng, kDatum) != XUtility::CoordinateOk)
        return false;
    *latitude = lat;
    *longitude = lng;
    return true;
}
