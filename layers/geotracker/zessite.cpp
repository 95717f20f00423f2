/*
 * Fetches the EnviroStor sites of the query box in pages and turns them into export rows,
 * attribute table cells and a document record. LoadData equips an XCleanupSiteLoad with a counter,
 * a page fetcher and a record reader; RunLoad drives it, and ReadSiteRecord adds the accepted
 * records to sites. ForEachExportRow and FillAttributeTable read that list, so both are empty
 * until records have been read, and both turn code lists into names through CodeNames. Write and
 * Read handle settings only and must keep the same field order.
 */
#include "layers/geotracker/zessite.h"

#include "data/xstreamlists.h"
#include "layers/common/xsiteattributetable.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "map/attributetablemodel.h"
#include "service/dataserviceclient.h"

#include <QDataStream>
#include <QRegularExpression>

namespace {

// Splits at commas and white space, looks the pieces up and joins the names found, keeping their
// order and any repeats. A piece must be in both names and codes of the lookup; others are dropped
// silently. With only B known, "A, B" gives B's name alone, and empty text gives empty text.
QString CodeNames(XGeoTrackerState::CodeList list, const QString& codes)
{
    // Tested before the split, which would break the phrase at its blank into "NONE" and
    // "SPECIFIED". It also wins over any codes in the same text.
    if (codes.contains(QLatin1String("NONE SPECIFIED")))
        return QStringLiteral("NONE SPECIFIED");
    const XGeoTrackerState::Codes lookup = XGeoTrackerState::Current().CodeLookup(list);
    static const QRegularExpression separators(QStringLiteral("[,\\s]"));
    QStringList names;
    // A comma followed by a blank is two separators with an empty part between them, hence the
    // skipping.
    for (const QString& piece : codes.split(separators, Qt::SkipEmptyParts)) {
        const auto found = lookup.names.constFind(piece);
        if (found != lookup.names.constEnd() && lookup.codes.contains(piece))
            names << found.value();
    }
    return names.join(QStringLiteral(", "));
}
} // namespace

ZESSite::ZESSite() : ZCleanupSiteData(ObjectTypeKey()) {}

ZESSite::~ZESSite() = default;

QString ZESSite::ConfirmedCOCNames(const QString& codes)
{
    return CodeNames(XGeoTrackerState::ConfirmedCOC, codes);
}

QString ZESSite::PotentialCOCNames(const QString& codes)
{
    return CodeNames(XGeoTrackerState::PotentialCOC, codes);
}

QString ZESSite::PotentialMediaNames(const QString& codes)
{
    return CodeNames(XGeoTrackerState::PotentialMedia, codes);
}

void ZESSite::ReadSiteRecord(QDataStream& in)
{
    ESSiteRecord site;
    site.ReadPayload(in);
    // A record that broke off is not added, and the error status stays on the stream for the
    // caller to see.
    if (in.status() != QDataStream::Ok)
        return;
    // A site refused here leaves the stream Ok and already past its payload, so reading can go on
    // with the next record.
    if (!TakePosition(site.latitude, site.longitude, &site.mapX, &site.mapY))
        return;
    // The service's type text becomes a table index here once, so that the visibility test in
    // ForEachExportRow needs only the number.
    site.typeIndex = ESParameters::TypeIndex(site.text(ESSiteRecord::SiteType));
    sites.append(site);
}

bool ZESSite::LoadData()
{
    // Emptied before the request, so a failed load does not leave the sites of an earlier box
    // behind.
    sites.clear();
    // Both lambdas copy this box, so the count and the pages ask for the same bounds even if the
    // members change meanwhile.
    const DataServiceClient::SiteBox box{minLongitude, maxLongitude, minLatitude, maxLatitude};
    XCleanupSiteLoad load;
    load.logName = QStringLiteral("ZESSite");
    load.progressText = QStringLiteral("Downloading EnviroStor Site Data...");
    load.askWhenNoneCounted = true;
    load.count = [box](RetrieverContext& context, int* count) {
        return context.client
            && context.client->GetNumberOfEnviroStorSites(context.Account(), box, count)
                   == DataServiceClient::Outcome::Ok;
    };
    // An empty payload counts as a failed page even when the service answers Ok. The client is
    // tested first because the call goes through its pointer.
    load.page = [box](RetrieverContext& context, int start, int size, QByteArray* payload) {
        return context.client
            && context.client->GetEnviroStorSites2GZip(context.Account(), box, start, size, payload)
                   == DataServiceClient::Outcome::Ok
            && !payload->isEmpty();
    };
    load.readRecord = [this](QDataStream& in) { ReadSiteRecord(in); };
    return RunLoad(load);
}

QStringList ZESSite::ExportHeader() const
{
    return {QStringLiteral("GlobalID"),      QStringLiteral("SiteName"),      QStringLiteral("Latitude"),
            QStringLiteral("Longitude"),     QStringLiteral("SiteType"),      QStringLiteral("Status"),
            QStringLiteral("Status Date"),   QStringLiteral("Lead Agency"),   QStringLiteral("Potential COC"),
            QStringLiteral("Confirmed COC"), QStringLiteral("Potential Media Affected"),
            QStringLiteral("Link to SiteDetails")};
}

void ZESSite::ForEachExportRow(const std::function<void(const QStringList&)>& row) const
{
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    for (const ESSiteRecord& site : sites) {
        // The export follows the type table: sites of a type switched off there are left out,
        // though they stay in sites and in the attribute table.
        if (!parameters.IsVisible(site.typeIndex))
            continue;
        // The twelve fields must stay in the order of ExportHeader, since nothing but position
        // ties a value to its title.
        row({site.globalID, site.text(ESSiteRecord::SiteName), Coordinate(site.latitude), Coordinate(site.longitude),
             site.text(ESSiteRecord::SiteType), site.text(ESSiteRecord::Status),
             site.text(ESSiteRecord::StatusDate), site.text(ESSiteRecord::LeadAgency),
             PotentialCOCNames(site.text(ESSiteRecord::PotentialCOC)),
             ConfirmedCOCNames(site.text(ESSiteRecord::ConfirmedCOC)),
             PotentialMediaNames(site.text(ESSiteRecord::PotentialMedia)),
             state.ProfileLink(XGeoTrackerState::EnviroStor, site.globalID)});
    }
}

void ZESSite::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    const QStringList titles = {
        QStringLiteral("ID"),           QStringLiteral("Global ID"),       QStringLiteral("Site Name"),
        QStringLiteral("Site Type"),    QStringLiteral("County"),          QStringLiteral("Status Date"),
        QStringLiteral("Status"),       QStringLiteral("Lead Agency"),     QStringLiteral("Project Manager"),
        QStringLiteral("Supervisor"),   QStringLiteral("Regulatory Agencies"), QStringLiteral("Restricted Use"),
        QStringLiteral("Past Use"),     QStringLiteral("Potential COC"),   QStringLiteral("Confirmed COC"),
        QStringLiteral("Potential Media Affected"), QStringLiteral("Acres Use"), QStringLiteral("APN"),
        QStringLiteral("Longitude"),    QStringLiteral("Latitude")};
    XSiteAttributeTable::SetColumns(model, titles, false);
    model->columnToolTips = titles;
    model->columnWidths[2] = 140;
    // These column numbers are positions in titles counted from 0: Longitude is 18 and Latitude
    // 19. A title inserted before them shifts both here and in numericColumns.
    model->latitudeColumn = 19;
    model->longitudeColumn = 18;
    model->idColumn = 0;
    model->hiddenColumns = {0};
    model->numericColumns = {19, 18};
    model->cells.clear();
    for (int i = 0; i < sites.size(); ++i) {
        const ESSiteRecord& s = sites[i];
        // A row is 21 cells for 20 titles: a leading 0, then the site's index under the hidden ID
        // column, then the values in title order. The index is the position in sites, so it holds
        // only until that list is loaded again.
        model->cells << 0 << i << s.globalID << s.text(ESSiteRecord::SiteName) << s.text(ESSiteRecord::SiteType)
                     << s.text(ESSiteRecord::County) << s.text(ESSiteRecord::StatusDate)
                     << s.text(ESSiteRecord::Status) << s.text(ESSiteRecord::LeadAgency)
                     << s.text(ESSiteRecord::ProjectManager) << s.text(ESSiteRecord::Supervisor)
                     << s.text(ESSiteRecord::RegulatoryAgencies) << s.text(ESSiteRecord::RestrictedUse)
                     << s.text(ESSiteRecord::PastUses) << PotentialCOCNames(s.text(ESSiteRecord::PotentialCOC))
                     << ConfirmedCOCNames(s.text(ESSiteRecord::ConfirmedCOC))
                     << PotentialMediaNames(s.text(ESSiteRecord::PotentialMedia)) << s.text(ESSiteRecord::Acres)
                     << s.text(ESSiteRecord::APN) << Coordinate(s.longitude) << Coordinate(s.latitude);
    }
}

void ZESSite::Write(QDataStream& out)
{
    // Set before WriteHead because the head carries the version. A version taken over by Read is
    // therefore replaced on the next save.
    version = QStringLiteral("1.00");
    WriteHead(out);
    // Two 32-bit zeros hold a place in the layout; Read consumes the same eight bytes and ignores
    // them.
    out << qint32(0) << qint32(0);
    WriteBox(out);
    out << layer;
    WriteSections(out);
    WritePolygon(out, queryPolygon);
    out << labelField << labelDisplay;
    parameters.version = QStringLiteral("1.00");
    out << parameters.version << parameters.symbolSizeIndex;
    WriteFlags(out, parameters.visible);
}

// Reads in exactly the order Write uses. The layer's fields go into locals and Stored first and
// are taken over only after the whole record has been read; the base block is the exception, as
// ReadHead puts it into the object directly.
void ZESSite::Read(QDataStream& in)
{
    QString readVersion;
    if (!ReadHead(in, &readVersion))
        return;
    qint32 zero = 0;
    in >> zero >> zero;
    Stored stored;
    ReadBox(in, stored);
    in >> stored.layer;
    ReadSections(in, stored);
    ReadPolygon(in, stored.polygon);
    qint32 readLabelField = 0, readLabelDisplay = 0;
    in >> readLabelField >> readLabelDisplay;
    QString parametersVersion;
    qint32 sizeIndex = 0;
    in >> parametersVersion >> sizeIndex;
    ReadFlags(in, stored);
    // One test covers all the reads above, because a QDataStream keeps its first error until the
    // status is reset.
    if (in.status() != QDataStream::Ok)
        return;
    version = readVersion;
    TakeStored(stored);
    labelField = readLabelField;
    labelDisplay = readLabelDisplay;
    parameters.version = parametersVersion;
    parameters.symbolSizeIndex = sizeIndex;
    parameters.TakeVisible(stored.flags);
}
