/*
 * Answers geocoding requests from a fixed list of addresses. The constructor passes Answer to the
 * server together with the prefix; Answer first asks for a key, then takes a path equal to the
 * prefix as an address search and a longer one as a point. Find or Nearest turns that into a
 * pointer into the list, or null, and ReplyBody writes either as XML. The list and the prefix do
 * not change after they are set up, so requests do not affect one another.
 */
#include "geocodingstandin.h"

#include <QUrlQuery>

#include <cmath>

namespace {
// Blanks, "+" and commas count alike; case does not count.
QString Key(QString text)
{
    // The signs become blanks before simplified() runs, since that is what trims the ends and
    // merges runs of blanks: "100+Main St,  Woodland" becomes "100 main st woodland".
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    return text.simplified().toLower();
}
} // namespace

GeocodingStandIn::GeocodingStandIn(WebStandInServer& server, const QString& prefix) : m_prefix(prefix)
{
    // The handler holds this object's address, so the object must stay alive and in place for as
    // long as the handler can be called.
    server.On(prefix, [this](const WebStandInServer::Request& request) { return Answer(request); });
}

const QList<GeocodingStandIn::Place>& GeocodingStandIn::Gazetteer()
{
    // Built on the first call and unchanged from then on, so the pointers that Find and Nearest
    // hand out stay valid and nobody has to free them.
    static const QList<Place> places = {
        {QStringLiteral("100 Main St, Woodland, CA 95695"), 38.678611, -121.773333},
        {QStringLiteral("1 Court St, Woodland, CA 95695"), 38.679722, -121.772500},
        {QStringLiteral("600 A St, Davis, CA 95616"), 38.544907, -121.740517},
        {QStringLiteral("1 Shields Ave, Davis, CA 95616"), 38.538207, -121.761685},
        {QStringLiteral("1315 10th St, Sacramento, CA 95814"), 38.576572, -121.493411},
        {QStringLiteral("547 Market St, Colusa, CA 95932"), 39.214336, -122.009420},
        {QStringLiteral("200 S Main St, Williams, CA 95987"), 39.153889, -122.149167},
        {QStringLiteral("101 E Sycamore St, Willows, CA 95988"), 39.524300, -122.193580},
        {QStringLiteral("1 Plaza Cir, Salinas, CA 93901"), 36.677737, -121.655501},
        {QStringLiteral("200 Lincoln Ave, Salinas, CA 93901"), 36.673330, -121.657470},
        {QStringLiteral("100 Main St, Soledad, CA 93960"), 36.424690, -121.326320},
        {QStringLiteral("1 Civic Center Dr, Marysville, CA 95901"), 39.145725, -121.591355},
    };
    return places;
}

const GeocodingStandIn::Place* GeocodingStandIn::Find(const QString& address)
{
    const QString wanted = Key(address);
    if (wanted.isEmpty())
        return nullptr;
    // The first match in list order wins, so "100 Main St" finds Woodland and not Soledad. The
    // blank added to the wanted text makes a partial match end at a whole word: "1" does not match
    // "100 Main St" but does find "1 Court St".
    for (const Place& place : Gazetteer()) {
        const QString known = Key(place.address);
        // "100 Main St Woodland" finds "100 Main St, Woodland, CA 95695".
        if (known == wanted || known.startsWith(wanted + QLatin1Char(' ')))
            return &place;
    }
    return nullptr;
}

const GeocodingStandIn::Place* GeocodingStandIn::Nearest(double latitude, double longitude)
{
    const Place* nearest = nullptr;
    // Distances are compared as squares of degrees, which saves the square root; the limit is 0.25
    // degrees of latitude.
    double best = 0.25 * 0.25;
    for (const Place& place : Gazetteer()) {
        const double dy = place.latitude - latitude;
        // A degree of longitude shrinks with the cosine of the latitude. At 38.5 degrees the
        // factor is about 0.78, so the limit reaches about 0.32 degrees to the east or west.
        const double dx = (place.longitude - longitude) * std::cos(latitude * 3.14159265358979323846 / 180.0);
        const double d = dx * dx + dy * dy;
        if (d <= best) {
            best = d;
            nearest = &place;
        }
    }
    return nearest;
}

QByteArray GeocodingStandIn::ReplyBody(const Place* place)
{
    // The 404 stands in the XML only; Answer leaves the reply's own status untouched in this case.
    if (!place)
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><StatusCode>404</StatusCode>"
               "<StatusDescription>Not Found</StatusDescription></Response>";
    QString address = place->address.toHtmlEscaped();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response><StatusCode>200</StatusCode>"
           "<StatusDescription>OK</StatusDescription><ResourceSets><ResourceSet><Resources><Location>"
           "<Point><Latitude>"
           + QByteArray::number(place->latitude, 'f', 6) + "</Latitude><Longitude>"
           + QByteArray::number(place->longitude, 'f', 6) + "</Longitude></Point><Address><FormattedAddress>"
           + address.toUtf8() + "</FormattedAddress></Address></Location></Resources></ResourceSet></ResourceSets>"
                                "</Response>";
}

WebStandInServer::Reply GeocodingStandIn::Answer(const WebStandInServer::Request& request) const
{
    WebStandInServer::Reply reply;
    const QUrlQuery query(request.query);
    if (query.queryItemValue(QStringLiteral("key")).isEmpty()) {
        reply.status = 401;
        reply.body = "<Response><StatusCode>401</StatusCode><StatusDescription>Access was denied"
                     "</StatusDescription></Response>";
        return reply;
    }
    // The address is fully decoded, so that "%2C" arrives as a comma. QUrlQuery leaves "+" as it
    // is, and Key turns it into a blank.
    if (request.path == m_prefix) {
        reply.body = ReplyBody(Find(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded)));
        return reply;
    }
    // The extra 1 skips the slash after the prefix, so "38.54,-121.74" is left to split. Missing
    // parts read as empty texts, which fail the number test, and a third part is refused by the
    // size check below.
    const QStringList point = request.path.mid(m_prefix.size() + 1).split(QLatin1Char(','));
    bool latitudeOk = false, longitudeOk = false;
    const double latitude = point.value(0).toDouble(&latitudeOk);
    const double longitude = point.value(1).toDouble(&longitudeOk);
    reply.body = ReplyBody(point.size() == 2 && latitudeOk && longitudeOk ? Nearest(latitude, longitude) : nullptr);
    return reply;
}
