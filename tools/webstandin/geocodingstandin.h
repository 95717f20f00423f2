#pragma once
// The web geocoder's stand-in, in the reply dialect the program reads for
// any host but its default one ("StatusDescription", "FormattedAddress",
// "Latitude", "Longitude"): "<prefix>?q=<address>&o=xml&key=..." finds an
// address of a small gazetteer of the demo region (case and blanks, sent as
// "+", ignored), "<prefix>/<lat>,<lng>?o=xml&key=..." names the gazetteer's
// address nearest the point (within about 25 km). Anything else is "Not
// Found". A request without a key is refused (401), as the service does.

#include "webstandinserver.h"

#include <QList>
#include <QString>

class GeocodingStandIn
{
public:
    struct Place
    {
        QString address;
        double latitude;
        double longitude;
    };

    explicit GeocodingStandIn(WebStandInServer& server, const QString& prefix = QStringLiteral("/REST/v1/Locations"));

    // The gazetteer: the towns of the demo's two valleys.
    static const QList<Place>& Gazetteer();
    // The reply body for a place, or "Not Found" for none.
    static QByteArray ReplyBody(const Place* place);
    // The gazetteer's place of an address as typed, or null.
    static const Place* Find(const QString& address);
    // The gazetteer's place nearest the point within the limit, or null.
    static const Place* Nearest(double latitude, double longitude);

private:
    WebStandInServer::Reply Answer(const WebStandInServer::Request& request) const;

    QString m_prefix;
};
