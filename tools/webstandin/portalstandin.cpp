/*
 * Answers a water-quality portal's station, result and code-list searches with made-up data. The
 * constructor generates the sites from one fixed seed and registers three routes on the server. A
 * station search filters those sites by box and query values, writes them as tab-separated text
 * and packs that into a one-entry ZIP built by hand on zlib. A result search stores nothing: it
 * regenerates a site's rows from a generator seeded with the site's id. The behaviour set on the
 * object can replace station and result replies with errors, hangs or odd bodies, while code lists
 * ignore it.
 */
#include "portalstandin.h"

#include <QDate>
#include <QUrl>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace {
// A small fixed-seed generator, the same sites on every run and platform.
class Rng
{
public:
    // Zero is replaced because xorshift never leaves an all-zero state: each later number would be
    // 0 too.
    explicit Rng(quint64 seed) : m_state(seed ? seed : 1) {}
    quint32 Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        // The cast keeps bits 11 to 42 of the state, so the lowest bits are not handed out.
        return quint32(m_state >> 11);
    }
    // Lies in [0, 1): the divisor is 2^32, one more than the largest value Next() returns.
    double Unit() { return Next() / 4294967296.0; }
    // Gives 0 to n - 1. n must be positive, since 0 would divide by zero.
    int Below(int n) { return int(Next() % quint32(n)); }

private:
    quint64 m_state;
};

// Writes the low byte first, as ZIP requires, and drops the bits above 16. Through Put32,
// 0x04034b50 becomes the bytes 50 4b 03 04.
void Put16(QByteArray* out, quint32 v)
{
    out->append(char(v & 0xff));
    out->append(char((v >> 8) & 0xff));
}
void Put32(QByteArray* out, quint32 v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// The local header, the deflated data, the central directory and its end.
QByteArray Archive(const QByteArray& name, const QByteArray& deflated, quint32 crc, quint32 size)
{
    QByteArray zip;
    // DOS format: the hour starts at bit 11, the year since 1980 at bit 9 and the month at bit 5.
    // A constant stamp keeps the archive independent of the clock.
    const quint32 dosTime = (12u << 11), dosDate = ((2020u - 1980u) << 9) | (1u << 5) | 1u;
    // The local header carries the CRC and both sizes up front, so the flags stay 0 and no data
    // descriptor follows the data. That is why the content must be fully deflated before this
    // call.
    Put32(&zip, 0x04034b50);
    Put16(&zip, 20);
    Put16(&zip, 0);
    Put16(&zip, 8);
    Put16(&zip, dosTime);
    Put16(&zip, dosDate);
    Put32(&zip, crc);
    Put32(&zip, quint32(deflated.size()));
    Put32(&zip, size);
    Put16(&zip, quint32(name.size()));
    Put16(&zip, 0);
    zip += name;
    zip += deflated;
    // The archive starts at byte 0, so its length here is the offset of the central directory. It
    // has to be taken before the directory's first byte is added.
    const quint32 directory = quint32(zip.size());
    Put32(&zip, 0x02014b50);
    Put16(&zip, 20);
    Put16(&zip, 20);
    Put16(&zip, 0);
    Put16(&zip, 8);
    Put16(&zip, dosTime);
    Put16(&zip, dosDate);
    Put32(&zip, crc);
    Put32(&zip, quint32(deflated.size()));
    Put32(&zip, size);
    Put16(&zip, quint32(name.size()));
    Put16(&zip, 0);
    Put16(&zip, 0);
    Put16(&zip, 0);
    Put16(&zip, 0);
    Put32(&zip, 0);
    // Offset of the local header: 0, as the single entry opens the archive.
    Put32(&zip, 0);
    zip += name;
    // Measured before the end record is added, which does not count as part of the directory.
    const quint32 directorySize = quint32(zip.size()) - directory;
    Put32(&zip, 0x06054b50);
    Put16(&zip, 0);
    Put16(&zip, 0);
    Put16(&zip, 1);
    Put16(&zip, 1);
    Put32(&zip, directorySize);
    Put32(&zip, directory);
    Put16(&zip, 0);
    return zip;
}

// Raw deflate of in, with `flush` at its end, appended to *out.
void Deflate(z_stream* z, const QByteArray& in, int flush, QByteArray* out)
{
    // zlib declares next_in without const but only reads from it, so the cast does not let the
    // input be changed.
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z->avail_in = uInt(in.size());
    char buffer[65536];
    // A completely filled buffer may mean that more output is waiting, so the loop goes on until a
    // call leaves room. Stopping after one call would cut off output longer than 64 KiB.
    do {
        z->next_out = reinterpret_cast<Bytef*>(buffer);
        z->avail_out = sizeof buffer;
        deflate(z, flush);
        out->append(buffer, int(sizeof buffer - z->avail_out));
    } while (z->avail_out == 0);
}

// A tab inside a value would shift every column after it, so it becomes a space. Quotes pass
// through unchanged, and readers of the table meet them raw.
QString Field(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}
} // namespace

// The constructor picks from this list by index, so reordering or extending it changes the
// generated sites as well as the code list.
const QStringList& PortalStandIn::SiteTypes()
{
    static const QStringList types = {QStringLiteral("Canal Transport"), QStringLiteral("Estuary"),
                                      QStringLiteral("Facility Other"), QStringLiteral("Lake, Reservoir, Impoundment"),
                                      QStringLiteral("Spring"), QStringLiteral("Stream"), QStringLiteral("Well"),
                                      QStringLiteral("Wetland Undifferentiated")};
    return types;
}

// The constructor draws an index below 3 here, so the list needs at least three entries, and a
// fourth would not be drawn.
const QStringList& PortalStandIn::Providers()
{
    static const QStringList providers = {QStringLiteral("NWIS"), QStringLiteral("STEWARDS"), QStringLiteral("STORET")};
    return providers;
}

// "Water" has to stay last: each site gets it anyway, and the constructor draws a second medium
// from the first three entries only.
const QStringList& PortalStandIn::SampleMedia()
{
    static const QStringList media = {QStringLiteral("Biological"), QStringLiteral("Sediment"), QStringLiteral("Soil"),
                                      QStringLiteral("Water")};
    return media;
}

// Sites draw their characteristics from here by index, so a change alters both the sites and their
// result rows. ResultTable matches "pH" by this exact spelling.
const QStringList& PortalStandIn::Characteristics()
{
    static const QStringList names = {
        QStringLiteral("Alkalinity, total"), QStringLiteral("Ammonia and ammonium"), QStringLiteral("Arsenic"),
        QStringLiteral("Barium"), QStringLiteral("Boron"), QStringLiteral("Bromide"), QStringLiteral("Calcium"),
        QStringLiteral("Chloride"), QStringLiteral("Chromium"), QStringLiteral("Copper"),
        QStringLiteral("Dissolved oxygen (DO)"), QStringLiteral("Fluoride"), QStringLiteral("Hardness, Ca, Mg"),
        QStringLiteral("Iron"), QStringLiteral("Lead"), QStringLiteral("Magnesium"), QStringLiteral("Manganese"),
        QStringLiteral("Nitrate"), QStringLiteral("Nitrite"), QStringLiteral("Orthophosphate"), QStringLiteral("pH"),
        QStringLiteral("Phosphorus"), QStringLiteral("Potassium"), QStringLiteral("Selenium"),
        QStringLiteral("Silica"), QStringLiteral("Sodium"), QStringLiteral("Specific conductance"),
        QStringLiteral("Sulfate"), QStringLiteral("Temperature, water"), QStringLiteral("Total dissolved solids"),
        QStringLiteral("Uranium"), QStringLiteral("Zinc")};
    return names;
}

// Served as a code list only; neither the station nor the result search reads a characteristic
// type from its query.
const QStringList& PortalStandIn::CharacteristicTypes()
{
    static const QStringList types = {QStringLiteral("Inorganics, Major, Metals"),
                                      QStringLiteral("Inorganics, Minor, Metals"), QStringLiteral("Nutrient"),
                                      QStringLiteral("Physical")};
    return types;
}

PortalStandIn::PortalStandIn(WebStandInServer& server, int siteCount)
{
    // All sites share one sequence of draws. An added, removed or moved draw changes everything
    // generated after it, whereas a larger siteCount only appends sites to the same beginning.
    Rng rng(0x5157505343ULL);
    static const char* const organizations[][2] = {{"USGS-CA", "USGS California Water Science Center"},
                                                   {"CEDEN", "California State Water Resources Control Board"},
                                                   {"21CAPCD", "Placer County \"Water\" Agency"},
                                                   {"CA_DWR", "California Department of Water Resources"}};
    m_sites.reserve(siteCount);
    for (int i = 0; i < siteCount; ++i) {
        Site site;
        const int org = rng.Below(4);
        site.organizationId = QString::fromLatin1(organizations[org][0]);
        site.organizationName = QString::fromUtf8(organizations[org][1]);
        // The first two organizations have a fixed provider. Only the other two take a draw here,
        // so the number of draws per site varies.
        site.provider = org == 0 ? QStringLiteral("NWIS") : org == 1 ? QStringLiteral("STORET")
                                                                      : Providers().at(rng.Below(3));
        // The number grows by 37 per site, which keeps ids distinct whatever the organization:
        // site 2 ends in 380000074.
        site.siteId = QStringLiteral("%1-%2").arg(site.organizationId).arg(380000000 + i * 37);
        site.siteType = SiteTypes().at(rng.Below(SiteTypes().size()));
        site.longitude = MinLongitude + rng.Unit() * (MaxLongitude - MinLongitude);
        site.latitude = MinLatitude + rng.Unit() * (MaxLatitude - MinLatitude);
        // Every 17th name, starting with site 0, is wrapped in double quotes, so that readers also
        // meet quoted fields.
        site.siteName = i % 17 == 0 ? QStringLiteral("\"%1 %2\"").arg(site.siteType).arg(i)
                                    : QStringLiteral("%1 near %2").arg(site.siteType).arg(i);
        // Pads the draw to four digits so that the code always has eight: 42 gives 18020042.
        site.huc = QStringLiteral("1802%1").arg(rng.Below(10000), 4, 10, QLatin1Char('0'));
        site.media << QStringLiteral("Water");
        if (rng.Below(4) == 0)
            site.media << SampleMedia().at(rng.Below(3));
        // 8 to 23 draws, with repeats skipped, so a site can end up with fewer characteristics
        // than draws.
        const int count = 8 + rng.Below(16);
        for (int c = 0; c < count; ++c) {
            const QString& name = Characteristics().at(rng.Below(Characteristics().size()));
            if (!site.characteristics.contains(name))
                site.characteristics << name;
        }
        m_sites.append(site);
    }
    // The handlers hold a plain this pointer, so this object must stay alive and in place for as
    // long as the server may call them.
    server.On(QStringLiteral("/data/Station/search"),
              [this](const WebStandInServer::Request& request) { return Stations(request); });
    server.On(QStringLiteral("/data/Result/search"),
              [this](const WebStandInServer::Request& request) { return Results(request); });
    server.On(QStringLiteral("/Codes/"), [this](const WebStandInServer::Request& request) { return Codes(request); });
}

QByteArray PortalStandIn::Zip(const QString& name, const QByteArray& content)
{
    z_stream z{};
    // Negative window bits ask for raw deflate without zlib's own header and checksum, which is
    // the form a ZIP entry holds.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray deflated;
    Deflate(&z, content, Z_FINISH, &deflated);
    deflateEnd(&z);
    // ZIP wants the CRC of the uncompressed content, not of the deflated bytes.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    return Archive(name.toUtf8(), deflated, crc, quint32(content.size()));
}

QByteArray PortalStandIn::BombZip(qint64 size)
{
    // Deflated 1 MiB of zeros after a full flush gives the same bytes every
    // time, so the piece is repeated instead of deflating all of it.
    const qint64 piece = 1 << 20;
    // Rounds down to whole MiB but gives at least one: 2.5 MiB yields 2 pieces, and 0 yields 1.
    const qint64 pieces = std::max<qint64>(1, size / piece);
    const QByteArray zeros(int(piece), '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray first, repeated, tail;
    // A full flush ends on a byte boundary and forgets earlier data, so the pieces can simply be
    // joined. The stream's first piece is kept apart from the one that gets repeated.
    Deflate(&z, zeros, Z_FULL_FLUSH, &first);
    Deflate(&z, zeros, Z_FULL_FLUSH, &repeated);
    // With no input left, this adds just the closing block, without which a reader would not find
    // the end of the stream.
    Deflate(&z, QByteArray(), Z_FINISH, &tail);
    deflateEnd(&z);
    QByteArray deflated = first;
    // Starts at 1 because the first piece is already in: 3 pieces are first, repeated twice, then
    // tail.
    for (qint64 i = 1; i < pieces; ++i)
        deflated += repeated;
    deflated += tail;
    const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(piece));
    uLong crc = pieceCrc;
    // Derives the CRC of the joined pieces from the CRCs of the parts, so the full content never
    // has to exist in memory.
    for (qint64 i = 1; i < pieces; ++i)
        crc = crc32_combine(crc, pieceCrc, z_off_t(piece));
    // The ZIP size field has 32 bits, so a content of 5 GiB is recorded as 1 GiB.
    return Archive("station.tsv", deflated, quint32(crc), quint32(quint64(pieces * piece) & 0xffffffffu));
}

// Writes the header and one line per site, and the header alone for an empty list. The pointers
// are only read during the call.
QByteArray PortalStandIn::StationTable(const QVector<const Site*>& sites)
{
    QByteArray out = "OrganizationIdentifier\tOrganizationFormalName\tMonitoringLocationIdentifier\t"
                     "MonitoringLocationName\tMonitoringLocationTypeName\tMonitoringLocationDescriptionText\t"
                     "HUCEightDigitCode\tDrainageAreaMeasure/MeasureValue\tLatitudeMeasure\tLongitudeMeasure\t"
                     "HorizontalCoordinateReferenceSystemDatumName\tCountryCode\tStateCode\tCountyCode\t"
                     "ProviderName\r\n";
    out.reserve(out.size() + sites.size() * 200);
    for (const Site* site : sites) {
        // The 15 values must keep the header's order, with empty strings holding the places of
        // unfilled columns. The county code follows from the id's length, not from the position:
        // 17 characters give 1 + 119 % 115 = 5, written "005".
        const QString line = QStringList{Field(site->organizationId), Field(site->organizationName),
                                         Field(site->siteId), Field(site->siteName), Field(site->siteType),
                                         QString(), Field(site->huc), QString(),
                                         QString::number(site->latitude, 'f', 7),
                                         QString::number(site->longitude, 'f', 7), QStringLiteral("NAD83"),
                                         QStringLiteral("US"), QStringLiteral("6"),
                                         QStringLiteral("%1").arg(1 + (site->siteId.size() * 7) % 115, 3, 10,
                                                                  QLatin1Char('0')),
                                         site->provider}
                                 .join(QLatin1Char('\t'));
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

// Builds the rows afresh on each call, walking every characteristic of the site from a random
// first date in steps up to a fixed end. An empty characteristic selects all of them.
QByteArray PortalStandIn::ResultTable(const Site& site, const QString& characteristic) const
{
    QByteArray out = "OrganizationIdentifier\tActivityStartDate\tActivityStartTime/Time\t"
                     "ActivityStartTime/TimeZoneCode\tMonitoringLocationIdentifier\t"
                     "ActivityDepthHeightMeasure/MeasureValue\tActivityDepthHeightMeasure/MeasureUnitCode\t"
                     "ActivityDepthAltitudeReferencePointText\tResultDetectionConditionText\tCharacteristicName\t"
                     "ResultSampleFractionText\tResultMeasureValue\tResultMeasure/MeasureUnitCode\t"
                     "MeasureQualifierCode\tResultAnalyticalMethod/MethodIdentifier\tLaboratoryName\t"
                     "AnalysisStartDate\r\n";
    // Seeding by site id makes a site's rows independent of which sites were asked for before.
    Rng rng(qHash(site.siteId) * 2654435761ULL + 7);
    const int firstYear = 1965 + rng.Below(30);
    static const char* const units[] = {"mg/l", "mg/L", "MG/L", "ug/l", "uS/cm", "deg C", "std units", ""};
    for (int c = 0; c < site.characteristics.size(); ++c) {
        const QString& name = site.characteristics.at(c);
        // Chosen by hash and position without a draw, so one characteristic keeps its unit through
        // all rows of a site.
        const char* unit = units[(qHash(name) + uint(c)) % 7];
        // A search of one characteristic answers the very rows the search
        // of all holds for it: the rows are made alike, the others left out.
        const bool wanted = characteristic.isEmpty() || characteristic == name;
        if (name == QLatin1String("pH"))
            unit = rng.Below(5) == 0 ? "" : "std units";
        const double level = 1 + rng.Unit() * 100;
        // Days stop at 28 so that the date is valid in every month.
        QDate date(firstYear, 1 + rng.Below(12), 1 + rng.Below(28));
        // A fixed day instead of the current one, so the tables do not grow as time passes.
        const QDate today = QDate(2026, 6, 1);
        while (date < today) {
            // About a third of the rows write the date as 3/5/1987 instead of 1987-03-05, so both
            // forms occur within one table.
            const bool slashed = rng.Below(3) == 0;
            const QString dateText = slashed ? date.toString(QStringLiteral("M/d/yyyy"))
                                             : date.toString(QStringLiteral("yyyy-MM-dd"));
            // One row in twenty has no value but a detection condition, and another one in twenty
            // has the text "ND" where a number is expected. The value is drawn before either case,
            // so the later draws stay in step.
            const int form = rng.Below(20);
            QString value = QString::number(level * (0.7 + 0.6 * rng.Unit()), 'f', 3);
            QString detection;
            if (form == 0) {
                value.clear();
                detection = QStringLiteral("Not Detected");
            } else if (form == 1) {
                value = QStringLiteral("ND");
            }
            // A quarter of the rows have no time, and their time zone is then empty too. The
            // others lie between 08:00 and 16:59.
            const QString time = rng.Below(4) == 0 ? QString()
                                                   : QStringLiteral("%1:%2:00").arg(8 + rng.Below(9), 2, 10,
                                                                                     QLatin1Char('0'))
                                                         .arg(rng.Below(60), 2, 10, QLatin1Char('0'));
            QStringList fields{site.organizationId, dateText, time, time.isEmpty() ? QString() : QStringLiteral("PST"),
                               site.siteId, QString(), QString(), QString(), detection, name,
                               QStringLiteral("Dissolved"), value, QString::fromLatin1(unit), QString(),
                               QStringLiteral("EPA 300.0"), QStringLiteral("\"Demo Laboratory\""),
                               date.addDays(3).toString(QStringLiteral("yyyy-MM-dd"))};
            if (rng.Below(50) == 0)
                fields = fields.mid(0, 13); // a short row: no qualifier and what follows
            if (wanted) {
                out += fields.join(QLatin1Char('\t')).toUtf8();
                out += "\r\n";
            }
            // Moves on 60 to 259 days, for unwanted rows too. The step is never zero, so the loop
            // ends.
            date = date.addDays(60 + rng.Below(200));
        }
    }
    return out;
}

QByteArray PortalStandIn::CodesXml(const QStringList& codes)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Codes>\n";
    for (const QString& code : codes) {
        // Codes land inside quoted attributes, so a quote, ampersand or angle bracket in one would
        // otherwise break the XML.
        QString escaped = code.toHtmlEscaped();
        out += "<Code value=\"" + escaped.toUtf8() + "\" desc=\"" + escaped.toUtf8() + "\" providers=\"NWIS STORET\"/>\n";
    }
    out += "<recordCount>" + QByteArray::number(codes.size()) + "</recordCount>\n</Codes>\n";
    return out;
}

// Returns the decoded values of the first pair with this key, and an empty list if the key is
// absent. "siteType=" gives one empty string instead, which Stations treats as a filter that no
// site meets.
QStringList PortalStandIn::QueryValues(const QByteArray& rawQuery, const char* key)
{
    const QByteArray wanted = QByteArray(key) + '=';
    for (const QByteArray& pair : rawQuery.split('&')) {
        if (!pair.startsWith(wanted))
            continue;
        QStringList values;
        // Splits before decoding, so an encoded semicolon stays inside its value: "a%3Bb;c" gives
        // "a;b" and "c".
        for (const QByteArray& value : pair.mid(wanted.size()).split(';'))
            values << QUrl::fromPercentEncoding(value);
        return values;
    }
    return QStringList();
}

// Derives the delay from the request instead of drawing it, so repeating a request repeats its
// delay. A setting of 50 gives 0 to 50 ms, and 0 or less turns it off.
int PortalStandIn::Jitter(const QByteArray& key) const
{
    return m_jitterMs > 0 ? int(qHash(key) % uint(m_jitterMs + 1)) : 0;
}

WebStandInServer::Reply PortalStandIn::Stations(const WebStandInServer::Request& request)
{
    WebStandInServer::Reply reply;
    reply.contentType = "application/zip";
    reply.delayMs = Jitter(request.rawQuery);
    // The special behaviours answer before the query is looked at, so they also apply to a request
    // without a valid box.
    switch (m_behaviour) {
    case Behaviour::Error500:
        reply.status = 500;
        reply.contentType = "text/html";
        reply.body = "<html><body>Internal Server Error</body></html>";
        return reply;
    case Behaviour::Hang:
        reply.hang = true;
        return reply;
    case Behaviour::NotZip:
        reply.contentType = "text/html";
        reply.body = "<html><body>The service is down for maintenance.</body></html>";
        return reply;
    case Behaviour::Bomb:
        // The archive is kept between requests and rebuilt only when the size asked for has
        // changed.
        if (m_bombBuilt != m_bombSize) {
            m_bomb = BombZip(m_bombSize);
            m_bombBuilt = m_bombSize;
        }
        reply.body = m_bomb;
        return reply;
    default: break;
    }
    // A missing bBox yields an empty string, which splits into one part and so gets the 400 reply
    // below.
    const QStringList box = QueryValues(request.rawQuery, "bBox").value(0).split(QLatin1Char(','));
    if (box.size() != 4) {
        reply.status = 400;
        reply.contentType = "text/plain";
        reply.body = "bBox needs west,south,east,north";
        return reply;
    }
    const double west = box[0].toDouble(), south = box[1].toDouble(), east = box[2].toDouble(),
                 north = box[3].toDouble();
    // A parameter that is absent leaves its list empty, and an empty list does not filter.
    const QStringList types = QueryValues(request.rawQuery, "siteType");
    const QStringList providers = QueryValues(request.rawQuery, "providers");
    const QStringList media = QueryValues(request.rawQuery, "sampleMedia");
    const QStringList names = QueryValues(request.rawQuery, "characteristicName");
    QVector<const Site*> chosen;
    if (m_behaviour == Behaviour::Many) {
        // Far more than any list takes: generated sites spread over the box.
        static QVector<Site> many;
        // Filled once per process, from the sites of whichever object gets here first. The entries
        // are copies that keep the coordinates of the demo sites, and neither the box nor the
        // filters thin them out.
        if (many.isEmpty()) {
            many.reserve(60000);
            for (int i = 0; i < 60000; ++i) {
                // Takes the demo sites in turn, which needs at least one: an empty list would
                // divide by zero.
                Site site = m_sites.at(i % m_sites.size());
                // Results searches m_sites only, so asking for one of these ids returns a table
                // with just the header.
                site.siteId = QStringLiteral("MANY-%1").arg(i);
                many.append(site);
            }
        }
        for (const Site& site : qAsConst(many))
            chosen.append(&site);
    } else {
        for (const Site& site : qAsConst(m_sites)) {
            // Sites on the edge of the box count as inside. A box whose west is greater than its
            // east holds none.
            if (site.longitude < west || site.longitude > east || site.latitude < south || site.latitude > north)
                continue;
            if (!types.isEmpty() && !types.contains(site.siteType))
                continue;
            if (!providers.isEmpty() && !providers.contains(site.provider))
                continue;
            // One match among the values of a parameter is enough, but a site has to pass every
            // parameter given.
            if (!media.isEmpty() && std::none_of(media.begin(), media.end(),
                                                 [&](const QString& m) { return site.media.contains(m); }))
                continue;
            if (!names.isEmpty() && std::none_of(names.begin(), names.end(),
                                                 [&](const QString& n) { return site.characteristics.contains(n); }))
                continue;
            chosen.append(&site);
        }
    }
    reply.body = Zip(QStringLiteral("station.tsv"), StationTable(chosen));
    return reply;
}

WebStandInServer::Reply PortalStandIn::Results(const WebStandInServer::Request& request)
{
    WebStandInServer::Reply reply;
    reply.contentType = "application/zip";
    reply.delayMs = Jitter(request.rawQuery);
    // Only three behaviours are handled here; under Bomb and Many, results are answered as usual.
    if (m_behaviour == Behaviour::Error500) {
        reply.status = 500;
        reply.body = "<html><body>Internal Server Error</body></html>";
        return reply;
    }
    if (m_behaviour == Behaviour::Hang) {
        reply.hang = true;
        return reply;
    }
    if (m_behaviour == Behaviour::NotZip) {
        reply.contentType = "text/html";
        reply.body = "<html><body>The service is down for maintenance.</body></html>";
        return reply;
    }
    // Only the first site id and the first characteristic count; further values after a semicolon
    // are ignored.
    const QString id = QueryValues(request.rawQuery, "siteid").value(0);
    const QString characteristic = QueryValues(request.rawQuery, "characteristicName").value(0);
    for (const Site& site : qAsConst(m_sites)) {
        if (site.siteId == id) {
            reply.body = Zip(QStringLiteral("result.tsv"), ResultTable(site, characteristic));
            return reply;
        }
    }
    // An unknown site: the header alone, as the Portal answers.
    Site none;
    // A default Site has no characteristics, so the row loop is not entered.
    reply.body = Zip(QStringLiteral("result.tsv"), ResultTable(none));
    return reply;
}

WebStandInServer::Reply PortalStandIn::Codes(const WebStandInServer::Request& request)
{
    WebStandInServer::Reply reply;
    // The delay depends on the path alone, so a list's delay does not change with the query.
    reply.delayMs = Jitter(request.path.toUtf8());
    // Lower-casing makes the list name match in any case: "/Codes/SiteType" and "/Codes/sitetype"
    // give the same list.
    const QString list = request.path.mid(QStringLiteral("/Codes/").size()).toLower();
    QStringList codes;
    if (list == QLatin1String("providers"))
        codes = Providers();
    else if (list == QLatin1String("samplemedia"))
        codes = SampleMedia();
    else if (list == QLatin1String("characteristicname"))
        codes = Characteristics();
    else if (list == QLatin1String("characteristictype"))
        codes = CharacteristicTypes();
    else if (list == QLatin1String("sitetype"))
        codes = SiteTypes();
    else {
        reply.status = 404;
        reply.contentType = "text/plain";
        reply.body = "unknown code list";
        return reply;
    }
    reply.body = CodesXml(codes);
    return reply;
}
