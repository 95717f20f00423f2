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

bool NWISSiteSearch::ReadSites(const QByteArray& body, int limit, QList<NWISSite>* sites)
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
        bool latitudeRead = false, longitudeRead = false;
        NWISSite site;
        site.SiteID = a.value(QLatin1String("sno")).trimmed().toString();
        site.SiteName = a.value(QLatin1String("sna")).toString();
        site.Latitude = a.value(QLatin1String("lat")).toDouble(&latitudeRead);
        site.Longitude = a.value(QLatin1String("lng")).toDouble(&longitudeRead);
        if (site.SiteID.isEmpty() || !latitudeRead || !longitudeRead)
            continue;
        sites->append(site);
        if (sites->size() > limit)
            return true;
    }
    return rootSeen && !reader.hasError();
}

bool NWISSiteSearch::TakeReply(const QByteArray& body)
{
    QList<NWISSite> sites;
    const bool read = ReadSites(body, siteCap, &sites);
    Merge(sites);
    return read;
}

void NWISSiteSearch::TakeBrokenReply(const QByteArray& body)
{
    TakeReply(body);
}

void NWISSiteSearch::Merge(const QList<NWISSite>& sites)
{
    QList<const NWISSite*> added;
    for (const NWISSite& site : sites) {
        if (listedIds.size() + added.size() >= siteCap)
            break;
        if (foundSites.contains(site.SiteID) || !InArea(site.Longitude, site.Latitude))
            continue;
        auto it = foundSites.insert(site.SiteID, site);
        added.append(&it.value());
    }
    if (added.isEmpty())
        return;
    QList<QPair<QString, QString>> rows;
    for (const NWISSite* site : qAsConst(added))
        rows.append({site->SiteID, site->SiteName});
    // Rows added unsorted, then sorted once: the cost follows the sites.
    AppendRows(table, rows);
    for (const NWISSite* site : qAsConst(added))
        listedIds.append(site->SiteID);
    emit listChanged();
}

void NWISSiteSearch::CapWarning()
{
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("The query resulted in more than %1 sites. Only the first %1 sites have been "
                                      "retrieved.")
                           .arg(siteCap),
                       m_state.appTitle);
}
