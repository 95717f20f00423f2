// The GeoTracker monitoring wells of a box with at least the asked numbers of
// level and result values (the rows the program's count over WellView4
// counts), in WellID order, and the permitted tank facilities of a box, in
// USTID order; both as gzip payloads of little-endian records. The registers
// are public: any signed-in user sees every well and facility, so neither
// table is named in a visibility filter.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

using namespace DsRecordPayload;

namespace {
// Takes ?1 to ?4, so a query that embeds it numbers its own values from ?5. All four edges belong
// to the box; a minimum above its maximum matches no row.
const QString kInBox = QStringLiteral("longitude >= ?1 AND longitude <= ?2 AND latitude >= ?3 AND latitude <= ?4");

// A template because the two requests are separate generated types with the same four members. The
// order must stay that of the placeholders in kInBox.
template <typename Request>
QVariantList Box(const Request* request)
{
    return {request->minLongitude, request->maxLongitude, request->minLatitude, request->maxLatitude};
}
} // namespace

// A macro, since it declares geotracker in the calling method and returns from that method when
// the database is missing. It must stand at the method's top level, ahead of the SQL that needs
// the name.
#define QMX_ADMIT_GTWELLS(request)                                                                                     \
    QMX_ADMIT(request)                                                                                                 \
    const QString geotracker = m_store->ResolveDatabase(QStringLiteral("geotracker3"));                                \
    if (geotracker.isEmpty())                                                                                          \
        return Fail(QStringLiteral("the GeoTracker database is not attached"));

int DsService::GetGeoTrackerWells5GZip(_ns1__GetGeoTrackerWells5GZip* request,
                                       _ns1__GetGeoTrackerWells5GZipResponse& response)
{
    QMX_ADMIT_GTWELLS(request)
    QMX_WINDOW(request, limit)
    QVariantList values = Box(request);
    // Bound by position after the four box values: ?5 least level count, ?6 least result count, ?7
    // limit, ?8 offset.
    values << request->MinValueCountGWL << request->MinValueCountGWQ << limit << request->startingRecord;
    QList<QVariantList> rows;
    // The database name and the box condition are put into the text in one pass, while the
    // request's values are bound.
    if (int rc = Lookup(QStringLiteral("SELECT LastUpdate, WellID, Extra1, County, GlobalID, WellName, longitude, "
                                       "latitude, WLCount, WQCount, Extra2 FROM \"%1\".WellView4 WHERE %2 AND "
                                       "WLCount >= ?5 AND WQCount >= ?6 ORDER BY WellID LIMIT ?7 OFFSET ?8")
                            .arg(geotracker, kInBox),
                        values, &rows))
        return rc;
    // Fields are written in SELECT order, and this order is the record's format. The qint32 casts
    // fix each integer at four bytes; a missing number goes out as 0.
    return Packed(&response.GetGeoTrackerWells5GZipResult, QStringLiteral("GeoTracker wells"), [&](QDataStream& out) {
        for (const QVariantList& r : rows)
            out << r[0].toString().toUtf8() << qint32(r[1].toInt()) << qint32(r[2].toInt())
                << r[3].toString().toUtf8() << r[4].toString().toUtf8() << r[5].toString().toUtf8()
                << r[6].toDouble() << r[7].toDouble() << qint32(r[8].toInt()) << qint32(r[9].toInt())
                << qint32(r[10].toInt());
    });
}

int DsService::GetGeoTrackerUST4GZip(_ns1__GetGeoTrackerUST4GZip* request,
                                     _ns1__GetGeoTrackerUST4GZipResponse& response)
{
    QMX_ADMIT_GTWELLS(request)
    QMX_WINDOW(request, limit)
    QVariantList values = Box(request);
    // With no count conditions here, the limit is ?5 and the offset ?6.
    values << limit << request->startingRecord;
    QList<QVariantList> rows;
    if (int rc = Lookup(QStringLiteral("SELECT USTID, Extra1, longitude, latitude, BusinessName, PermittingAgency, "
                                       "GlobalID, City, Zip, Address, LastUpdate FROM \"%1\".permitted_ust WHERE %2 "
                                       "ORDER BY USTID LIMIT ?5 OFFSET ?6")
                            .arg(geotracker, kInBox),
                        values, &rows))
        return rc;
    return Packed(&response.GetGeoTrackerUST4GZipResult, QStringLiteral("GeoTracker tanks"), [&](QDataStream& out) {
        for (const QVariantList& r : rows) {
            // The four numeric columns must stay first in the SELECT, because the loop below sends
            // what follows as text.
            out << qint32(r[0].toInt()) << qint32(r[1].toInt()) << r[2].toDouble() << r[3].toDouble();
            // Columns 4 to 10, BusinessName to LastUpdate. Running to r.size() means that a column
            // added to the SELECT also lengthens the record.
            for (int i = 4; i < r.size(); ++i)
                out << r[i].toString().toUtf8();
        }
    });
}
