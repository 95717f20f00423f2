// The web geocoding helpers of XUtility: they run an XGeocoder, so they live
// with the map.
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "map/xgeocoder.h"
#include "map/xutility_map.h"

#include <QUrl>

namespace {
// The second service: the fallback setting's, or the one the data
// service's geocoding account names.
bool IsSecondHost(const QString& host)
{
    // The setting is lowered here while host is compared as given, so callers pass it in lower
    // case. The account's host counts only when it isn't empty; otherwise an empty host would
    // match it.
    return host == XSettings::Value(QStringLiteral("Geocoding/FallbackHost")).toString().toLower()
           || (!XGeocoder::AccountHost().isEmpty() && host == XGeocoder::AccountHost());
}

// Fixed notation keeps exponents out of the request: 0.00001 becomes 0.000010, where the default
// format would give 1e-05.
QString Coordinate(double value)
{
    return QString::number(value, 'f', 6);
}
} // namespace

bool XUtility::GeocodeAddress(const QString& serviceHost, const QString& key, const QString& address,
                              double& latitude, double& longitude, QString& result, bool show, bool* answered)
{
    // The outputs are set before anything can return, so the early exit for an unknown host leaves
    // them at false and 0.
    if (answered)
        *answered = false;
    latitude = 0;
    longitude = 0;
    const QString host = serviceHost.toLower();
    // Callers send a blank as "+", which the services read as a blank: it
    // stays as it is, every other reserved character is encoded.
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArray("+")));
    XGeocoder geocoder{QString(), QString()};
    geocoder.host = host;
    bool succeeded = false;
    if (host == XGeocoder::DefaultHost()) {
        geocoder.path = QStringLiteral("/maps/api/geocode/xml?address=%1&sensor=false").arg(query);
    } else if (IsSecondHost(host)) {
        // Both values go into one arg call, which replaces the markers in a single pass. An
        // encoded comma is %2C; with chained calls the second would take that %2 for the key's
        // marker and put the key into the address. The key goes only to this service, not to the
        // default host.
        geocoder.path = QStringLiteral("/REST/v1/Locations?q=%1&o=xml&key=%2")
                            .arg(query, QString::fromLatin1(QUrl::toPercentEncoding(key)));
    } else {
        result = QObject::tr("Could not determine the coordinates of the given address.");
        if (show)
            XMessageSink::Show(XMessageSink::Information, result, QObject::tr("Address"));
        return false;
    }
    // Host and path must be set by now. The geocoder's answered flag is read after the call, and
    // it is separate from success: a service can reply without finding the address.
    geocoder.ForwardGeocoding(result);
    if (answered)
        *answered = geocoder.answered;
    if (geocoder.forwardSucceeded) {
        bool latitudeOk = false, longitudeOk = false;
        const double lat = geocoder.result.latitude().toDouble(&latitudeOk);
        const double lng = geocoder.result.longitude().toDouble(&longitudeOk);
        // Both numbers must parse before either is handed out, so the caller never gets half a
        // position. If one doesn't, the call returns false although the geocoder reported success,
        // and result keeps the geocoder's text.
        succeeded = latitudeOk && longitudeOk;
        if (succeeded) {
            latitude = lat;
            longitude = lng;
        }
    }
    if (show)
        XMessageSink::Show(XMessageSink::Information, result, QObject::tr("Address"));
    return succeeded;
}

bool XUtility::ReverseGeocode(const QString& serviceHost, const QString& key, double& longitude, double& latitude,
                              QString& result, bool show, bool* answered)
{
    if (answered)
        *answered = false;
    const QString host = serviceHost.toLower();
    XGeocoder geocoder{QString(), QString()};
    geocoder.host = host;
    if (host == XGeocoder::DefaultHost()) {
        // The services take latitude before longitude, the reverse of this function's parameter
        // order.
        geocoder.path = QStringLiteral("/maps/api/geocode/xml?latlng=%1,%2&sensor=false")
                            .arg(Coordinate(latitude), Coordinate(longitude));
    } else if (IsSecondHost(host)) {
        geocoder.path = QStringLiteral("/REST/v1/Locations/%1,%2?o=xml&key=%3")
                            .arg(Coordinate(latitude), Coordinate(longitude),
                                 QString::fromLatin1(QUrl::toPercentEncoding(key)));
    } else {
        // As forward: a host that is neither service is sent nothing, not
        // even the point.
        result = QObject::tr("Could not determine the address.");
        if (show)
            XMessageSink::Show(XMessageSink::Information, result, QObject::tr("Address"));
        return false;
    }
    geocoder.ReverseGeocoding(result);
    if (answered)
        *answered = geocoder.answered;
    if (!geocoder.reverseSucceeded) {
        // The box shows a general message here, while result stays as the geocoder left it for the
        // caller.
        if (show)
            XMessageSink::Show(XMessageSink::Information, QObject::tr("Could not determine the address."),
                               QObject::tr("Address"));
        return false;
    }
    bool latitudeOk = false, longitudeOk = false;
    const double lat = geocoder.result.latitude().toDouble(&latitudeOk);
    const double lng = geocoder.result.longitude().toDouble(&longitudeOk);
    // The caller's point is replaced as a pair or not at all. When the numbers don't parse, the
    // given point stays and the call still returns true, since the address was found.
    if (latitudeOk && longitudeOk) {
        latitude = lat;
        longitude = lng;
    }
    return true;
}
