// Surface-water stations' flows and quality results, as gzip payloads of
// little-endian records in recorded order, and the Piper samples of wells
// and stations: each sample's major ions gathered from its results in mg/L,
// a non-detect counted by the user's option, an ion not analysed sent as -1.
#include "dspiperions.h"
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"
#include "dsstationaccess.h"
#include "dswellaccess.h"

#include "soapH.h"

#include <QHash>

#include <cmath>

using namespace DsRecordPayload;

namespace {


// Replaces just TABs, as they separate the pieces in GetSWQRecordsGZip2; line breaks stay as they
// are. A null gives empty text, so its place between the TABs remains.
QByteArray Tabless(const QVariant& value)
{
    QString text = value.isNull() ? QString() : value.toString();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text.toUtf8();
}

} // namespace



int DsService::GetNumberofSWFlowRecords(_ns1__GetNumberofSWFlowRecords* request,
                                        _ns1__GetNumberofSWFlowRecordsResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_STATIONS(request, "SWStationID", visible)
    return Counted(QStringLiteral("SELECT count(*) FROM \"%1\".Flow WHERE SWStationID = ?1 AND %2").arg(db, visible),
                   {request->stationID}, &response.GetNumberofSWFlowRecordsResult, QStringLiteral("flows"));
}

// Packs one page of a station's flows. A station the user may not see yields no rows and so a
// payload without records, not a refusal.
int DsService::GetSWFlowRecordsGZip(_ns1__GetSWFlowRecordsGZip* request, _ns1__GetSWFlowRecordsGZipResponse& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_STATIONS(request, "SWStationID", visible)
    QList<QVariantList> rows;
    // FlowID order keeps the pages apart: with a limit of 500, starting records 0 and 500 give
    // neighbouring pages without overlap while the table stays unchanged.
    if (int rc =
            Read(QStringLiteral(
                     "SELECT FlowID, FlowValue, MeasurementDateTime, DataTrackingID, IsDubious, MeasurementTypeID, "
                     "FlowTypeID, DocNo, Comments, MeasuredFlowValue, MeasurementUnitID FROM \"%1\".Flow "
                     "WHERE SWStationID = ?1 AND %2 ORDER BY FlowID LIMIT ?2 OFFSET ?3")
                     .arg(db, visible),
                 {request->stationID, limit, request->startingRecord}, &rows, QStringLiteral("flows")))
        return rc;
    return Packed(&response.GetSWFlowRecordsGZipResult, QStringLiteral("flows"), [&](QDataStream& out) {
        // Each text is written as a byte array with its own length, so TABs and line breaks inside
        // it need no replacing. Null numbers go out as 0.
        for (const QVariantList& r : rows)
            out << qint32(r[0].toInt()) << r[1].toDouble() << Milliseconds(r[2]) << r[3].toString().toUtf8()
                << qint32(r[4].toInt()) << qint32(r[5].toInt()) << qint32(r[6].toInt()) << r[7].toString().toUtf8()
                << r[8].toString().toUtf8() << r[9].toDouble() << qint32(r[10].toInt());
    });
}

// The query reaches a result's station through its sample, hence the join and the s. prefix in the
// visibility condition.
int DsService::GetNumberofSWQRecords(_ns1__GetNumberofSWQRecords* request, _ns1__GetNumberofSWQRecordsResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_STATIONS(request, "s.SWStationID", visible)
    QString results, samples;
    // VisibleTable supplies the table expression for the FROM clause, so it stands there without
    // the quotes and database prefix used for plain tables.
    if (int rc = VisibleTable(db, QStringLiteral("SWSampleResult"), &results))
        return rc;
    if (int rc = VisibleTable(db, QStringLiteral("SWSample"), &samples))
        return rc;
    return Counted(QStringLiteral("SELECT count(*) FROM %1 AS r JOIN %3 AS s ON s.ID = "
                                  "r.SWSampleID WHERE s.SWStationID = ?1 AND r.AnalyteID = ?2 AND %2")
                       .arg(results, visible, samples),
                   {request->stationID, request->analyteID}, &response.GetNumberofSWQRecordsResult,
                   QStringLiteral("results"));
}

// Shares its join and conditions with GetNumberofSWQRecords; the two must change together for
// count and pages to agree.
int DsService::GetSWQRecordsGZip2(_ns1__GetSWQRecordsGZip2* request, _ns1__GetSWQRecordsGZip2Response& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_STATIONS(request, "s.SWStationID", visible)
    QString results, samples;
    if (int rc = VisibleTable(db, QStringLiteral("SWSampleResult"), &results))
        return rc;
    if (int rc = VisibleTable(db, QStringLiteral("SWSample"), &samples))
        return rc;
    QList<QVariantList> rows;
    // A result's id is its SWSampleResult row; date and tracking are its
    // sample's.
    if (int rc = Read(
            QStringLiteral("SELECT r.ID, r.IsDubious, r.ResultQualifierID, r.ConvertedResultValue, s.SampleDate, "
                           "r.ConvertedDetectionLimit, r.ResultCode, r.AnalysisTypeID, r.DocNo, s.DataTrackingID, "
                           "r.Comments, r.MeasurementMethodID FROM %1 AS r JOIN %3 AS s "
                           "ON s.ID = r.SWSampleID WHERE s.SWStationID = ?1 AND r.AnalyteID = ?2 AND %2 "
                           "ORDER BY r.ID LIMIT ?3 OFFSET ?4")
                .arg(results, visible, samples),
            {request->stationID, request->analyteID, limit, request->startingRecord}, &rows, QStringLiteral("results")))
        return rc;
    return Packed(&response.GetSWQRecordsGZip2Result, QStringLiteral("results"), [&](QDataStream& out) {
        for (const QVariantList& r : rows) {
            // Document number, tracking id, comments and, when known, the
            // method, TAB-joined.
            QByteArray text = Tabless(r[8]) + '\t' + Tabless(r[9]) + '\t' + Tabless(r[10]);
            // The method is a fourth piece added when present, so the text has two TABs without it
            // and three with it. Tabless keeps a TAB in the comments from being taken for the
            // third.
            if (!r[11].isNull())
                text += '\t' + Tabless(r[11]);
            out << qint32(r[0].toInt()) << qint32(r[1].toInt()) << qint32(r[2].toInt()) << r[3].toDouble()
                << Milliseconds(r[4]) << r[5].toDouble() << qint32(r[6].toInt()) << qint32(r[7].toInt()) << text;
        }
    });
}

// Both read the results converted to the analytes' own unit (mg/L for the
// major ions), in which the diagrams compute; a well's Result and
// DetectionLimit stay as the laboratory reported them.
const DsService::SampleTables DsService::kWellSamples = {"Sample", "SampleID", "WellID", "SampleDateTime",
                                                        "SampleResult", "SampleID", "ConvertedResultValue",
                                                        "ConvertedDetectionLimit"};
// The members are filled by position: sample table, its key, site column, date, result table, its
// sample column, value, detection limit. PiperSamples puts these names into SQL as text, so they
// have to remain constants and not come from a request.
const DsService::SampleTables DsService::kStationSamples = {"SWSample", "ID", "SWStationID", "SampleDate",
                                                           "SWSampleResult", "SWSampleID", "ConvertedResultValue",
                                                           "ConvertedDetectionLimit"};

// Serves wells and stations alike; t says which tables and columns to read. First comes a page of
// the site's samples, then their results in one query, gathered by sample and analyte, and last an
// element per sample in page order. The callers check that the user may see the site.
int DsService::PiperSamples(const QString& db, const SampleTables& t, int siteId, int ndOption, int start, int limit,
                            ns1__ArrayOfSampleResultForPiperDiagram** result)
{
    // Checked before the queries, because the choice below treats whatever is not 0 or 1 as 2.
    if (ndOption < 0 || ndOption > 2)
        return Refuse(QStringLiteral("unknown non-detect option"));
    const auto name = [](const char* n) { return QLatin1String(n); };
    // Samples and results as the user may see them (the station sample rule).
    QString sampleRows, resultRows;
    if (int rc = VisibleTable(db, name(t.samples), &sampleRows))
        return rc;
    if (int rc = VisibleTable(db, name(t.results), &resultRows))
        return rc;
    QList<QVariantList> samples;
    // The order by sample id matters beyond paging: the results query takes its range from the
    // first and last row.
    if (int rc = Read(QStringLiteral("SELECT %2, %4, Comments FROM %1 AS q WHERE %3 = ?1 ORDER BY %2 LIMIT ?2 "
                                     "OFFSET ?3")
                          .arg(sampleRows, name(t.sampleId), name(t.site), name(t.date)),
                      {siteId, limit, start}, &samples, QStringLiteral("samples")))
        return rc;
    QHash<QPair<int, int>, double> ions;
    // On an empty page first() and last() have nothing to return, so the results query is skipped.
    if (!samples.isEmpty()) {
        QList<QVariantList> results;
        // The range may hold samples of other sites: for a page from 10 to 90, sample 50 of
        // another site falls within it, and the IN condition removes it.
        if (int rc = Read(
                QStringLiteral("SELECT %2, AnalyteID, %3, %4, IsNonDetect FROM %1 AS q WHERE %2 BETWEEN ?1 AND ?2 AND "
                               "%2 IN (SELECT %5 FROM %6 AS qs WHERE %7 = ?3)")
                    .arg(resultRows, name(t.resultSample), name(t.value), name(t.limit), name(t.sampleId), sampleRows,
                         name(t.site)),
                {samples.first()[0].toInt(), samples.last()[0].toInt(), siteId}, &results,
                QStringLiteral("sample results")))
            return rc;
        for (const QVariantList& r : results) {
            // A result without its converted value (or a non-detect without
            // its converted limit) has no concentration to show: the ion
            // counts as not analysed, not as 0 mg/L.
            double value = r[2].toDouble();
            // For a non-detect the recorded value is replaced. A limit of 0.5 counts as about
            // 0.354 under option 0, 0.25 under option 1 and 0 under option 2, which is why option
            // 2 does not need a limit.
            if (r[4].toInt() != 0) {
                if (r[3].isNull() && ndOption != 2)
                    continue;
                const double limitValue = r[3].toDouble();
                value = ndOption == 0 ? limitValue / std::sqrt(2.0) : ndOption == 1 ? limitValue / 2 : 0.0;
            } else if (r[2].isNull()) {
                continue;
            }
            // A second result for the same sample and analyte replaces the one read before it.
            ions.insert(qMakePair(r[0].toInt(), r[1].toInt()), value);
        }
    }
    *result = soap_new_ns1__ArrayOfSampleResultForPiperDiagram(this);
    // A sample without results still gets its element, with -1 in the nine ion fields.
    for (const QVariantList& s : samples) {
        auto* e = soap_new_ns1__SampleResultForPiperDiagram(this);
        const int sampleId = s[0].toInt();
        e->SampleID = sampleId;
        // WellID carries the site's id, which for kStationSamples is a station.
        e->WellID = siteId;
        e->SampleDateTime = s[1].isNull() ? -1.0 : Milliseconds(s[1]);
        // The fields must stand in the order of DsPiperIons::Order, as one index runs through
        // both. An ion absent from the hash reads as -1, which keeps it apart from a non-detect
        // counted as 0.
        double* fields[9] = {&e->CACO3, &e->SO4, &e->Cl, &e->Ca, &e->Mg, &e->Na, &e->K, &e->CO3, &e->HCO3};
        for (int i = 0; i < 9; ++i)
            *fields[i] = ions.value(qMakePair(sampleId, DsPiperIons::Order[i]), -1.0);
        e->Comments = Text(s[2].toString());
        (*result)->SampleResultForPiperDiagram.push_back(e);
    }
    return SOAP_OK;
}

int DsService::GetNumberofSamples(_ns1__GetNumberofSamples* request, _ns1__GetNumberofSamplesResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    return Counted(QStringLiteral("SELECT count(*) FROM \"%1\".Sample WHERE WellID = ?1 AND %2").arg(db, visible),
                   {request->wellID}, &response.GetNumberofSamplesResult, QStringLiteral("samples"));
}

// Tests the well before handing over to PiperSamples, which does not receive the well condition:
// its queries filter by site id and VisibleTable.
int DsService::GetSampleResultsForPiperDiagram2(_ns1__GetSampleResultsForPiperDiagram2* request,
                                                _ns1__GetSampleResultsForPiperDiagram2Response& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    // A well the user may not see has no samples to show.
    int seen = 0;
    if (int rc = Count(QStringLiteral("SELECT count(*) FROM \"%1\".Well WHERE WellID = ?1 AND %2").arg(db, visible),
                       {request->wellID}, &seen))
        return rc;
    // An empty list with SOAP_OK, so a hidden well looks the same as one without samples.
    if (seen == 0) {
        response.GetSampleResultsForPiperDiagram2Result = soap_new_ns1__ArrayOfSampleResultForPiperDiagram(this);
        return SOAP_OK;
    }
    return PiperSamples(db, kWellSamples, request->wellID, request->ND_USCOREOption, request->startingRecord, limit,
                        &response.GetSampleResultsForPiperDiagram2Result);
}

// The rows come through VisibleTable, as the samples in PiperSamples do, so the count follows the
// same sample rule.
int DsService::GetNumberofSWSamples(_ns1__GetNumberofSWSamples* request, _ns1__GetNumberofSWSamplesResponse& response)
{
    QMX_ADMIT(request)
    QString samples;
    if (int rc = VisibleTable(db, QStringLiteral("SWSample"), &samples))
        return rc;
    return Counted(QStringLiteral("SELECT count(*) FROM %1 AS s WHERE SWStationID = ?1").arg(samples),
                   {request->stationID}, &response.GetNumberofSWSamplesResult, QStringLiteral("samples"));
}

// The station counterpart of GetSampleResultsForPiperDiagram2: same steps, with kStationSamples
// naming the tables.
int DsService::GetSWSampleResultsForPiperDiagram2(_ns1__GetSWSampleResultsForPiperDiagram2* request,
                                                  _ns1__GetSWSampleResultsForPiperDiagram2Response& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_STATIONS(request, "SWStationID", visible)
    // A station the user may not see has no samples to show.
    int seen = 0;
    if (int rc = Count(QStringLiteral("SELECT count(*) FROM \"%1\".SWStation WHERE SWStationID = ?1 AND %2").arg(db, visible),
                       {request->stationID}, &seen))
        return rc;
    // The non-detect option is not checked on this path, since PiperSamples does that.
    if (seen == 0) {
        response.GetSWSampleResultsForPiperDiagram2Result = soap_new_ns1__ArrayOfSampleResultForPiperDiagram(this);
        return SOAP_OK;
    }
    return PiperSamples(db, kStationSamples, request->stationID, request->ND_USCOREOption, request->startingRecord, limit,
                        &response.GetSWSampleResultsForPiperDiagram2Result);
}
