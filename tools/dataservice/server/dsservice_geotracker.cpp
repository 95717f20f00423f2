// The GeoTracker wells' levels and sampling results, in chunks from
// startingRecord in recorded order, as gzip payloads of little-endian
// records. The request names the project database the user signed in to;
// the records live in the shared "geotracker3" database.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

using namespace DsRecordPayload;

namespace {
// An absent analyte becomes a null string here, and both the count and the chunk query take their
// text from this function, so they match on the same value.
QString AnalyteText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}
} // namespace

// Expands to several statements that can return from the enclosing method and that leave the local
// geotracker behind, so it belongs at the top level of a method body, never under an unbraced if.
// The queries below must name geotracker as their schema, not the project database.
#define QMX_ADMIT_GEOTRACKER(request)                                                                                  \
    QMX_ADMIT(request)                                                                                                 \
    const QString geotracker = m_store->ResolveDatabase(QStringLiteral("geotracker3"));                                \
    if (geotracker.isEmpty())                                                                                          \
        return Fail(QStringLiteral("the GeoTracker database is not attached"));

// Serves one chunk per call and keeps no position between calls: with a limit of 500 and a
// startingRecord of 1000, it skips 1000 of the well's rows and sends at most the next 500.
int DsService::GetGeoTrackerGWLRecords4GZip(_ns1__GetGeoTrackerGWLRecords4GZip* request,
                                            _ns1__GetGeoTrackerGWLRecords4GZipResponse& response)
{
    QMX_ADMIT_GEOTRACKER(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // The schema name is put into the text because SQLite cannot bind identifiers; the values are
    // bound. Without the ORDER BY, successive offsets could repeat or skip rows.
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT WellID, GSElevation, RiserHeight, DTW, MeasurementDateTime, SurveyDate, VerticalDatum, "
                       "WellActivity, DataTrackingID FROM \"%1\".GeoTrackerGWElevation WHERE WellID = ?1 "
                       "ORDER BY GWElevationID LIMIT ?2 OFFSET ?3")
                       .arg(geotracker),
                   {request->WellID, limit, request->startingRecord}, &rows))
        return rc;
    return Packed(&response.GetGeoTrackerGWLRecords4GZipResult, QStringLiteral("GeoTracker levels"),
                  [&](QDataStream& out) {
                      // The indexes follow the SELECT's column order, and the record carries no
                      // field names, so a column added or moved there must be matched here and in
                      // the reader. Text goes as UTF-8 byte arrays, which QDataStream prefixes
                      // with their length; a QString would be written as UTF-16.
                      for (const QVariantList& r : rows)
                          out << qint32(r[0].toInt()) << r[1].toDouble() << r[2].toDouble() << r[3].toDouble()
                              << Milliseconds(r[4]) << Milliseconds(r[5]) << r[6].toString().toUtf8()
                              << r[7].toString().toUtf8() << qint32(r[8].toInt());
                  });
}

// Shares its WHERE clause with GetGeoTrackerGWQRecords3GZip; change both together, or the total no
// longer agrees with the rows the chunks deliver.
int DsService::GetNumberOfGeoTrackerGWQRecords3(_ns1__GetNumberOfGeoTrackerGWQRecords3* request,
                                                _ns1__GetNumberOfGeoTrackerGWQRecords3Response& response)
{
    QMX_ADMIT_GEOTRACKER(request)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".GeoTrackerSampleResult WHERE WellID = ?1 AND Analyte = ?2")
                     .arg(geotracker),
                 {request->WellID, AnalyteText(request->Analyte)}, &response.GetNumberOfGeoTrackerGWQRecords3Result);
}

int DsService::GetGeoTrackerGWQRecords3GZip(_ns1__GetGeoTrackerGWQRecords3GZip* request,
                                            _ns1__GetGeoTrackerGWQRecords3GZipResponse& response)
{
    QMX_ADMIT_GEOTRACKER(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // The analyte takes ?2, so limit and offset move to ?3 and ?4, one place later than in the
    // levels query.
    if (int rc = Lookup(
            QStringLiteral("SELECT WellID, Analyte, Qualifier, Unit, AnalysisMethodCode, ParValue, SampleDateTime, "
                           "DataTrackingID FROM \"%1\".GeoTrackerSampleResult WHERE WellID = ?1 AND Analyte = ?2 "
                           "ORDER BY SampleResultID LIMIT ?3 OFFSET ?4")
                .arg(geotracker),
            {request->WellID, AnalyteText(request->Analyte), limit, request->startingRecord}, &rows))
        return rc;
    return Packed(&response.GetGeoTrackerGWQRecords3GZipResult, QStringLiteral("GeoTracker results"),
                  [&](QDataStream& out) {
                      // Four texts stand before the number, and an empty one still writes its
                      // length, so the fields after it keep their order.
                      for (const QVariantList& r : rows)
                          out << qint32(r[0].toInt()) << r[1].toString().toUtf8() << r[2].toString().toUtf8()
                              << r[3].toString().toUtf8() << r[4].toString().toUtf8() << r[5].toDouble()
                              << Milliseconds(r[6]) << qint32(r[7].toInt());
                  });
}
