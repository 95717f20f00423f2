/*
 * Fills the surface-water tables of a demo project with a long run of numbered stations and gives
 * a few of them flows, a sample and results. One loop inserts the station row first, then the rows
 * that refer to it. County, group, type and access rights follow from the station's number by
 * modulo, so they stay the same whatever the seed; coordinates and measured values are drawn. The
 * first failing step ends the loop and makes the result false.
 */
#include "dsdemoswstations.h"

#include "dsdemoanalytes.h"
#include "dsdemosql.h"

#include <QDateTime>

using DsDemoSql::Statement;
using DsDemoSql::Stamp;

bool DsDemoSWStations::Write(const QString& projectFile, unsigned seed, QString* error)
{
    return DsDemoSql::Fill(projectFile, error, [seed](sqlite3* db) {
        DsDemoSql::Rng rng(seed, 0x5757u);
        // Both access modes come from the id and agree only when it divides by 3: station 42 gets
        // 1 and 1, 43 gets 2 and 3, 44 gets 3 and 2.
        Statement station(db, "INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, LastUpdateFlow, "
                              "LastUpdateSWQ, CoordinateSystemID, StationGroupID, StationTypeID, XYMethodID, CountyID, "
                              "AccessModeID, SWQAccessModeID, OwnerOrganizationId, DataTrackingID) VALUES (?1, ?2, ?3, "
                              "?4, '2024-05-01 08:00:00', '2024-05-01 08:00:00', 1, ?5, ?6, 1, ?7, 1 + ?1 % 3, "
                              "1 + (?1 * 2) % 3, 1 + ?1 % 2, CASE WHEN ?1 % 5 = 0 THEN NULL ELSE ?1 % 5 END)");
        Statement flow(db, "INSERT INTO Flow (SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments, "
                           "MeasurementTypeID, IsDubious, MeasuredFlowValue, MeasurementUnitID) "
                           "VALUES (?1, 1, ?2, ?3, '', 1, 0, ?3, 16)");
        Statement sample(db, "INSERT INTO SWSample (ID, SWStationID, SampleDate, DataTrackingID) VALUES (?1, ?2, ?3, 1)");
        Statement result(db, "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, "
                             "ConvertedDetectionLimit, IsDubious, SourceOrganizationID) VALUES (?1, ?2, ?3, 0.1, 0, 1)");
        static const char* const streams[] = {"Dry Creek", "Bear Creek", "Salt Slough", "Deer Creek",
                                              "Truckee River", "Steamboat Ditch", "Elder Creek", "Sand Creek"};
        static const int counties[] = {1, 2, 3, 9}; // Yolo, Colusa, Sacramento (CA); Washoe (NV)
        bool ok = station.Valid() && flow.Valid() && sample.Valid() && result.Valid();
        for (int s = FirstID; ok && s <= LastID; ++s) {
            const int county = counties[s % 4];
            // Washoe's stations lie east of the Sierra.
            const double longitude = county == 9 ? -119.9 + rng.Unit() * 0.3 : -122.2 + rng.Unit() * 0.9;
            const double latitude = county == 9 ? 39.4 + rng.Unit() * 0.3 : 38.3 + rng.Unit() * 1.0;
            station.Int(1, s);
            if (s == FirstID)
                station.Null(2);
            else if (s == FirstID + 2)
                station.Text(2, "Dry Creek ~~ Spillway");
            else
                station.Text(2, QByteArray(streams[s % 8]) + " " + QByteArray::number(s));
            // Longitude and latitude were drawn above even for this station, so leaving them null
            // does not shift the random numbers of the stations after it.
            if (s == FirstID + 1)
                station.Null(3).Null(4);
            else
                station.Real(3, longitude).Real(4, latitude);
            ok = station.Int(5, 1 + s % 3).Int(6, 1 + (s / 3) % 3).Int(7, county).Step();
            if (!ok || s % DataEvery != 0)
                continue;
            // Station 50 gives 1, which is odd, so its data lie in 2019; station 100 gives 2 and
            // falls in October 2022. Multiples of 100 also divide by 4, so the in-period stations
            // are in county 1 and the others in county 3.
            const bool inPeriod = (s / DataEvery) % 2 == 0;
            const QDateTime when = inPeriod ? QDateTime(QDate(2022, 10, 12), QTime(14, 30))
                                            : QDateTime(QDate(2019, 3, 5), QTime(9, 0));
            for (int d = 0; ok && d < 5; ++d)
                ok = flow.Int(1, s).Text(2, Stamp(when.addDays(d))).Real(3, 20 + rng.Below(400)).Step();
            // The id follows from the station, 1000100 for station 100, so the results below can
            // name their sample without reading an id back.
            const int sampleId = 1000000 + s;
            ok = ok && sample.Int(1, sampleId).Int(2, s).Text(3, Stamp(when)).Step();
            for (int analyte = 1; ok && analyte <= 3; ++analyte)
                ok = result.Int(1, sampleId).Int(2, DsDemoAnalytes::Sampled[analyte - 1]).Real(3, 1 + rng.Below(100) / 10.0).Step();
        }
        return ok;
    });
}
