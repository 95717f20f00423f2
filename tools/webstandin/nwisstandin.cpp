/*
 * Serves made-up water data: daily values, field measurements and lists of sites. The constructor
 * ties three paths to Answer and AnswerSites, which check the query and then build the XML as text
 * from the list in DemoSites. Sites and values come from generators with fixed seeds and from
 * hashes of the site number, so the same request gives the same data in every run, and a day's
 * value does not depend on the period asked for. Some sites carry a faulty behaviour, which Answer
 * plays out instead of, or on top of, the normal reply.
 */
#include "nwisstandin.h"

#include <QUrlQuery>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed-seed generator, so every run serves the same sites and values.
struct Random
{
    quint64 state;
    // The added constant keeps a seed of 0 from giving the state 0, from which the shifts and xors
    // in Next could never get away.
    explicit Random(quint64 seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    double Next() // [0, 1)
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // Keeps the top 53 bits of the product, as many as a double holds exactly, and divides by
        // 2 to the 53rd, so the result can be 0 but stays below 1.
        return double((state * 2685821657736338717ULL) >> 11) / double(1ULL << 53);
    }
};

// Mixes in one UTF-16 unit after another, wrapping at 64 bits. Site values hang on this result, so
// a changed constant changes all the series; Qt's qHash would not do, as its results may differ
// between Qt versions.
quint64 Hash(const QString& text)
{
    quint64 h = 1469598103934665603ULL;
    for (QChar c : text)
        h = (h ^ c.unicode()) * 1099511628211ULL;
    return h;
}

// Noise in [-1, 1) for one day of one series, whatever period is asked.
double DayNoise(quint64 seed, qint64 day)
{
    // The multiplication binds tighter than the xor: the day number is first spread over all 64
    // bits, then mixed with the seed. Each day gets a generator of its own, so no earlier day has
    // to be computed first.
    Random r(seed ^ quint64(day) * 0x9E3779B97F4A7C15ULL);
    return r.Next() * 2 - 1;
}

// Writes degrees, minutes and seconds without separators, cut off and not rounded, and drops the
// sign. 38.5625 with 2 digits gives 38, then 0.5625 * 60 = 33.75, so 33 minutes, then 0.75 * 60 =
// 45 seconds: "383345". -121.75 with 3 digits gives "1214500".
QString DegreesText(double value, int degreeDigits)
{
    const double a = std::fabs(value);
    const int d = int(a);
    const int m = int((a - d) * 60);
    const int s = int(((a - d) * 60 - m) * 60);
    return QStringLiteral("%1%2%3")
        .arg(d, degreeDigits, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

// DemoSites takes these in order, one for each station: the first nine go to the first valley and
// the other five to the second. A changed station count there shifts the names between the
// valleys.
const char* const kStreams[] = {"CACHE C NR CAPAY CA",       "PUTAH C NR WINTERS CA",   "STONY C NR HAMILTON CITY CA",
                                "SACRAMENTO R A COLUSA CA",  "FEATHER R NR GRIDLEY CA", "YUBA R NR MARYSVILLE CA",
                                "CACHE C A YOLO CA",         "WILLOW SLOUGH NR DAVIS CA", "SACRAMENTO R A FREEPORT CA",
                                "SALINAS R NR SPRECKELS CA", "ARROYO SECO NR SOLEDAD CA", "SALINAS R NR CHUALAR CA",
                                "GABILAN C NR SALINAS CA",   "RECLAMATION DITCH NR SALINAS CA"};

// Opens the root element and leaves it open; each caller appends the closing tag. The version
// becomes part of the namespace: "1.1" for daily values, "1.2" for field measurements.
QByteArray Head(const QString& version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ns1:timeSeriesResponse xmlns:ns1=\"http://www.cuahsi.org/"
           "waterML/"
           + version.toLatin1()
           + "/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<ns1:queryInfo><ns1:note title=\"filter:"
             "sites\">stand-in</ns1:note></ns1:queryInfo>\n";
}

// Opens the series and its list of values, which kSeriesTail closes again, so the two have to be
// changed together and written in pairs.
QByteArray SeriesHead(const NWISStandIn::Site& site, const QString& name, const QString& parameter,
                      const QString& statistic)
{
    QByteArray out = "<ns1:timeSeries name=\"" + name.toLatin1() + "\">\n<ns1:sourceInfo xsi:type=\"ns1:SiteInfoType\">"
                     "<ns1:siteName>"
                     + site.name.toHtmlEscaped().toUtf8() + "</ns1:siteName><ns1:siteCode network=\"NWIS\" "
                     "agencyCode=\"USGS\">"
                     + site.number.toLatin1() + "</ns1:siteCode><ns1:geoLocation><ns1:geogLocation srs=\"EPSG:4326\">"
                     "<ns1:latitude>"
                     + QByteArray::number(site.latitude, 'f', 6) + "</ns1:latitude><ns1:longitude>"
                     + QByteArray::number(site.longitude, 'f', 6)
                     + "</ns1:longitude></ns1:geogLocation></ns1:geoLocation></ns1:sourceInfo>\n<ns1:variable>"
                       "<ns1:variableCode network=\"NWIS\">"
                     + parameter.toLatin1() + "</ns1:variableCode>";
    // Field measurements pass an empty statistic and so get no option element.
    if (!statistic.isEmpty())
        out += "<ns1:options><ns1:option name=\"Statistic\" optionCode=\"" + statistic.toLatin1()
               + "\">Statistic</ns1:option></ns1:options>";
    // DailyValues writes this same number for days without a measurement, so the two must agree.
    out += "<ns1:noDataValue>-999999.0</ns1:noDataValue></ns1:variable>\n<ns1:values>\n";
    return out;
}

const QByteArray kSeriesTail = "<ns1:qualifier qualifierID=\"0\"><ns1:qualifierCode>A</ns1:qualifierCode>"
                               "<ns1:qualifierDescription>Approved for publication</ns1:qualifierDescription>"
                               "</ns1:qualifier>\n</ns1:values>\n</ns1:timeSeries>\n";

// A well's depth to water (feet) or a station's flow (cfs) on a day; for
// a well's elevation codes, the land surface less the depth.
double DailyValue(const NWISStandIn::Site& site, const QString& parameter, qint64 day, const QDate& date)
{
    // The generator starts afresh from the site number at each call, so a site keeps its base,
    // amplitude and trend on all days. The order of the draws below is part of the result:
    // swapping two of them changes the values of every well.
    Random r(Hash(site.number));
    // The cosine peaks at 1 on day 225 of the year for wells, in mid August, when the water is
    // deepest, and on day 50 for stations, in February, when the flow is highest.
    const double season = std::cos(2 * kPi * (date.dayOfYear() - (site.well ? 225 : 50)) / 365.25);
    const double years = (date.year() - 1950) + date.dayOfYear() / 365.25;
    if (site.well) {
        const double base = 15 + r.Next() * 70;
        const double amplitude = 2 + r.Next() * 6;
        const double trend = 0.05 + r.Next() * 0.25;
        const double land = 60 + r.Next() * 140;
        // Depth starts from 15 to 85 feet, grows by 0.05 to 0.3 feet a year counted from 1950,
        // swings by 2 to 8 feet with the season and gets up to 0.3 feet of daily noise.
        const double depth = base + trend * years + amplitude * season + 0.3 * DayNoise(Hash(site.number), day);
        const bool elevation = parameter == QLatin1String("62610") || parameter == QLatin1String("62611")
                               || parameter == QLatin1String("72020");
        return elevation ? land - depth : depth;
    }
    const double base = 40 + r.Next() * 900;
    // The exponential keeps the flow above zero whatever the season and noise are. The exponent
    // stays within 1.25 either way, so the flow ranges from about 0.29 to 3.5 times the base.
    return base * std::exp(0.9 * season + 0.35 * DayNoise(Hash(site.number), day));
}

} // namespace

NWISStandIn::NWISStandIn(WebStandInServer& server, const QString& prefix)
{
    // The flag tells Answer which of the two kinds of series to build. The handlers hold this
    // object's address, so it must outlive their use.
    server.On(prefix + QStringLiteral("dv/"), [this](const WebStandInServer::Request& r) { return Answer(r, true); });
    server.On(prefix + QStringLiteral("gwlevels/"),
              [this](const WebStandInServer::Request& r) { return Answer(r, false); });
    server.On(prefix + QStringLiteral("site/"), [this](const WebStandInServer::Request& r) { return AnswerSites(r); });
}

QByteArray NWISStandIn::SiteList(double west, double south, double east, double north, bool wells, bool stations)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mapper>\n<sites>\n";
    for (const Site& site : DemoSites()) {
        // The site's kind picks which of the two flags applies. Sites on the edge of the box count
        // as inside, and a box whose west is greater than its east finds nothing.
        if (!(site.well ? wells : stations) || site.latitude < south || site.latitude > north
            || site.longitude < west || site.longitude > east)
            continue;
        out += "<site sno=\"" + site.number.toLatin1() + "\" sna=\"" + site.name.toHtmlEscaped().toUtf8()
               + "\" cat=\"" + (site.well ? "GW" : "ST") + "\" lat=\"" + QByteArray::number(site.latitude, 'f', 7)
               + "\" lng=\"" + QByteArray::number(site.longitude, 'f', 7) + "\" agc=\"USGS\" />\n";
    }
    return out + "</sites>\n</mapper>\n";
}

WebStandInServer::Reply NWISStandIn::AnswerSites(const WebStandInServer::Request& request) const
{
    const QUrlQuery query(request.query);
    const QStringList box = query.queryItemValue(QStringLiteral("bBox")).split(QLatin1Char(','));
    const QStringList types = query.queryItemValue(QStringLiteral("siteType")).split(QLatin1Char(','));
    WebStandInServer::Reply reply;
    reply.delayMs = m_delayMs;
    double bounds[4] = {};
    bool ok = box.size() == 4;
    // The condition tests ok first, so a box without exactly four parts is never indexed, and the
    // loop ends at the first part that is not a number.
    for (int i = 0; ok && i < 4; ++i)
        bounds[i] = box[i].toDouble(&ok);
    if (!ok || query.queryItemValue(QStringLiteral("format")) != QLatin1String("mapper")) {
        reply.status = 400;
        reply.contentType = "text/plain";
        reply.body = "Bad Request: format=mapper and bBox=west,south,east,north are needed";
        return reply;
    }
    // Any one of these three codes brings in all the stations. If siteType is absent, both flags
    // are false and the reply is a valid list without sites.
    const bool stations = types.contains(QStringLiteral("ST")) || types.contains(QStringLiteral("LK"))
                          || types.contains(QStringLiteral("SP"));
    reply.body = SiteList(bounds[0], bounds[1], bounds[2], bounds[3], types.contains(QStringLiteral("GW")), stations);
    return reply;
}

const QList<NWISStandIn::Site>& NWISStandIn::DemoSites()
{
    // Built once, on first use, and not changed afterwards, so the pointers that FindSite returns
    // stay valid.
    static const QList<Site> sites = [] {
        QList<Site> list;
        // All sites draw from this one generator in turn. One more draw, or one more site, moves
        // every site that comes after it, and with the coordinates the wells' numbers change too.
        Random r(2026);
        struct Area
        {
            double south, north, west, east;
            int wells, stations;
        };
        // The demo projects' two valleys.
        const Area areas[] = {{38.45, 39.55, -122.25, -121.55, 16, 9}, {36.35, 36.75, -121.75, -121.30, 8, 5}};
        // The counters run on across both valleys, so the second does not repeat the names of the
        // first. The last well has counter 23 and is named "012N003E24H001M".
        int stream = 0, well = 0;
        for (const Area& a : areas) {
            for (int i = 0; i < a.wells; ++i, ++well) {
                const double lat = a.south + r.Next() * (a.north - a.south);
                const double lng = a.west + r.Next() * (a.east - a.west);
                // A well's number has 15 digits: six of latitude, seven of longitude and "01".
                Site s{DegreesText(lat, 2) + DegreesText(lng, 3) + QStringLiteral("01"),
                       // Township, range, section, tract: "009N001E01A001M".
                       QStringLiteral("%1N%2E%3")
                               .arg(9 + well % 5, 3, 10, QLatin1Char('0'))
                               .arg(1 + well % 3, 3, 10, QLatin1Char('0'))
                               .arg(1 + well % 36, 2, 10, QLatin1Char('0'))
                           + QChar('A' + well % 8) + QStringLiteral("001M"),
                       lat, lng, true, 1950 + int(r.Next() * 10), Normal};
                list << s;
            }
            for (int i = 0; i < a.stations; ++i, ++stream) {
                const double lat = a.south + r.Next() * (a.north - a.south);
                const double lng = a.west + r.Next() * (a.east - a.west);
                // Steps of 1731 are larger than the random part, at most 999, so station numbers
                // rise along the list and cannot collide. The braces also fix the order of the two
                // draws, number before year, which a function call's arguments would not.
                list << Site{QStringLiteral("11%1").arg(400000 + stream * 1731 + int(r.Next() * 1000), 6, 10,
                                                        QLatin1Char('0')),
                             QString::fromLatin1(kStreams[stream % 14]), lat, lng, false, 1950 + int(r.Next() * 10),
                             Normal};
            }
        }
        // A few wells and stations of the first valley stand for the
        // service's failures: never the first or the last of the valley by
        // number nor the first a site list names, so the wells and stations
        // a user meets first hold series.
        const int faultyWells[] = {15, 14, 13, 10, 9};
        // Paired by index with the wells above. Those are positions in the whole list, where 0 to
        // 15 are the first valley's wells.
        const Behaviour wellFaults[] = {Fails500, Hangs, BreaksOff, SendsHtml, SendsNoSeries};
        for (int i = 0; i < 5; ++i)
            list[faultyWells[i]].behaviour = wellFaults[i];
        // Positions 16 to 24 are the first valley's stations. If an area's counts change, these
        // fixed positions have to be moved as well.
        list[21].behaviour = Fails500;
        list[20].behaviour = SendsNoSeries;
        return list;
    }();
    return sites;
}

const NWISStandIn::Site* NWISStandIn::FindSite(const QString& number)
{
    for (const Site& site : DemoSites())
        if (site.number == number)
            return &site;
    return nullptr;
}

// A complete response that holds no series, used both for unknown numbers and for sites set to
// send none.
QByteArray NWISStandIn::NoSeries(const QString& version)
{
    return Head(version) + "</ns1:timeSeriesResponse>\n";
}

QByteArray NWISStandIn::DailyValues(const Site& site, const QStringList& parameterCodes, const QDate& start,
                                    const QDate& end)
{
    QByteArray out = Head(QStringLiteral("1.1"));
    // The series starts at the later of the requested day and the site's own beginning, the first
    // of a month that the hash picks in its first year. If that falls after the end, the series is
    // still written, but without values.
    const QDate first = qMax(start, QDate(site.firstYear, 1 + int(Hash(site.number) % 12), 1));
    const QDate recent = end.addDays(-365);
    // Days are counted from a fixed date and not from the start of the request, so gaps, noise and
    // qualifiers stay on the same days whatever period is asked.
    const QDate epoch(1900, 1, 1);
    // The added 7 gives other draws than DailyValue gets from the plain hash, so the number of
    // statistics is not tied to a well's base depth.
    Random r(Hash(site.number) + 7);
    // Two or three statistics per site.
    QStringList statistics = {QStringLiteral("00001"), QStringLiteral("00003")};
    // About half the sites get the third statistic; inserting it at position 1 keeps the codes in
    // ascending order.
    if (r.Next() < 0.5)
        statistics.insert(1, QStringLiteral("00002"));
    for (const QString& parameter : parameterCodes) {
        // The comparison skips a well asked for 00060 and a station asked for anything else. 00061
        // is skipped for both. When no code is left, the response holds no series at all.
        if (site.well == (parameter == QLatin1String("00060")) || parameter == QLatin1String("00061"))
            continue; // no such series at this site
        for (const QString& statistic : qAsConst(statistics)) {
            // Wells add the offset, in feet, while stations use it as a factor, so that a low flow
            // cannot turn negative. 00003 keeps 0.0, which the code below turns into a factor of
            // 1.
            const double offset = statistic == QLatin1String("00001") ? (site.well ? 0.4 : 1.25)
                                  : statistic == QLatin1String("00002") ? (site.well ? -0.4 : 0.8)
                                                                          : 0.0;
            out += SeriesHead(site, QStringLiteral("USGS:%1:%2:%3").arg(site.number, parameter, statistic), parameter,
                              statistic);
            out.reserve(out.size() + int(first.daysTo(end) + 1) * 80);
            for (QDate d = first; d <= end; d = d.addDays(1)) {
                const qint64 day = epoch.daysTo(d);
                // A few weeks a year without a measurement.
                const bool gap = (day + qint64(Hash(site.number) % 365)) % 365 < 18;
                double value = DailyValue(site, parameter, day, d);
                value = site.well ? value + offset : value * (offset == 0.0 ? 1.0 : offset);
                // The last 365 days up to the requested end get "P", so this mark moves with the
                // request. Among older days, each one whose number divides by 97 gets "A e".
                const char* qualifier = d > recent ? "P" : (day % 97 == 0 ? "A e" : "A");
                out += "<ns1:value qualifiers=\"";
                out += qualifier;
                out += "\" dateTime=\"";
                out += d.toString(Qt::ISODate).toLatin1();
                out += "T00:00:00.000\">";
                out += gap ? QByteArray("-999999") : QByteArray::number(value, 'f', 2);
                out += "</ns1:value>\n";
            }
            out += kSeriesTail;
        }
    }
    return out + "</ns1:timeSeriesResponse>\n";
}

QByteArray NWISStandIn::FieldMeasurements(const Site& site, const QStringList& parameterCodes, const QDate& start,
                                          const QDate& end)
{
    QByteArray out = Head(QStringLiteral("1.2"));
    // Stations have no field measurements and get the bare response.
    if (!site.well)
        return out + "</ns1:timeSeriesResponse>\n";
    const QDate epoch(1900, 1, 1);
    for (const QString& parameter : parameterCodes) {
        out += SeriesHead(site, QStringLiteral("USGS:%1:%2").arg(site.number, parameter), parameter, QString());
        // Spring and autumn readings, in the site's own clock.
        for (int year = qMax(start.year(), site.firstYear - 5); year <= end.year(); ++year) {
            // The days vary with the year: 10 to 18 March and 5 to 15 October. For 2024 the
            // remainders are 8 and 0, which gives 18 March and 5 October, both at 10:34, since
            // 2024 % 40 is 24. The years may begin five before the site's first year, so these
            // readings can be older than its daily values.
            for (const QDate& d : {QDate(year, 3, 10 + year % 9), QDate(year, 10, 5 + year % 11)}) {
                if (d < start || d > end)
                    continue;
                // The 0.2 sets the reading a little apart from the daily value of the same day, so
                // the two kinds of series do not coincide.
                const double value = DailyValue(site, parameter, epoch.daysTo(d), d) + 0.2;
                out += "<ns1:value qualifiers=\"A\" dateTime=\"" + d.toString(Qt::ISODate).toLatin1() + "T10:"
                       + QByteArray::number(10 + year % 40) + ":00.000" + (d.month() == 3 ? "-08:00" : "-07:00")
                       + "\">" + QByteArray::number(value, 'f', 2) + "</ns1:value>\n";
            }
        }
        out += kSeriesTail;
    }
    return out + "</ns1:timeSeriesResponse>\n";
}

WebStandInServer::Reply NWISStandIn::Answer(const WebStandInServer::Request& request, bool dailyValues) const
{
    const QUrlQuery query(request.query);
    const QString number = query.queryItemValue(QStringLiteral("sites"));
    WebStandInServer::Reply reply;
    reply.delayMs = m_delayMs;
    // A reply stored for this site number goes out before the query is checked, so it also answers
    // a request with bad dates. A delay of 0 in it means that the general delay applies.
    if (m_replies.contains(number)) {
        reply = m_replies.value(number);
        if (reply.delayMs == 0)
            reply.delayMs = m_delayMs;
        return reply;
    }
    const QString version = dailyValues ? QStringLiteral("1.1") : QStringLiteral("1.2");
    // The format takes months and days with one digit or two, so "2024-3-5" and "2024-03-05" are
    // the same day.
    const QDate start = QDate::fromString(query.queryItemValue(QStringLiteral("startDT")), QStringLiteral("yyyy-M-d"));
    const QDate end = QDate::fromString(query.queryItemValue(QStringLiteral("endDT")), QStringLiteral("yyyy-M-d"));
    const QStringList codes = query.queryItemValue(QStringLiteral("parameterCD")).split(QLatin1Char(','),
                                                                                         Qt::SkipEmptyParts);
    if (!start.isValid() || !end.isValid() || start > end || codes.isEmpty()) {
        reply.status = 400;
        reply.contentType = "text/plain";
        reply.body = "Bad Request: sites, startDT, endDT (yyyy-M-d) and parameterCD are needed";
        return reply;
    }
    // A number that is not in the list is no error here: the client gets a valid response without
    // series.
    const Site* site = FindSite(number);
    if (!site) {
        reply.body = NoSeries(version);
        return reply;
    }
    // Faults come into play only after the query has passed its checks, so a bad request to a
    // failing site still gets 400. BreaksOff goes on like Normal, because it needs the whole body
    // first.
    switch (site->behaviour) {
    case Fails500:
        reply.status = 500;
        reply.contentType = "text/html";
        reply.body = "<html><body><h1>500 Internal Server Error</h1></body></html>";
        return reply;
    case Hangs:
        reply.hang = true;
        return reply;
    case SendsHtml:
        reply.contentType = "text/html";
        reply.body = "<html><head><title>Service notice</title></head><body><p>The service is under maintenance."
                     "</p></body></html>";
        return reply;
    case SendsNoSeries:
        reply.body = NoSeries(version);
        return reply;
    case BreaksOff:
    case Normal:
        break;
    }
    reply.body = dailyValues ? DailyValues(*site, codes, start, end) : FieldMeasurements(*site, codes, start, end);
    // The cut is set once the body is complete, since it is half of its size.
    if (site->behaviour == BreaksOff)
        reply.cutAfter = reply.body.size() / 2;
    return reply;
}
