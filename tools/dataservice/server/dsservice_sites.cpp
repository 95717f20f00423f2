// The site records by id: wells (gzip payload), weather stations (gzip
// payload), surface-water stations (element list), and the wells' pump
// efficiency tests and perforation intervals. Id lists are parsed strictly;
// every operation checks the account and the signed-in user first.
#include "dsidlist.h"
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"
#include "dsstationaccess.h"
#include "dswellaccess.h"

#include "soapH.h"

#include <QDateTime>

using namespace DsRecordPayload;

namespace {

// Text inside a TAB-joined payload column: a TAB or line break in a value
// would shift every column after it.
QString Column(const QVariant& value)
{
    // A null becomes empty text, which keeps its place in the joined line.
    QString text = value.isNull() ? QString() : value.toString();
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}


} // namespace


// Declares ids in the caller's scope and returns from the calling method when the list does not
// parse. It therefore belongs at block level in a DsService method that returns int, not under an
// if without braces; why stays inside its own block, so the name is free for the caller.
#define QMX_IDS(text, ids)                                                                                   \
    QList<int> ids;                                                                                          \
    {                                                                                                        \
        QString why;                                                                                         \
        if (!DsIdList::Parse(text, &ids, &why))                                                              \
            return Refuse(why);                                                                              \
    }


// Sends one page of the listed wells the user may see. Ids that are hidden or unknown drop out
// without an error, and the order by WellID lets startingRecord continue where the last page
// ended.
int DsService::GetWellsFromIDsGZip(_ns1__GetWellsFromIDsGZip* request, _ns1__GetWellsFromIDsGZipResponse& response)
{
    QMX_ADMIT(request)
    QMX_IDS(request->wellIDs, ids)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_WELLS(request, "w.WellID", visible)
    QList<QVariantList> rows;
    // The packing below reads the columns by position: 0 to 10 numbers, 11 the completion date, 12
    // to 31 text, so a column added here moves those limits. The left join keeps a well without a
    // site; its longitude and latitude then go out as 0. The call of arg with three texts fills
    // the placeholders in one pass, so a percent sign inside an inserted text is not taken for
    // another placeholder.
    if (int rc =
            Read(QStringLiteral(
                     "SELECT w.XCoord, w.YCoord, s.Longitude, s.Latitude, w.MinPerforatedDepth, w.MaxPerforatedDepth, "
                     "w.WellDepth, w.RPElevation, w.GSElevation, w.MetricLevel, w.ThresholdLevel, w.CompletionDate, "
                     "w.WellName, w.Owner, w.WellID, w.WellSiteID, w.AccessModeID, w.CoordinateSystemID, w.CountyID, "
                     "w.WellStatusID, w.FrequencyID, w.ManagementZoneID, w.WellSiteUseID, w.WellSiteTypeID, "
                     "w.XYMethodID, w.LengthUnitID, w.SecondUnitID, w.VolumeUnitID, "
                     // The photos and all files (photos among them) the viewers list.
                     "(SELECT count(*) FROM \"%1\".WellReferenceFile AS l JOIN \"%1\".ReferenceFile AS f ON "
                     "f.ReferenceFileID = l.ReferenceFileID WHERE l.WellID = w.WellID AND f.FileTypeID = 10), "
                     "(SELECT count(*) FROM \"%1\".WellReferenceFile AS l WHERE l.WellID = w.WellID), "
                     "s.BedrockEncountered, s.BOAElevation "
                     "FROM \"%1\".Well AS w LEFT JOIN \"%1\".WellSite AS s ON s.WellSiteID = w.WellSiteID "
                     "WHERE w.WellID IN (%2) AND %3 ORDER BY w.WellID LIMIT ?1 OFFSET ?2")
                     .arg(db, DsIdList::InList(ids), visible),
                 {limit, request->startingRecord}, &rows, QStringLiteral("wells")))
        return rc;
    return Packed(&response.GetWellsFromIDsGZipResult, QStringLiteral("wells"), [&](QDataStream& out) {
        for (const QVariantList& r : rows) {
            // A null becomes 0 here, so the record keeps its eleven doubles.
            for (int i = 0; i < 11; ++i)
                out << r[i].toDouble();
            // Nineteen characters hold the date and time without a fraction: 1998-07-14
            // 09:30:00.000 is read as 1998-07-14 09:30:00. A bare 1998-07-14 fails this pattern
            // and is tried as a date, with midnight as its time.
            const QDateTime completed = QDateTime::fromString(r[11].toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QDate date = completed.isValid() ? completed.date()
                                                   : QDate::fromString(r[11].toString(), QStringLiteral("yyyy-MM-dd"));
            // Both branches write six qint32; fewer would shift the text that follows. An absent
            // or unreadable date goes out as six times -1.
            if (date.isValid()) {
                const QTime time = completed.isValid() ? completed.time() : QTime(0, 0);
                out << qint32(date.year()) << qint32(date.month()) << qint32(date.day()) << qint32(time.hour())
                    << qint32(time.minute()) << qint32(time.second());
            } else {
                for (int i = 0; i < 6; ++i)
                    out << qint32(-1);
            }
            QStringList columns;
            // Twenty columns, WellName to BOAElevation. The joined line is written as a byte array
            // with its length in front, so the record needs no end mark.
            for (int i = 12; i < 32; ++i)
                columns << Column(r[i]);
            out << columns.join(QLatin1Char('\t')).toUtf8();
        }
    });
}

// Counts under the same conditions GetWellEfficiencyRecords reads by, so a client can page up to
// this number.
int DsService::GetNumberofWellEfficiencyRecords(_ns1__GetNumberofWellEfficiencyRecords* request,
                                                _ns1__GetNumberofWellEfficiencyRecordsResponse& response)
{
    QMX_ADMIT(request)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    return Counted(
        QStringLiteral("SELECT count(*) FROM \"%1\".WellEfficiency WHERE WellID = ?1 AND %2").arg(db, visible),
        {request->wellID}, &response.GetNumberofWellEfficiencyRecordsResult, QStringLiteral("efficiency tests"));
}

// One page of a well's tests as SOAP elements rather than a gzip payload. A well the user may not
// see gives no rows, because the visibility condition is part of the query.
int DsService::GetWellEfficiencyRecords(_ns1__GetWellEfficiencyRecords* request,
                                        _ns1__GetWellEfficiencyRecordsResponse& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    QList<QVariantList> rows;
    if (int rc =
            Read(QStringLiteral(
                     "SELECT WellID, WellEfficiencyID, TestDate, DischargePressure, StaticLevel, PumpingLevel, "
                     "FrictionLoss, PumpingRate, KWInput, MotorEfficiency, MotorHP, PumpEfficiency, TotalHead, "
                     "MotorLoad, OverallEfficiency, DataTrackingID, Comments, IsDubious FROM \"%1\".WellEfficiency "
                     "WHERE WellID = ?1 AND %2 ORDER BY WellEfficiencyID LIMIT ?2 OFFSET ?3")
                     .arg(db, visible),
                 {request->wellID, limit, request->startingRecord}, &rows, QStringLiteral("efficiency tests")))
        return rc;
    // ArrayOfRows gets the two gSOAP allocators, the member that holds the elements and a function
    // that fills one element from one row.
    response.GetWellEfficiencyRecordsResult = ArrayOfRows(
        soap_new_ns1__ArrayOfWellEfficiencyRecord, soap_new_ns1__WellEfficiencyRecord,
        &ns1__ArrayOfWellEfficiencyRecord::WellEfficiencyRecord, rows,
        [&](const QVariantList& r, ns1__WellEfficiencyRecord* e) {
            e->WellID = r[0].toInt();
            e->WellEfficiencyID = r[1].toInt();
            e->TestDate = Milliseconds(r[2]);
            // The pointers stand in the order of the query's columns 3 to 14: values[0] takes
            // r[3], DischargePressure, and values[11] takes r[14], OverallEfficiency. Changing one
            // order without the other puts values in the wrong fields. A null reads as 0.
            float* values[] = {&e->DischargePressure, &e->StaticLevel, &e->PumpingLevel,    &e->FrictionLoss,
                               &e->PumpingRate,       &e->KWInput,     &e->MotorEfficiency, &e->MotorHP,
                               &e->PumpEfficiency,    &e->TotalHead,   &e->MotorLoad,       &e->OverallEfficiency};
            for (int i = 0; i < 12; ++i)
                *values[i] = r[3 + i].toFloat();
            e->DataTrackingID = Text(r[15].toString());
            e->Comments = Text(r[16].toString());
            e->IsDubious = r[17].toInt();
        });
    return SOAP_OK;
}

// Uses the conditions of getWellPerforationFromIDs over the entire id list; the count is that of
// the intervals, not of the wells.
int DsService::GetNumberofWellPerforations(_ns1__GetNumberofWellPerforations* request,
                                           _ns1__GetNumberofWellPerforationsResponse& response)
{
    QMX_ADMIT(request)
    QMX_IDS(request->wellIDs, ids)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    return Counted(QStringLiteral("SELECT count(*) FROM \"%1\".WellPerforation WHERE WellID IN (%2) AND %3")
                       .arg(db, DsIdList::InList(ids), visible),
                   {}, &response.GetNumberofWellPerforationsResult, QStringLiteral("perforations"));
}

// Pages over intervals, not wells: a well's intervals can be split between two pages.
int DsService::getWellPerforationFromIDs(_ns1__getWellPerforationFromIDs* request,
                                         _ns1__getWellPerforationFromIDsResponse& response)
{
    QMX_ADMIT(request)
    QMX_IDS(request->wellIDs, ids)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_WELLS(request, "WellID", visible)
    QList<QVariantList> rows;
    // WellPerforationID settles the order of rows that share a well and interval number; without
    // it a row could appear on two pages or on none.
    if (int rc = Read(
            // A depth nobody recorded goes out as -999999, never as 0.
            QStringLiteral("SELECT WellID, IntervalNumber, COALESCE(DepthTop, -999999), COALESCE(DepthBottom, -999999), "
                           "OutsideDiameter, InsideDiameter, "
                           "CasingMaterial, Comments, GravelDepthTop, GravelDepthBottom, PerforationType "
                           "FROM \"%1\".WellPerforation WHERE WellID IN (%2) AND %3 ORDER BY WellID, IntervalNumber, "
                           "WellPerforationID LIMIT ?1 OFFSET ?2")
                .arg(db, DsIdList::InList(ids), visible),
            {limit, request->startingRecord}, &rows, QStringLiteral("perforations")))
        return rc;
    response.getWellPerforationFromIDsResult = ArrayOfRows(
        soap_new_ns1__ArrayOfWellPerforation, soap_new_ns1__WellPerforation,
        &ns1__ArrayOfWellPerforation::WellPerforation, rows, [&](const QVariantList& r, ns1__WellPerforation* e) {
            e->WellID = r[0].toInt();
            e->IntervalNumber = r[1].toInt();
            e->DepthTop = r[2].toDouble();
            e->DepthBottom = r[3].toDouble();
            // Diameters, and the gravel depths further down, have no such replacement: a null goes
            // out as 0.
            e->OutsideDiameter = r[4].toDouble();
            e->InsideDiameter = r[5].toDouble();
            e->CasingMaterial = Text(r[6].toString());
            e->Comments = Text(r[7].toString());
            e->GravelDepthTop = r[8].toDouble();
            e->GravelDepthBottom = r[9].toDouble();
            e->PerforationType = Text(r[10].toString());
        });
    return SOAP_OK;
}

// Reads the stations from the Climate database instead of the one the other methods here query,
// and packs a page of them as integers, doubles and one joined text per station.
int DsService::getWeatherStationsFromIDsGZip(_ns1__getWeatherStationsFromIDsGZip* request,
                                             _ns1__getWeatherStationsFromIDsGZipResponse& response)
{
    QMX_ADMIT(request)
    QMX_IDS(request->StationIDs, ids)
    QMX_WINDOW(request, limit)
    const QString climate = m_store->ResolveDatabase(QStringLiteral("Climate"));
    // An empty name means the database is not there; stopping here keeps a query from being built
    // on it.
    if (climate.isEmpty())
        return Fail(QStringLiteral("the climate database is not attached"));
    QList<QVariantList> rows;
    if (int rc = Read(
            QStringLiteral("SELECT StationID, NetworkID, ElevationUnitID, Active, StationTypeID, Latitude, Longitude, "
                           "Elevation, NetworkStationID, Name, WMOID, WBANID, NWSID, Country, State, County, Network, "
                           "ConnectDate, DisconnectDate, OperatingAgency FROM \"%1\".WeatherStation "
                           "WHERE StationID IN (%2) ORDER BY StationID LIMIT ?1 OFFSET ?2")
                .arg(climate, DsIdList::InList(ids)),
            {limit, request->startingRecord}, &rows, QStringLiteral("weather stations")))
        return rc;
    return Packed(&response.getWeatherStationsFromIDsGZipResult, QStringLiteral("weather stations"),
                  [&](QDataStream& out) {
                      for (const QVariantList& r : rows) {
                          for (int i = 0; i < 5; ++i)
                              out << qint32(r[i].toInt());
                          // Latitude comes first here, whereas GetWellsFromIDsGZip sends longitude
                          // before latitude.
                          for (int i = 5; i < 8; ++i)
                              out << r[i].toDouble();
                          QStringList columns;
                          // Twelve text columns, NetworkStationID to OperatingAgency. The connect
                          // and disconnect dates travel as text, not split into numbers as a
                          // well's completion date is.
                          for (int i = 8; i < 20; ++i)
                              columns << Column(r[i]);
                          out << columns.join(QLatin1Char('\t')).toUtf8();
                      }
                  });
}

// Returns a page of the listed stations as an element list; ids that do not exist or are not
// visible are left out.
int DsService::getStationsFromIDs(_ns1__getStationsFromIDs* request, _ns1__getStationsFromIDsResponse& response)
{
    QMX_ADMIT(request)
    QMX_IDS(request->StationIDs, ids)
    QMX_WINDOW(request, limit)
    QMX_VISIBLE_STATIONS(request, "SWStationID", visible)
    QList<QVariantList> rows;
    // The counting subqueries name SWStation.SWStationID in full because the linked table has a
    // column of the same name: unqualified, that column would be compared with itself and the
    // files of other stations counted too.
    if (int rc = Read(
            QStringLiteral("SELECT CoordinateSystemID, SWStationID, StationGroupID, StationTypeID, XCoord, YCoord, "
                           "Longitude, Latitude, XYMethodID, Name, "
                           // The photos and all files (photos among them) the viewers list.
                           "(SELECT count(*) FROM \"%1\".SWStationReferenceFile AS l JOIN \"%1\".ReferenceFile AS f "
                           "ON f.ReferenceFileID = l.ReferenceFileID WHERE l.SWStationID = SWStation.SWStationID AND "
                           "f.FileTypeID = 10), (SELECT count(*) FROM \"%1\".SWStationReferenceFile AS l WHERE "
                           "l.SWStationID = SWStation.SWStationID), CountyID "
                           "FROM \"%1\".SWStation WHERE SWStationID IN (%2) AND %3 ORDER BY SWStationID LIMIT ?1 "
                           "OFFSET ?2")
                .arg(db, DsIdList::InList(ids), visible),
            {limit, request->startingRecord}, &rows, QStringLiteral("stations")))
        return rc;
    response.getStationsFromIDsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfStation, soap_new_ns1__Station, &ns1__ArrayOfStation::Station, rows,
                    [&](const QVariantList& r, ns1__Station* e) {
                        e->CoordindateSystemID = r[0].toInt();
                        e->SWStationID = r[1].toInt();
                        e->StationGroupID = r[2].toInt();
                        e->StationTypeID = r[3].toInt();
                        e->XCoord = r[4].toDouble();
                        e->YCoord = r[5].toDouble();
                        e->longitude = r[6].toDouble();
                        e->latitude = r[7].toDouble();
                        e->XYMethodID = r[8].toDouble();
                        e->Name = Text(r[9].toString());
                        // Photos are counted among the documents as well: three photos and two
                        // other files give 3 here and 5 below.
                        e->NumberOfPhotos = r[10].toInt();
                        e->NumberOfDocuments = r[11].toInt();
                        e->CountyID = r[12].toInt();
                    });
    return SOAP_OK;
}
