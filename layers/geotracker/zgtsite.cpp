/*
 * Loads the GeoTracker cleanup sites of the query box and serves them to the export and the
 * attribute table, with the open or closed choice and the type table deciding what is exported.
 * LoadData passes a count SQL, a page fetcher and ReadSiteRecord to RunLoad, then logs how many
 * sites had an unknown type. That tally lives in m_unknownTypes, which ReadSiteRecord raises and
 * LoadData resets. Write and Read leave the record's layout to the base class and add only
 * siteDisplay and parameters.
 */
#include "layers/geotracker/zgtsite.h"

#include "layers/common/xsiteattributetable.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "map/attributetablemodel.h"
#include "service/dataserviceclient.h"

#include <QDataStream>

namespace {

// The position is the type index carried by the records, so the order must not change: 0 is "Land
// Disposal Site", 4 "Cleanup Program Site". If TypeCount grew without a new name here, the extra
// slot would be null and TypeName would give empty text.
const char* const kTypeNames[GTParameters::TypeCount] = {"Land Disposal Site",    "Military Privatized Site",
                                                         "Military UST Site",     "Military Cleanup Site",
                                                         "Cleanup Program Site",  "LUST Cleanup Site"};

} // namespace

ZGTSite::ZGTSite() : ZCleanupSiteData(ObjectTypeKey()) {}

ZGTSite::~ZGTSite() = default;

QString ZGTSite::TypeName(int index)
{
    return index >= 0 && index < GTParameters::TypeCount ? QString::fromLatin1(kTypeNames[index]) : QString();
}

// A display number other than 1 or 2 falls through to showing all sites, so an odd value read from
// a document hides nothing.
bool ZGTSite::Shows(const GTSiteRecord& site) const
{
    if (siteDisplay == ClosedSitesOnly)
        return site.IsClosed();
    if (siteDisplay == OpenSitesOnly)
        return !site.IsClosed();
    return true;
}

// The count must cover the same box as the page requests, because RunLoad succeeds only when as
// many records arrive as were counted.
QString ZGTSite::CountSql(double minLon, double maxLon, double minLat, double maxLat)
{
    return QStringLiteral("use [GeoTracker3]; SELECT count(*) from site where ") + InBox(minLon, maxLon, minLat, maxLat);
}

void ZGTSite::ReadSiteRecord(QDataStream& in)
{
    GTSiteRecord site;
    site.ReadPayload(in);
    if (in.status() != QDataStream::Ok)
        return;
    if (!TakePosition(site.latitude, site.longitude, &site.mapX, &site.mapY))
        return;
    // Done after the position test, so sites outside the outline are not tallied. A type of 9, for
    // example, becomes 4 and is exported as "Cleanup Program Site"; left alone, it would have no
    // name.
    if (site.typeIndex < 0 || site.typeIndex >= GTParameters::TypeCount) {
        site.typeIndex = GTParameters::FallbackType;
        ++m_unknownTypes;
    }
    sites.append(site);
}

bool ZGTSite::LoadData()
{
    sites.clear();
    // Reset with the list, so the log line below speaks of this load alone.
    m_unknownTypes = 0;
    const DataServiceClient::SiteBox box{minLongitude, maxLongitude, minLatitude, maxLatitude};
    const QString sql = CountSql(minLongitude, maxLongitude, minLatitude, maxLatitude);
    XCleanupSiteLoad load;
    load.logName = QStringLiteral("ZGTSite");
    load.progressText = QStringLiteral("Downloading GeoTracker Site Data...");
    load.count = XCleanupSiteLoad::CountBySql(sql);
    load.page = [box](RetrieverContext& context, int start, int size, QByteArray* payload) {
        return context.client
            && context.client->GetGeoTrackerSites4GZip(context.Account(), box, start, size, payload)
                   == DataServiceClient::Outcome::Ok
            && !payload->isEmpty();
    };
    load.readRecord = [this](QDataStream& in) { ReadSiteRecord(in); };
    const bool complete = RunLoad(load);
    // Logged once as a sum rather than per site, and also after an incomplete load, since the
    // result is kept in complete until the end.
    if (m_unknownTypes > 0)
        RetrieverContext::Current().Log(
            QStringLiteral("ZGTSite::LoadData: %1 sites of an unknown type read as Cleanup Program Site")
                .arg(m_unknownTypes));
    return complete;
}

QStringList ZGTSite::ExportHeader() const
{
    return {QStringLiteral("GlobalID"),     QStringLiteral("SiteType"), QStringLiteral("Latitude"),
            QStringLiteral("Longitude"),    QStringLiteral("BusinessName"), QStringLiteral("Agency"),
            QStringLiteral("City"),         QStringLiteral("Zip"),      QStringLiteral("Address"),
            QStringLiteral("LastUpdate"),   QStringLiteral("CaseClosed"), QStringLiteral("Link to SiteDetails")};
}

void ZGTSite::ForEachExportRow(const std::function<void(const QStringList&)>& row) const
{
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    for (const GTSiteRecord& site : sites) {
        // Both conditions must hold: with OpenSitesOnly, a closed site is skipped even when its
        // type is visible.
        if (!parameters.IsVisible(site.typeIndex) || !Shows(site))
            continue;
        // Twelve fields in the order of ExportHeader, latitude before longitude; the attribute
        // table has them the other way round.
        row({site.globalID, TypeName(site.typeIndex), Coordinate(site.latitude), Coordinate(site.longitude),
             site.businessName, site.agency, site.city, site.zip, site.address, site.lastUpdate,
             site.IsClosed() ? QStringLiteral("yes") : QStringLiteral("no"),
             state.ProfileLink(XGeoTrackerState::GeoTracker, site.globalID)});
    }
}

void ZGTSite::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    const QStringList titles = {QStringLiteral("ID"),        QStringLiteral("Global ID"),
                                QStringLiteral("Business Name"), QStringLiteral("Address"),
                                QStringLiteral("Zip"),       QStringLiteral("City"),
                                QStringLiteral("Permitting Agency"), QStringLiteral("Closed"),
                                QStringLiteral("Longitude"), QStringLiteral("Latitude")};
    XSiteAttributeTable::SetColumns(model, titles, false);
    model->columnToolTips = titles;
    model->columnWidths[2] = 140;
    model->columnWidths[3] = 140;
    // Positions in titles counted from 0, where Longitude is 8 and Latitude 9; numericColumns
    // names the same two.
    model->latitudeColumn = 9;
    model->longitudeColumn = 8;
    model->idColumn = 0;
    model->hiddenColumns = {0};
    model->numericColumns = {9, 8};
    model->cells.clear();
    // Goes through all loaded sites without asking Shows or the type table, so the table can list
    // more sites than the export writes.
    for (int i = 0; i < sites.size(); ++i) {
        const GTSiteRecord& s = sites[i];
        // Eleven cells for ten titles: a leading 0 comes before the index that fills the hidden ID
        // column.
        model->cells << 0 << i << s.globalID << s.businessName << s.address << s.zip << s.city << s.agency
                     << s.closed << Coordinate(s.longitude) << Coordinate(s.latitude);
    }
}

void ZGTSite::Write(QDataStream& out)
{
    WriteGeoTrackerRecord(out, siteDisplay, parameters);
}

void ZGTSite::Read(QDataStream& in)
{
    // Read into a local and copied only on success, so a damaged record leaves the display choice
    // as it was.
    qint32 display = siteDisplay;
    if (ReadGeoTrackerRecord(in, &display, parameters))
        siteDisplay = display;
}
