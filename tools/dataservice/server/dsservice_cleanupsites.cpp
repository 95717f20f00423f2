// The public registers' cleanup sites inside a longitude and latitude box
// (bounds included), counted and sent in pages in SiteID order as gzip
// payloads of little-endian records. The registers are public: any signed-in
// user sees every site, so the tables are named in no visibility filter.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

using namespace DsRecordPayload;

namespace {
// The EnviroStor texts in the order the site reply sends them after the
// position; the table names them after what they hold.
const char* const kEnviroStorTexts[] = {
    "StatusDate", "Acres", "Address", "APN", "AssemblyDistrict", "City", "ConfirmedCOC", "County", "Unused9",
    "Unused10", "LeadAgency", "Unused12", "PastUses", "PotentialCOC", "PotentialMedia", "ProjectManager",
    "SiteName", "RegulatoryAgencies", "RestrictedUse", "SenateDistrict", "Unused21", "Unused22", "SiteType",
    "Unused24", "Unused25", "Unused26", "Status", "Supervisor", "Zip"};

// The numbered parameters take the four values of Box in its order, so a statement that adds its
// own starts at ?5. A row whose longitude or latitude is NULL fails the comparison and is neither
// counted nor sent. A box whose minimum exceeds its maximum, such as longitude 170 to -170,
// matches nothing.
const QString kInBox = QStringLiteral("longitude >= ?1 AND longitude <= ?2 AND latitude >= ?3 AND latitude <= ?4");

// A template because the request types share field names but no base that declares them. The order
// of the values must stay that of ?1 to ?4 in kInBox.
template <typename Request>
QVariantList Box(const Request* request)
{
    return {request->minLongitude, request->maxLongitude, request->minLatitude, request->maxLatitude};
}
} // namespace

// A macro rather than a function, since it returns from the operation that uses it and leaves
// geotracker declared there. It therefore has to stand as a statement of its own in the
// operation's body, before the name is used. EnviroStor sites are read from this database too.
#define QMX_ADMIT_REGISTER(request)                                                                                    \
    QMX_ADMIT(request)                                                                                                 \
    const QString geotracker = m_store->ResolveDatabase(QStringLiteral("geotracker3"));                                \
    if (geotracker.isEmpty())                                                                                          \
        return Fail(QStringLiteral("the GeoTracker database is not attached"));

// Counts with the same condition and bounds that GetEnviroStorSites2GZip pages through, so the two
// agree as long as the table does not change in between.
int DsService::GetNumberOfEnviroStorSites(_ns1__GetNumberOfEnviroStorSites* request,
                                          _ns1__GetNumberOfEnviroStorSitesResponse& response)
{
    QMX_ADMIT_REGISTER(request)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".EnviroStorSite WHERE %2").arg(geotracker, kInBox),
                 Box(request), &response.GetNumberOfEnviroStorSitesResult);
}

int DsService::GetEnviroStorSites2GZip(_ns1__GetEnviroStorSites2GZip* request,
                                       _ns1__GetEnviroStorSites2GZipResponse& response)
{
    QMX_ADMIT_REGISTER(request)
    QMX_WINDOW(request, limit)
    QStringList texts;
    // The SELECT list is built from the same array that fixes the reply's order, so column 5 of a
    // row is the first text, StatusDate.
    for (const char* text : kEnviroStorTexts)
        texts << QString::fromLatin1(text);
    QVariantList values = Box(request);
    // These follow the four bounds and become ?5 and ?6: a limit of 100 with startingRecord 200
    // skips 200 sites and reads the next 100 at most.
    values << limit << request->startingRecord;
    QList<QVariantList> rows;
    // Without the ORDER BY, successive offsets could repeat some sites and miss others.
    if (int rc = Lookup(QStringLiteral("SELECT LastUpdate, SiteID, GlobalID, longitude, latitude, %1 FROM "
                                       "\"%2\".EnviroStorSite WHERE %3 ORDER BY SiteID LIMIT ?5 OFFSET ?6")
                            .arg(texts.join(QStringLiteral(", ")), geotracker, kInBox),
                        values, &rows))
        return rc;
    return Packed(&response.GetEnviroStorSites2GZipResult, QStringLiteral("EnviroStor sites"), [&](QDataStream& out) {
        for (const QVariantList& r : rows) {
            // The record carries no field names, so a reader depends on this exact order and on
            // these widths. QDataStream writes each text's length before its UTF-8 bytes.
            out << r[0].toString().toUtf8() << qint32(r[1].toInt()) << r[2].toString().toUtf8() << r[3].toDouble()
                << r[4].toDouble();
            for (int i = 5; i < r.size(); ++i)
                out << r[i].toString().toUtf8();
        }
    });
}

int DsService::GetGeoTrackerSites4GZip(_ns1__GetGeoTrackerSites4GZip* request,
                                       _ns1__GetGeoTrackerSites4GZipResponse& response)
{
    QMX_ADMIT_REGISTER(request)
    QMX_WINDOW(request, limit)
    QVariantList values = Box(request);
    values << limit << request->startingRecord;
    QList<QVariantList> rows;
    // The column order is the record's layout: three integers, two doubles, then seven texts from
    // index 5 on.
    if (int rc = Lookup(QStringLiteral("SELECT SiteID, SiteType, Closed, longitude, latitude, BusinessName, Agency, "
                                       "GlobalID, City, Zip, Address, LastUpdate FROM \"%1\".site WHERE %2 "
                                       "ORDER BY SiteID LIMIT ?5 OFFSET ?6")
                            .arg(geotracker, kInBox),
                        values, &rows))
        return rc;
    return Packed(&response.GetGeoTrackerSites4GZipResult, QStringLiteral("GeoTracker sites"), [&](QDataStream& out) {
        for (const QVariantList& r : rows) {
            // A NULL number becomes 0 here, so the reader cannot tell it from a stored 0.
            out << qint32(r[0].toInt()) << qint32(r[1].toInt()) << qint32(r[2].toInt()) << r[3].toDouble()
                << r[4].toDouble();
            for (int i = 5; i < r.size(); ++i)
                out << r[i].toString().toUtf8();
        }
    });
}

// Looks up one site by its id, without a box or paging, and answers with plain SOAP elements
// instead of a packed payload.
int DsService::GetGeoTrackerSiteDetails3(_ns1__GetGeoTrackerSiteDetails3* request,
                                         _ns1__GetGeoTrackerSiteDetails3Response& response)
{
    QMX_ADMIT_REGISTER(request)
    QList<QVariantList> rows;
    if (int rc = Lookup(QStringLiteral("SELECT SiteID, longitude, latitude, GlobalID, BusinessName, CaseType, Status, "
                                       "StatusDate, CufCase, LeadAgency, CaseWorker, LocalAgency, RBCaseNumber, "
                                       "LOCCaseNumber, COC, MediaAffected, Address, City, Zip, LastUpdate FROM "
                                       "\"%1\".site WHERE SiteID = ?1")
                            .arg(geotracker),
                        {request->SiteID}, &rows))
        return rc;
    // An unknown site: a reply without details.
    if (rows.isEmpty())
        return SOAP_OK;
    const QVariantList& r = rows.first();
    // The gSOAP context owns this object and frees it with its other managed data, so it must not
    // be deleted here.
    auto* d = soap_new_ns1__GeoTrackerSiteDetails(this);
    // Unlike the texts below, the numbers are always sent: a NULL longitude or latitude goes out
    // as 0.
    d->GeoTrackerID = r[0].toInt();
    d->longitude = r[1].toDouble();
    d->latitude = r[2].toDouble();
    // A NULL column leaves its element out of the reply.
    const auto text = [&](int column) { return r[column].isNull() ? nullptr : Text(r[column].toString()); };
    // The indexes repeat the positions in the SELECT, from 3 for GlobalID to 19 for LastUpdate; a
    // column inserted there shifts all that follow it.
    d->GlobalID = text(3);
    d->BusinessName = text(4);
    d->CaseType = text(5);
    d->Status = text(6);
    d->StatusDate = text(7);
    d->CufCase = text(8);
    d->LeadAgency = text(9);
    d->CaseWorker = text(10);
    d->LocalAgency = text(11);
    d->RBCaseNumber = text(12);
    d->LOCCaseNumber = text(13);
    d->COC = text(14);
    d->MediaAffected = text(15);
    d->Address = text(16);
    d->City = text(17);
    d->ZIP = text(18);
    d->LastUpdate = text(19);
    response.GetGeoTrackerSiteDetails3Result = d;
    return SOAP_OK;
}
