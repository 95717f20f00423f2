#include "layers/nwis/nwissitesearch.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/nwis/nwistimeseriesretriever.h"

#include <QTableWidget>
#include <QTableWidgetItem>
#include <QXmlStreamReader>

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

// The site's number and name, and its position when it is readable.
bool ReadSite(const QString& number, const QXmlStreamAttributes& a, NWISSite* site)
{
    bool latitudeRead = false, longitudeRead = false;
    site->Latitude = a.value(QLatin1String("lat")).toDouble(&latitudeRead);
    site->Longitude = a.value(QLatin1String("lng")).toDouble(&longitudeRead);
    if (!latitudeRead || !longitudeRead)
        return false;
    site->SiteID = number;
    site->SiteName = a.value(QLatin1String("sna")).toString();
    return true;
}
} // namespace

bool NWISSiteSearch::ReadSites(const QByteArray& body, int limit, QList<NWISSite>* sites)
{
    return EachSite(body, [&](const QString& number, const QXmlStreamAttributes& a) {
        NWISSite site;
        if (ReadSite(number, a, &site))
            sites->append(site);
        return sites->size() <= limit;
    });
}

bool NWISSiteSearch::TakeReply(const QByteArray& body)
{
    // Each site is merged as it is read: a site listed already costs one
    // lookup, and only new sites are built.
    QVector<QPair<QString, QString>> rows;
    const bool read = EachSite(body, [&](const QString& number, const QXmlStreamAttributes& a) {
        if (listedIds.size() + rows.size() >= siteCap)
            return false;
        const auto at = foundSites.lowerBound(number);
        if (at != foundSites.end() && at.key() == number)
            return true;
        NWISSite site;
        if (!ReadSite(number, a, &site) || !InArea(site.Longitude, site.Latitude))
            return true;
        foundSites.insert(at, number, site);
        rows.append({number, site.SiteName});
        return true;
    });
    if (!rows.isEmpty()) {
        // Rows added unsorted, then sorted once: the cost follows the sites.
        AppendRows(table, rows);
        for (const auto& row : qAsConst(rows))
            listedIds.append(row.first);
        emit listChanged();
    }
    return read;
}

void NWISSiteSearch::TakeBrokenReply(const QByteArray& body)
{
    TakeReply(body);
}

void NWISSiteSearch::CapWarning()
{
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("The query resulted in more than %1 sites. Only the first %1 sites have been "
                                      "retrieved.")
                           .arg(siteCap),
                       m_state.appTitle);
}
