/*
 * Loads the permitted tank facilities of the query box and passes them to the export and the
 * attribute table without any filter by type or state. LoadData gives RunLoad a count SQL, a page
 * fetcher and ReadFacilityRecord, which fills USTs in the order the records arrive. Write and Read
 * go through the base class's GeoTracker record, with ReservedNumber in the slot where the cleanup
 * sites keep their display choice.
 */
#include "layers/geotracker/zgtust.h"

#include "service/dataservicegtwells.h"

#include "layers/common/xsiteattributetable.h"
#include "map/attributetablemodel.h"
#include "service/dataserviceclient.h"

#include <QDataStream>

ZGTUST::ZGTUST() : ZCleanupSiteData(ObjectTypeKey())
{
    // Base class members, hence set in the body. Both texts differ from the ObjectTypeKey given to
    // the base, which also names the document record.
    typeName = QStringLiteral("Permitted UST Map");
    name = QStringLiteral("Permitted UST Map");
}

ZGTUST::~ZGTUST() = default;

QString ZGTUST::CountSql(double minLon, double maxLon, double minLat, double maxLat)
{
    return QStringLiteral("use [GeoTracker3]; SELECT count(*) from permitted_ust where ")
           + InBox(minLon, maxLon, minLat, maxLat);
}

void ZGTUST::ReadFacilityRecord(QDataStream& in)
{
    GTUSTRecord facility;
    facility.ReadPayload(in);
    // The status is tested before the position because a record cut short may hold coordinates
    // that were never read.
    if (in.status() != QDataStream::Ok)
        return;
    // Fills X and Y as well as testing the outline, so it has to run before the facility is copied
    // into USTs.
    if (!TakePosition(facility.Latitude, facility.Longitude, &facility.X, &facility.Y))
        return;
    USTs.append(facility);
}

bool ZGTUST::LoadData()
{
    // The old facilities go first, so their indexes from an earlier load are no longer valid from
    // here on.
    USTs.clear();
    const DataServiceClient::SiteBox box{minLongitude, maxLongitude, minLatitude, maxLatitude};
    const QString sql = CountSql(minLongitude, maxLongitude, minLatitude, maxLatitude);
    XCleanupSiteLoad load;
    load.logName = QStringLiteral("ZGTUST");
    load.progressText = QStringLiteral("Downloading GeoTracker Permitted UST Data...");
    // A count of none still asks once, as the service expects.
    load.askWhenNoneCounted = true;
    load.count = XCleanupSiteLoad::CountBySql(sql);
    load.page = [box](RetrieverContext& context, int start, int size, QByteArray* payload) {
        // The pointer must be tested before it is dereferenced for the call. A missing client, an
        // outcome other than Ok and an empty payload all count as a failed page.
        return context.client
               && DataServiceGTWells::GetGeoTrackerUST4GZip(*context.client, context.Account(), box, start, size, payload)
                      == DataServiceClient::Outcome::Ok
               && !payload->isEmpty();
    };
    load.readRecord = [this](QDataStream& in) { ReadFacilityRecord(in); };
    return RunLoad(load);
}

QStringList ZGTUST::ExportHeader() const
{
    return {QStringLiteral("GlobalID"), QStringLiteral("BusinessName"), QStringLiteral("Address"),
            QStringLiteral("City"),     QStringLiteral("Zip"),          QStringLiteral("Latitude"),
            QStringLiteral("Longitude"), QStringLiteral("Permitting Agency")};
}

void ZGTUST::ForEachExportRow(const std::function<void(const QStringList&)>& row) const
{
    // No visibility test applies, so there are as many rows as facilities, each with eight fields
    // in the order of ExportHeader.
    for (const GTUSTRecord& u : USTs)
        row({u.GlobalID, u.BusinessName, u.Address, u.City, u.Zip, Coordinate(u.Latitude), Coordinate(u.Longitude),
             u.PermittingAgency});
}

void ZGTUST::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    const QStringList titles = {QStringLiteral("ID"),       QStringLiteral("Global ID"),
                                QStringLiteral("Business Name"), QStringLiteral("Address"),
                                QStringLiteral("Zip"),      QStringLiteral("City"),
                                QStringLiteral("Permitting Agency"), QStringLiteral("Longitude"),
                                QStringLiteral("Latitude")};
    XSiteAttributeTable::SetColumns(model, titles, false);
    model->columnToolTips = titles;
    model->columnWidths[2] = 140;
    model->columnWidths[3] = 140;
    // Counted from 0 in titles: Longitude is 7 and Latitude 8, one less than in the cleanup sites'
    // table, which has a Closed column before them.
    model->latitudeColumn = 8;
    model->longitudeColumn = 7;
    model->idColumn = 0;
    model->hiddenColumns = {0};
    model->numericColumns = {8, 7};
    model->cells.clear();
    for (int i = 0; i < USTs.size(); ++i) {
        const GTUSTRecord& u = USTs[i];
        // Ten cells for nine titles, the first being a 0 ahead of the facility's index in USTs.
        model->cells << 0 << i << u.GlobalID << u.BusinessName << u.Address << u.Zip << u.City << u.PermittingAgency
                     << Coordinate(u.Longitude) << Coordinate(u.Latitude);
    }
}

void ZGTUST::Write(QDataStream& out)
{
    // ReservedNumber is written back as it was read, so saving a document again keeps the value.
    WriteGeoTrackerRecord(out, ReservedNumber, Parameters);
}

void ZGTUST::Read(QDataStream& in)
{
    qint32 reserved = ReservedNumber;
    // Taken over only when the whole record was read; otherwise the number stays as it was.
    if (ReadGeoTrackerRecord(in, &reserved, Parameters))
        ReservedNumber = reserved;
}
