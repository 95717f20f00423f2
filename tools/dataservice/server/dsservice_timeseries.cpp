// The record operations of wells' time series: counts, and chunks of records
// from startingRecord in recorded order, as gzip payloads of little-endian
// records (levels, production, quality) or as record arrays (levels by time
// period). Every operation checks the account and the signed-in user first.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"
#include "dswellaccess.h"

#include "soapH.h"

#include <QDataStream>
#include <QDateTime>

namespace {

using DsRecordPayload::Count;
using DsRecordPayload::LittleEndian;
using DsRecordPayload::Milliseconds;
using DsRecordPayload::Window;

} // namespace


// Counts the levels of one well that the user may see. The WHERE clause repeats that of
// GetGWLRecordsGZip, so a client that pages by this number gets a total that fits the chunks;
// change the two together.
int DsService::GetNumberofGWLRecords(_ns1__GetNumberofGWLRecords* request,
                                     _ns1__GetNumberofGWLRecordsResponse& response)
{
    // Admission comes before the visibility condition, and both before Count, so a refused request
    // does not reach the query.
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".GroundwaterElevation WHERE WellID = ?1 AND %2").arg(db, visible),
                 {request->wellID}, &response.GetNumberofGWLRecordsResult);
}

// The chunk is cut out in SQL and read into rows in full before packing starts, so a failed read
// returns its code with no payload begun. An offset past the last visible row leaves rows empty,
// and the loop then writes no record.
int DsService::GetGWLRecordsGZip(_ns1__GetGWLRecordsGZip* request, _ns1__GetGWLRecordsGZipResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // Visibility filters before OFFSET counts, so startingRecord is a position among the visible
    // rows: with limit 500 and startingRecord 1000 the query returns the 1001st to the 1500th of
    // them. Without the ORDER BY, SQL promises no order, and successive chunks could overlap or
    // miss rows.
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT IsEDD, WellActivityID, AuxCode, IsDubious, GWLElevation, Depth, MeasurementDateTime, "
                       "GroundwaterElevationID, Comments, DataTrackingID, VerticalDatumID, AuxValue, AuxTag "
                       "FROM \"%1\".GroundwaterElevation WHERE WellID = ?1 AND %2 ORDER BY GroundwaterElevationID "
                       "LIMIT ?2 OFFSET ?3")
                       .arg(db, visible),
                   {request->wellID, limit, request->startingRecord}, &rows))
        return rc;
    return Packed(&response.GetGWLRecordsGZipResult, QStringLiteral("levels"), [&](QDataStream& out) {
        // Fields are written in SELECT order, r[0] to r[12], and that order is the record layout a
        // client decodes: moving a column in the query changes the payload. qint32 pins the
        // integers to four bytes. QDataStream puts a length before each QByteArray, so the two
        // texts make records vary in size, and a reader has to go through them from the front.
        for (const QVariantList& r : rows)
            out << qint32(r[0].toInt()) << qint32(r[1].toInt()) << qint32(r[2].toInt()) << qint32(r[3].toInt())
                << r[4].toDouble() << r[5].toDouble() << Milliseconds(r[6]) << qint32(r[7].toInt())
                << r[8].toString().toUtf8() << r[9].toString().toUtf8() << qint32(r[10].toInt()) << r[11].toDouble()
                << qint32(r[12].toInt());
    });
}

// The window plays no part here: the result is the total of the well's visible production rows,
// under the same conditions as GetGWPRecordsGZip2, and not the size of a chunk.
int DsService::GetNumberofGWPRecords(_ns1__GetNumberofGWPRecords* request,
                                     _ns1__GetNumberofGWPRecordsResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".WellProduction WHERE WellID = ?1 AND %2").arg(db, visible),
                 {request->wellID}, &response.GetNumberofGWPRecordsResult);
}

int DsService::GetGWPRecordsGZip2(_ns1__GetGWPRecordsGZip2* request, _ns1__GetGWPRecordsGZip2Response& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // The schema name and the condition go into the text as %1 and %2 because neither can be bound
    // as a value; ?1 to ?3 take the listed values by position. The two-argument arg() fills both
    // places in one pass, so a percent sign inside the condition is not taken for a placeholder.
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT WellProductionID, WellID, Volume, StartDateTime, EndDateTime, WellProductionMethodID, "
                       "IsDubious, AuxCode, Comments, DataProviderID FROM \"%1\".WellProduction WHERE WellID = ?1 "
                       "AND %2 ORDER BY WellProductionID LIMIT ?2 OFFSET ?3")
                       .arg(db, visible),
                   {request->wellID, limit, request->startingRecord}, &rows))
        return rc;
    return Packed(&response.GetGWPRecordsGZip2Result, QStringLiteral("production"), [&](QDataStream& out) {
        for (const QVariantList& r : rows)
            out << qint32(r[0].toInt()) << qint32(r[1].toInt()) << r[2].toDouble() << Milliseconds(r[3])
                << Milliseconds(r[4]) << qint32(r[5].toInt()) << qint32(r[6].toInt()) << qint32(r[7].toInt())
                << r[8].toString().toUtf8() << qint32(r[9].toInt());
    });
}

// Counts results, not samples: the join yields one row per SampleResult, so a sample with three
// results for the analyte counts three times, and one with none does not count.
int DsService::GetNumberofGWQRecords(_ns1__GetNumberofGWQRecords* request,
                                     _ns1__GetNumberofGWQRecordsResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".Sample AS s JOIN \"%1\".SampleResult AS r ON "
                                "r.SampleID = s.SampleID WHERE s.WellID = ?1 AND r.AnalyteID = ?2 AND %2")
                     .arg(db, visible),
                 {request->wellID, request->analyteID}, &response.GetNumberofGWQRecordsResult);
}

// The analyte takes ?2, which moves limit and offset to ?3 and ?4; the value list has to keep that
// order. COALESCE picks the first value that is not null: with no converted value but a Result of
// 3.2 the record carries 3.2, with neither it carries -999999. SampleDepth has no such fallback,
// so a null depth becomes 0.0.
int DsService::GetGWQRecordsGZip2(_ns1__GetGWQRecordsGZip2* request, _ns1__GetGWQRecordsGZip2Response& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "s.WellID", visible)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // One record per sample result of the well: the converted values where
    // there are some, -999999 for what is missing.
    if (int rc =
            Lookup(QStringLiteral(
                       "SELECT r.SampleResultID, r.IsDubious, r.ResultQualifierID, "
                       "COALESCE(r.ConvertedResultValue, r.Result, -999999), s.SampleDepth, s.SampleDateTime, "
                       "COALESCE(r.ConvertedDetectionLimit, r.DetectionLimit, -999999), r.AnalysisTypeID, "
                       "r.NeedAttention, s.DataTrackingID, s.Comments, r.MeasurementMethodID, "
                       "COALESCE(r.SourceOrganizationID, -1) "
                       "FROM \"%1\".Sample AS s JOIN \"%1\".SampleResult AS r ON r.SampleID = s.SampleID "
                       "WHERE s.WellID = ?1 AND r.AnalyteID = ?2 AND %2 ORDER BY r.SampleResultID LIMIT ?3 OFFSET ?4")
                       .arg(db, visible),
                   {request->wellID, request->analyteID, limit, request->startingRecord}, &rows))
        return rc;
    return Packed(&response.GetGWQRecordsGZip2Result, QStringLiteral("results"), [&](QDataStream& out) {
        // The join keeps empty items, so each text holds its place. With tracking id 17, comment
        // "dry", method 4 and no source organisation, the tail reads 17, dry, nothing, 4, -1, with
        // a TAB between neighbours.
        for (const QVariantList& r : rows) {
            // Texts travel as one TAB-joined tail: data tracking id,
            // comments, an empty text, measurement method id and data
            // provider.
            const QString tail = QStringList{r[9].toString(), r[10].toString(), QString(), r[11].toString(),
                                             QString::number(r[12].toInt())}
                                     .join(QLatin1Char('\t'));
            // Columns 0 to 8 keep their SELECT order, and the tail stands for columns 9 to 12, so
            // each record ends in a single length-prefixed UTF-8 text.
            out << qint32(r[0].toInt()) << qint32(r[1].toInt()) << qint32(r[2].toInt()) << r[3].toDouble()
                << r[4].toDouble() << Milliseconds(r[5]) << r[6].toDouble() << qint32(r[7].toInt())
                << qint32(r[8].toInt()) << tail.toUtf8();
        }
    });
}

int DsService::GetNumberofGWLByTimePeriodRecords(_ns1__GetNumberofGWLByTimePeriodRecords* request,
                                                 _ns1__GetNumberofGWLByTimePeriodRecordsResponse& response)
{
    QMX_ADMIT(request)
    // One period holds few of the wells: each level's well is looked up.
    QMX_VISIBLE_ROW_WELLS(request, "g.WellID", visible)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".GWLByTimePeriod AS g WHERE g.TimePeriodID = ?1 AND %2")
                     .arg(db, visible),
                 {request->timePeriodID}, &response.GetNumberofGWLByTimePeriodRecordsResult);
}

int DsService::GetGWLByTimePeriodRecords(_ns1__GetGWLByTimePeriodRecords* request,
                                         _ns1__GetGWLByTimePeriodRecordsResponse& response)
{
    // The condition has to stay the same as in GetNumberofGWLByTimePeriodRecords, or the total and
    // the chunks would disagree.
    QMX_ADMIT(request)
    QMX_VISIBLE_ROW_WELLS(request, "g.WellID", visible)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // A chunk runs across wells here, in WellID order, and may end between any two of them; the
    // next one continues from the offset the client sends.
    if (int rc = Lookup(QStringLiteral("SELECT g.WellID, g.TimePeriodID, g.GWLElevation, g.GWLDateTime FROM "
                                       "\"%1\".GWLByTimePeriod AS g WHERE g.TimePeriodID = ?1 AND %2 "
                                       "ORDER BY g.WellID LIMIT ?2 OFFSET ?3")
                       .arg(db, visible),
                   {request->TimePeriodID, limit, request->startingRecord}, &rows))
        return rc;
    // ArrayOfRows gets the two gSOAP allocators and the member that holds the elements; the lambda
    // only fills one element from one row, by SELECT position.
    response.GetGWLByTimePeriodRecordsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfGWLByTimePeriodRecord, soap_new_ns1__GWLByTimePeriodRecord,
                    &ns1__ArrayOfGWLByTimePeriodRecord::GWLByTimePeriodRecord, rows,
                    [&](const QVariantList& r, ns1__GWLByTimePeriodRecord* item) {
                        item->WellID = r[0].toInt();
                        item->TimePeriodID = r[1].toInt();
                        item->GWLElevation = r[2].toDouble();
                        item->GWLDateTime = Milliseconds(r[3]);
                    });
    return SOAP_OK;
}
