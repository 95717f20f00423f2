/*
 * Builds the path and query of a geocoding request, forward from an address or in reverse from
 * coordinates. The host, compared with two settings regardless of case, selects the service's URL
 * format; an unknown host yields an empty string.
 */
#include "data/xsettings.h"
#include "data/xutility.h"

#include <QUrl>

namespace {
enum class Geocoder { Google, Bing, Unknown };

Geocoder GeocoderOf(const QString& host)
{
    const QString lower = host.toLower();
    if (lower == XSettings::Value(QStringLiteral("Geocoding/GoogleHost")).toString().toLower())
        return Geocoder::Google;
    if (lower == XSettings::Value(QStringLiteral("Geocoding/FallbackHost")).toString().toLower())
        return Geocoder::Bing;
    return Geocoder::Unknown;
}

QString Encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString Fixed6(double value)
{
    // Fixed notation avoids exponents: 0.00001 becomes "0.000010", not "1e-05". The decimal
    // separator is a point in every locale, so it cannot clash with the comma between the
    // coordinates.
    return QString::number(value, 'f', 6);
}
} // namespace

QString XUtility::GeocoderForwardPath(const QString& host, const QString& key, const QString& address)
{
    switch (GeocoderOf(host)) {
    case Geocoder::Google:
        return QStringLiteral("/maps/api/geocode/xml?address=%1&sensor=false").arg(Encoded(address));
    case Geocoder::Bing:
        // Both values go into one arg call: with chained calls, a comma encoded as %2C in the
        // address would be taken for the marker %2.
        return QStringLiteral("/REST/v1/Locations?q=%1&o=xml&key=%2").arg(Encoded(address), Encoded(key));
    case Geocoder::Unknown:
        break;
    }
    return QString();
}

QString XUtility::GeocoderReversePath(const QString& host, const QString& key, double latitude, double longitude)
{
    switch (GeocoderOf(host)) {
    case Geocoder::Google:
        return QStringLiteral("/maps/api/geocode/xml?latlng=%1,%2&sensor=false").arg(Fixed6(latitude), Fixed6(longitude));
    case Geocoder::Bing:
        return QStringLiteral("/REST/v1/Locations/%1,%2?o=xml&key=%3")
            .arg(Fixed6(latitude), Fixed6(longitude), Encoded(key));
    case Geocoder::Unknown:
        break;
    }
    return QString();
}
