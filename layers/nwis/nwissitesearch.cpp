#include "layers/nwis/nwissitesearch.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/nwis/nwistimeseriesretriever.h"

#include <QTableWidget>
#include <QTableWidgetItem>
#include <QXmlStreamReader>

#include <memory>

NWISSiteSearch::NWISSiteSearch(const XSiteCollectionState& state, QObject* parent)
    : XSiteStripSearch(XWebClient::NWIS(), parent), m_state(state)
{
    stripsPerSquareDegree = 1;
    const int limit = XSettings::Value(QStringLiteral("NWIS/StripLimit")).toInt();
    stripLimit = limit > 0 ? limit : 2000;
    progressTitle = QStringLiteral("Downloading site list...");
}

NWISSiteSearch::~NWISSiteSearch() = default;

QString NWISSiteSearch::SiteType() const
{
    return siteKind == 1 ? QStringLiteral("LK,ST,SP") : QStringLiteral("GW");
}

QString NWISSiteSearch::DataType() const
{
    if (siteKind == 1)
        return QStringLiteral("dv");
    switch (dataAvailability) {
    case Automated:
        return QStringLiteral("dv");
    case Manual:
        return QStringLiteral("gw");
    default:
        return QStringLiteral("dv,gw");
    }
}

QUrl NWISSiteSearch::BoxUrl(double south, double west, double east, double north) const
{
    // QString::number writes C's %g in the C locale: a dot, six digits.
    const QString text = QStringLiteral("/nwis/site/?format=mapper&siteType=%1&hasDataTypeCd=%2&bBox=%3,%4,%5,%6")
                             .arg(SiteType(), DataType(), QString::number(west, 'g', 6),
                                  QString::number(south, 'g', 6), QString::number(east, 'g', 6),
                                  QString::number(north, 'g', 6));
    return QUrl::fromEncoded((Address() + text).toLatin1(), QUrl::TolerantMode);
}

QUrl NWISSiteSearch::StripUrl(int, double south, double west, double east, double north) const
{
    return BoxUrl(south, west, east, north);
}

void NWISSiteSearch::ClearList()
{
    foundSites.clear();
    listedIds.clear();
    if (table) {
        table->clearContents();
        table->setRowCount(0);
    }
    emit listChanged();
}

QString NWISSiteSearch::CountText() const
{
    return QStringLiteral("Number of sites in this list: %1").arg(listedIds.size());
}

void NWISSiteSearch::applyFilters(bool areaActive, int areaIndex, const QStringList& areaKeys)
{
    // Whatever ran before is outdated, whether or not a new search starts.
    Stop();
    ClearList();
    if (areaActive)
        Start(m_state, areaIndex, areaKeys);
}

struct NWISSiteSearch::SiteRead
{
    QString number;
    QString name;
    double latitude = 0;
    double longitude = 0;

    NWISSite Site() const
    {
        NWISSite site;
        site.SiteID = number;
        site.SiteName = name;
        site.Latitude = latitude;
        site.Longitude = longitude;
        return site;
    }
};

namespace {
// Calls take(number, attributes) for each "site" element with a number of a
// site list, in reply order, until take returns false. False when the reply
// is no site list or breaks off (the sites before the break are taken).
template <class Take>
bool EachSite(const QByteArray& body, Take take)
{
    QXmlStreamReader reader(body);
    bool rootSeen = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!rootSeen) {
            rootSeen = true;
            // The site service's list; an HTML page or another document is none.
            if (reader.name().compare(QLatin1String("mapper"), Qt::CaseInsensitive) != 0)
                return false;
            continue;
        }
        if (reader.name().compare(QLatin1String("site"), Qt::CaseInsensitive) != 0)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QStringRef number = a.value(QLatin1String("sno")).trimmed();
        if (number.isEmpty())
            continue;
        if (!take(number.toString(), a))
            return true;
    }
    return rootSeen && !reader.hasError();
}

} // namespace

bool NWISSiteSearch::ReadSite(const QString& number, const QXmlStreamAttributes& a, SiteRead* site)
{
    bool latitudeRead = false, longitudeRead = false;
    site->latitude = a.value(QLatin1String("lat")).toDouble(&latitudeRead);
    site->longitude = a.value(QLatin1String("lng")).toDouble(&longitudeRead);
    if (!latitudeRead || !longitudeRead)
        return false;
    site->number = number;
    site->name = a.value(QLatin1String("sna")).toString();
    return true;
}

bool NWISSiteSearch::ReadSites(const QByteArray& body, int limit, QList<NWISSite>* sites)
{
    return EachSite(body, [&](const QString& number, const QXmlStreamAttributes& a) {
        SiteRead read;
        if (ReadSite(number, a, &read))
            sites->append(read.Site());
        return sites->size() <= limit;
    });
}

bool NWISSiteSearch::MergeSite(const SiteRead& read, Rows* rows)
{
    if (listedIds.size() + rows->size() >= siteCap)
        return false;
    const auto at = foundSites.lowerBound(read.number);
    if ((at != foundSites.end() && at.key() == read.number) || !InArea(read.longitude, read.latitude))
        return true;
    foundSites.insert(at, read.number, read.Site());
    rows->append({read.number, read.name});
    return true;
}

bool NWISSiteSearch::TakeReply(const QByteArray& body)
{
    // Each site is merged as it is read: a site listed already costs one
    // lookup, and only new sites are built.
    Rows rows;
    const bool read = EachSite(body, [&](const QString& number, const QXmlStreamAttributes& a) {
        if (listedIds.size() + rows.size() >= siteCap)
            return false;
        if (foundSites.contains(number))
            return true;
        SiteRead site;
        return !ReadSite(number, a, &site) || MergeSite(site, &rows);
    });
    AddRows(rows);
    return read;
}

void NWISSiteSearch::TakeBrokenReply(const QByteArray& body)
{
    TakeReply(body);
}

void NWISSiteSearch::AddRows(const Rows& rows)
{
    if (rows.isEmpty())
        return;
    // Rows added unsorted, then sorted once: the cost follows the sites.
    AppendRows(table, rows);
    for (const auto& row : rows)
        listedIds.append(row.first);
    emit listChanged();
}

XSiteStripSearch::Reader NWISSiteSearch::OffThreadReader()
{
    const int limit = siteCap;
    return [this, limit](const QByteArray& body) -> Merge {
        auto sites = std::make_shared<QVector<SiteRead>>();
        const bool read = EachSite(body, [&](const QString& number, const QXmlStreamAttributes& a) {
            SiteRead site;
            if (ReadSite(number, a, &site))
                sites->append(site);
            return sites->size() <= limit;
        });
        // A reply of more sites than a list holds is merged as it is read,
        // so that its duplicates never stand in for the sites after them.
        if (sites->size() > limit)
            return [this, body] { return TakeReply(body); };
        return [this, sites, read] {
            Rows rows;
            for (const SiteRead& site : qAsConst(*sites))
                if (!MergeSite(site, &rows))
                    break;
            AddRows(rows);
            return read;
        };
    };
}

void NWISSiteSearch::CapWarning()
{
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("The query resulted in more than %1 sites. Only the first %1 sites have been "
                                      "retrieved.")
                           .arg(siteCap),
                       m_state.appTitle);
}
