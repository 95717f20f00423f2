// The weather stations' values of one data type, in chunks from
// startingRecord in observation order, as gzip payloads of little-endian
// records. The request names the project database the user signed in to;
// the values live in the shared "Climate" database.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

using namespace DsRecordPayload;

int DsService::GetClimateTimeSeriesGZip(_ns1__GetClimateTimeSeriesGZip* request,
                                        _ns1__GetClimateTimeSeriesGZipResponse& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    const QString climate = m_store->ResolveDatabase(QStringLiteral("Climate"));
    if (climate.isEmpty())
        return Fail(QStringLiteral("the climate database is not attached"));
    QList<QVariantList> rows;
    if (int rc = Lookup(
            QStringLiteral("SELECT CInt1, Value, MeasurementFlag, QualityFlag, CInt2, CInt3, ObservationDateTime "
                           "FROM \"%1\".\"Data\" WHERE StationID = ?1 AND DataTypeID = ?2 "
                           "ORDER BY ObservationDateTime, DataID LIMIT ?3 OFFSET ?4")
                .arg(climate),
            {request->StationID, request->DataTypeID, limit, request->startingRecord}, &rows))
        return rc;
    return Packed(&response.GetClimateTimeSeriesGZipResult, QStringLiteral("climate values"), [&](QDataStream& out) {
        for (const QVariantList& r : rows)
            out << qint32(r[0].toInt()) << r[1].toDouble() << r[2].toString().toUtf8() << r[3].toString().toUtf8()
                << qint32(r[4].toInt()) << qint32(r[5].toInt()) << Milliseconds(r[6]);
    });
}
