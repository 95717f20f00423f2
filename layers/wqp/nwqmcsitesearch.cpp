/*
 * Turns the chosen filters into one station request per strip and merges the replies into a single
 * list of sites. applyFiltersClicked stores the filters, empties the list and starts the base
 * class, which gets addresses from StripUrl and hands reply bodies to requestFinished through
 * TakeReply. ReadStations turns a body into records, and requestFinished adds the new ones that
 * lie in the area. foundSites, listedIds and the optional table describe the same sites and have
 * to be changed together.
 */
#include "layers/wqp/nwqmcsitesearch.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/wqp/wqpservice.h"
#include "layers/common/xsitecollectionstate.h"

#include <QDebug>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <cstring>

namespace {
// The station columns, in NWQMCSite's field order of the reply table.
enum Column {
    OrganizationIdentifier,
    OrganizationFormalName,
    MonitoringLocationIdentifier,
    MonitoringLocationName,
    MonitoringLocationTypeName,
    HUCEightDigitCode,
    LatitudeMeasure,
    LongitudeMeasure,
    CountryCode,
    StateCode,
    CountyCode,
    ColumnCount
};
// Indexed by Column, so the order must match the enum; ReadStations looks each name up in the
// reply's header.
const char* const kColumnNames[ColumnCount] = {
    "OrganizationIdentifier", "OrganizationFormalName", "MonitoringLocationIdentifier", "MonitoringLocationName",
    "MonitoringLocationTypeName", "HUCEightDigitCode", "LatitudeMeasure", "LongitudeMeasure", "CountryCode",
    "StateCode", "CountyCode"};

// The fallback serves only an absent field; an empty one gives empty text. Bytes without a quote
// skip the removal pass.
QString Cleaned(const WQPEnvelope::Row& row, int column, const QString& fallback = QString())
{
    int size = 0;
    const char* bytes = row.Raw(column, &size);
    if (!bytes)
        return fallback;
    if (!std::memchr(bytes, '"', size_t(size)))
        return WQPEnvelope::FieldText(bytes, size);
    QString text = WQPEnvelope::FieldText(bytes, size);
    text.remove(QLatin1Char('"'));
    return text;
}

// A latitude or longitude; 0 when the field is absent or not a number.
double Coordinate(const WQPEnvelope::Row& row, int column)
{
    int size = 0;
    double value = 0;
    const char* bytes = row.Raw(column, &size);
    if (bytes && WQPEnvelope::PlainNumber(bytes, size, &value))
        return value;
    return Cleaned(row, column, QStringLiteral("0.0")).toDouble();
}

// Whether the field holds more than double quotes.
bool HasText(const WQPEnvelope::Row& row, int column)
{
    int size = 0;
    const char* bytes = row.Raw(column, &size);
    for (int i = 0; i < size; ++i)
        if (bytes[i] != '"')
            return true;
    return false;
}

// "&key=v1;v2": each value percent-encoded alone, the separators kept.
QString FilterPart(const char* key, bool active, const QStringList& values)
{
    if (!active)
        return QString();
    QStringList encoded;
    for (const QString& value : values)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(value));
    // Values "A;B" and "C" become "A%3BB;C", so only the separators remain as bare semicolons.
    const QString joined = encoded.join(QLatin1Char(';'));
    // An active filter with nothing selected adds no key at all.
    if (joined.isEmpty())
        return QString();
    // Both texts go into one arg call, which replaces in a single pass; a "%20" inside the encoded
    // values is therefore not taken for a place marker.
    return QStringLiteral("&%1=%2").arg(QLatin1String(key), joined);
}
} // namespace

// The state is held by reference and must outlive the search.
NWQMCSiteSearch::NWQMCSiteSearch(const XSiteCollectionState& state, QObject* parent)
    : XSiteStripSearch(WQPService(), parent), m_state(state)
{
    stripsPerSquareDegree = 4;
    const int limit = XSettings::Value(QStringLiteral("WQP/StripLimit")).toInt();
    // A setting that is not a number converts to 0 and so gets 2000, as do zero and negative
    // values.
    stripLimit = limit > 0 ? limit : 2000;
    address = Address();
    limits = WQPEnvelope::SettingsLimits();
    progressTitle = QStringLiteral("Downloading site list...");
}

NWQMCSiteSearch::~NWQMCSiteSearch() = default;

void NWQMCSiteSearch::ClearList()
{
    foundSites.clear();
    listedIds.clear();
    if (table) {
        // clearContents leaves the table's header texts in place.
        table->clearContents();
        table->setRowCount(0);
    }
    emit listChanged();
}

QString NWQMCSiteSearch::CountText() const
{
    return QStringLiteral("Number of sites in this list: %1").arg(listedIds.size());
}

void NWQMCSiteSearch::applyFiltersClicked(const Filters& filters)
{
    // Stored before Start, because StripUrl builds each address from m_filters.
    m_filters = filters;
    if (!filters.useArea) {
        // Stopped before clearing, since a reply merged afterwards would put sites back into the
        // emptied list.
        Stop();
        ClearList();
        return;
    }
    ClearList();
    Start(m_state, filters.areaIndex, filters.areaNames);
}

QUrl NWQMCSiteSearch::requestStrip(int strip, double south, double west, double north) const
{
    // Strips count from 0 at the west edge: with west -93 and a width of 0.5, strip 2 runs from
    // -92 to -91.5.
    const double stripWest = west + strip * StripWidth();
    const double stripEast = stripWest + StripWidth();
    return StripUrl(strip, south, stripWest, stripEast, north);
}

QUrl NWQMCSiteSearch::StripUrl(int, double south, double west, double east, double north) const
{
    // The box is written west, south, east, north, unlike the parameter order. Six significant
    // digits are kept, so -93.123456 is sent as -93.1235.
    QString text = QStringLiteral("/data/Station/search?zip=yes&mimeType=tsv&bBox=%1,%2,%3,%4")
                       .arg(QString::number(west, 'g', 6), QString::number(south, 'g', 6),
                            QString::number(east, 'g', 6), QString::number(north, 'g', 6));
    text += FilterPart("characteristicName", m_filters.useCharacteristicNames, m_filters.characteristicNames);
    text += FilterPart("characteristicType", m_filters.useCharacteristicTypes, m_filters.characteristicTypes);
    text += FilterPart("siteType", m_filters.useSiteTypes, m_filters.siteTypes);
    // Only the first selected provider is sent; mid on an empty list gives an empty list, and then
    // no key is added.
    text += FilterPart("providers", m_filters.useProviders, m_filters.providers.mid(0, 1));
    text += FilterPart("sampleMedia", m_filters.useSampleMedia, m_filters.sampleMedia);
    // The text is already percent-encoded, so it is parsed as such; encoding it again would turn
    // "%3B" into "%253B".
    const QUrl url = QUrl::fromEncoded((address + text).toLatin1(), QUrl::TolerantMode);
    qDebug().noquote() << url.toString(QUrl::FullyEncoded);
    return url;
}

bool NWQMCSiteSearch::ReadStations(const QByteArray& body, const WQPEnvelope::Limits& limits,
                                   QVector<NWQMCSite>* sites, QString* why)
{
    int columns[ColumnCount];
    // False until a header has supplied every column, which keeps row from using an unset or
    // negative index.
    bool headerComplete = false;
    const auto header = [&](const QStringList& names) {
        headerComplete = true;
        for (int c = 0; c < ColumnCount; ++c) {
            columns[c] = WQPEnvelope::Column(names, QLatin1String(kColumnNames[c]));
            if (columns[c] < 0)
                headerComplete = false;
        }
    };
    // Organisations, types and codes repeat from site to site; the ids and
    // names do not and are made each time.
    WQPFieldPool pool([](const WQPEnvelope::Row& fields, int column) { return Cleaned(fields, column); });
    // Every new site starts as this one (the preference's symbol read once).
    const NWQMCSite blank;
    int rowsBefore = 0;
    int kept = 0;
    const auto row = [&](const WQPEnvelope::Row& fields) {
        if (!headerComplete)
            return;
        // The keep rule first, so that a dropped row makes no texts.
        const double latitude = Coordinate(fields, columns[LatitudeMeasure]);
        const double longitude = Coordinate(fields, columns[LongitudeMeasure]);
        // Dropped rows count too, because the estimate below needs all rows gone by: with 10
        // dropped before the 64th kept row, this is 74 and 73 is passed on.
        ++rowsBefore;
        // Coordinate gives 0 for a missing or unreadable field, so a 0 in either coordinate drops
        // the row.
        if (latitude == 0 || longitude == 0 || !HasText(fields, columns[MonitoringLocationIdentifier]))
            return;
        // Sized once for the whole reply when its first rows tell how long
        // a row is.
        if (++kept == 64)
            sites->reserve(sites->size() + fields.ExpectedRows(rowsBefore - 1, 1 << 17));
        sites->append(blank);
        NWQMCSite& site = sites->last();
        site.organizationId = pool.Text(fields, columns[OrganizationIdentifier]);
        site.organizationName = pool.Text(fields, columns[OrganizationFormalName]);
        site.siteId = Cleaned(fields, columns[MonitoringLocationIdentifier]);
        site.siteName = Cleaned(fields, columns[MonitoringLocationName]);
        site.siteType = pool.Text(fields, columns[MonitoringLocationTypeName]);
        site.hucCode = pool.Text(fields, columns[HUCEightDigitCode]);
        site.latitude = latitude;
        site.longitude = longitude;
        site.countryCode = pool.Text(fields, columns[CountryCode]);
        site.stateCode = pool.Text(fields, columns[StateCode]);
        site.countyCode = pool.Text(fields, columns[CountyCode]);
    };
    // Rows appended before a failure are not taken out of sites, so a caller must disregard them;
    // requestFinished reads into a local vector.
    if (WQPEnvelope::Read(body, limits, header, row, why) != WQPEnvelope::Status::Read)
        return false;
    // Also reached when the reply had no header to call back with.
    if (!headerComplete) {
        if (why)
            *why = QStringLiteral("The reply's header lacks a station column.");
        return false;
    }
    return true;
}

bool NWQMCSiteSearch::requestFinished(const QByteArray& body)
{
    QVector<NWQMCSite> sites;
    QString why;
    if (!ReadStations(body, limits, &sites, &why)) {
        qDebug().noquote() << "Portal station reply left out:" << why;
        return false;
    }
    // Points into foundSites, whose map nodes stay where they are while further sites are
    // inserted.
    QList<const NWQMCSite*> added;
    for (const NWQMCSite& site : qAsConst(sites)) {
        // listedIds grows only after this loop, so the pending sites are added to it: 49,990
        // listed and 10 pending stop here.
        if (listedIds.size() + added.size() >= siteCap)
            break;
        // Insertion happens within the loop, so an id repeated in the same reply is skipped as
        // well.
        if (foundSites.contains(site.siteId))
            continue;
        if (!InArea(site.longitude, site.latitude))
            continue;
        auto it = foundSites.insert(site.siteId, site);
        added.append(&it.value());
    }
    // A reply that brings nothing new still counts as read, but listChanged is not emitted.
    if (added.isEmpty())
        return true;
    QVector<QPair<QString, QString>> rows;
    rows.reserve(added.size());
    for (const NWQMCSite* site : qAsConst(added))
        rows.append({site->siteId, site->siteName});
    // Rows added unsorted, then sorted once: the cost follows the sites.
    AppendRows(table, rows);
    for (const NWQMCSite* site : qAsConst(added))
        listedIds.append(site->siteId);
    // Emitted once per reply and after the ids are in, so a receiver calling CountText gets the
    // new number.
    emit listChanged();
    return true;
}

void NWQMCSiteSearch::CapWarning()
{
    // The single arg call fills both "%1" markers with the cap.
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("The query resulted in more than %1 sites. Only the first %1 sites have been "
                                      "retrieved.")
                           .arg(siteCap),
                       m_state.appTitle);
}
