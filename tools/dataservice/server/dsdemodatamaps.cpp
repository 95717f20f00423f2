/*
 * Adds the data maps' rows to an existing project database with one SQL script run as a single
 * transaction. It inserts samples for wells and stations chosen by remainders of their ids, then
 * selects those samples back, by matrix or by comment text, to attach results. The wells and
 * stations must therefore be there before Write runs, and each sample insert must stay ahead of
 * the results that read it. Values are computed from ids, not drawn at random, so equal input
 * gives equal rows.
 */
#include "dsdemodatamaps.h"

#include "dsdemoanalytes.h"

#include <sqlite3.h>

bool DsDemoDataMaps::Write(const QString& projectFile, QString* error)
{
    using namespace DsDemoAnalytes;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
    bool ok = sqlite3_open_v2(projectFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    // The ids also enter the arithmetic: a detected soil result is 2.0 + (WellID * analyte id) %
    // 97, so 2.0 to 98.0, and a soil-gas one 0.5 + (WellID * analyte id) % 61 / 4.0, so 0.5 to
    // 15.5. A changed analyte id changes the demo values too.
    const QByteArray arsenic = QByteArray::number(Arsenic), boron = QByteArray::number(Boron),
                     pce = QByteArray::number(Tetrachloroethylene), tce = QByteArray::number(Trichloroethylene),
                     nitrate = QByteArray::number(NitrateAsN);
    // The new site takes max(WellSiteID) + 1 and both wells then look up max(WellSiteID), so no
    // site may be inserted in between. Their samples and levels are picked with WellID >= this id,
    // so other wells must have lower ids or they would get these rows as well.
    const QByteArray first = QByteArray::number(FirstUnplacedWellID);
    // Well 35 shows the rules: 35 % 7 = 0 gives it a soil sample on September 1 + 35 % 28 = 8, and
    // 35 % 5 = 0 makes it a non-detect with null result, limit 4.0, qualifier 3 and method 1 + 35
    // % 2 = 2. The % 28 keeps days within 1 to 28. Stations test % 8 instead: station 16 is a
    // non-detect, station 10 gets 0.3 + 10 % 17 = 10.3. Comments such as 'split sample' are keys
    // for later inserts, so change both places together.
    const QByteArray statements =
        "BEGIN;"
        // Soil samples at every seventh well, soil gas at every eleventh,
        // in the default period; two methods, every fifth a non-detect.
        "INSERT INTO Sample (WellID, SampleDateTime, Comments, MatrixID) SELECT WellID, "
        "'2022-09-' || printf('%02d', 1 + WellID % 28) || ' 09:30:00', 'soil boring', 3 FROM Well "
        "WHERE WellID % 7 = 0 AND WellID <= 2000;"
        "INSERT INTO Sample (WellID, SampleDateTime, Comments, MatrixID) SELECT WellID, "
        "'2022-10-' || printf('%02d', 1 + WellID % 28) || ' 14:00:00', 'soil vapour probe', 4 FROM Well "
        "WHERE WellID % 11 = 0 AND WellID <= 2000;"
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, ConvertedResultValue, "
        "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, AnalysisTypeID) "
        "SELECT s.SampleID, a.id, CASE WHEN s.WellID % 5 = 0 THEN NULL ELSE 2.0 + (s.WellID * a.id) % 97 END, "
        "CASE WHEN s.WellID % 5 = 0 THEN 4.0 ELSE NULL END, CASE WHEN s.WellID % 5 = 0 THEN 1 ELSE 0 END, "
        "CASE WHEN s.WellID % 5 = 0 THEN NULL ELSE 2.0 + (s.WellID * a.id) % 97 END, "
        "CASE WHEN s.WellID % 5 = 0 THEN 4.0 ELSE NULL END, CASE WHEN s.WellID % 5 = 0 THEN 3 ELSE 0 END, "
        "1 + s.WellID % 2, 2 FROM Sample AS s JOIN (SELECT " + arsenic + " AS id UNION ALL SELECT " + boron
        + ") AS a WHERE s.MatrixID = 3;"
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, ConvertedResultValue, "
        "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, AnalysisTypeID) "
        "SELECT s.SampleID, a.id, CASE WHEN s.WellID % 5 = 0 THEN NULL ELSE 0.5 + (s.WellID * a.id) % 61 / 4.0 END, "
        "CASE WHEN s.WellID % 5 = 0 THEN 0.2 ELSE NULL END, CASE WHEN s.WellID % 5 = 0 THEN 1 ELSE 0 END, "
        "CASE WHEN s.WellID % 5 = 0 THEN NULL ELSE 0.5 + (s.WellID * a.id) % 61 / 4.0 END, "
        "CASE WHEN s.WellID % 5 = 0 THEN 0.2 ELSE NULL END, CASE WHEN s.WellID % 5 = 0 THEN 3 ELSE 0 END, "
        "1 + s.WellID % 2, 2 FROM Sample AS s JOIN (SELECT " + pce + " AS id UNION ALL SELECT " + tce
        + ") AS a WHERE s.MatrixID = 4;"
        // A second method's nitrate in the default period at every sixth
        // well (the water samples of the time series use method 1).
        "INSERT INTO Sample (WellID, SampleDateTime, Comments, MatrixID) SELECT WellID, '2022-10-18 11:00:00', "
        "'split sample', 1 FROM Well WHERE WellID % 6 = 0 AND WellID <= 2000;"
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, DetectionLimit, IsNonDetect, ConvertedResultValue, "
        "ConvertedDetectionLimit, ResultQualifierID, MeasurementMethodID, AnalysisTypeID) "
        "SELECT SampleID, " + nitrate + ", 1.0 + WellID % 23, 0.4, 0, 1.0 + WellID % 23, 0.4, 0, 2, 2 FROM Sample "
        "WHERE Comments = 'split sample';"
        // Surface-water samples of water (nitrate) and air (PCE) at every
        // second station, except the viewers' and charts' fixture stations
        // (60-65, 2511-2514), whose hand-made histories stay as written.
        "INSERT INTO SWSample (SWStationID, SampleDate, Comments, MatrixID) SELECT SWStationID, "
        "'2022-10-' || printf('%02d', 1 + SWStationID % 28) || ' 10:00:00', 'data map round', 1 FROM SWStation "
        "WHERE SWStationID % 2 = 0 AND SWStationID NOT BETWEEN 60 AND 65 AND SWStationID NOT BETWEEN 2511 AND 2514;"
        "INSERT INTO SWSample (SWStationID, SampleDate, Comments, MatrixID) SELECT SWStationID, "
        "'2022-11-' || printf('%02d', 1 + SWStationID % 28) || ' 10:00:00', 'air over the stream', 2 FROM SWStation "
        "WHERE SWStationID % 2 = 0 AND SWStationID NOT BETWEEN 60 AND 65 AND SWStationID NOT BETWEEN 2511 AND 2514;"
        "INSERT INTO SWSampleResult (SWSampleID, AnalyteID, ConvertedResultValue, ConvertedDetectionLimit, "
        "MeasurementMethodID, IsNonDetect) SELECT ID, CASE WHEN MatrixID = 1 THEN " + nitrate + " ELSE " + pce
        + " END, CASE WHEN SWStationID % 8 = 0 THEN NULL ELSE 0.3 + SWStationID % 17 END, "
        "CASE WHEN SWStationID % 8 = 0 THEN 0.5 ELSE NULL END, 1 + SWStationID % 2, "
        "CASE WHEN SWStationID % 8 = 0 THEN 1 ELSE 0 END FROM SWSample WHERE Comments IN ('data map round', "
        "'air over the stream');"
        // Two open wells whose site has no coordinates, with water samples
        // and levels in the period.
        "INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude, AccessModeID) "
        "SELECT max(WellSiteID) + 1, 1, NULL, NULL, 1 FROM WellSite;"
        "INSERT INTO Well (WellID, WellName, WellSiteID, AccessModeID, CoordinateSystemID, LengthUnitID) "
        "SELECT " + first + ", 'Unsurveyed well A', max(WellSiteID), 1, 1, 85 FROM WellSite;"
        "INSERT INTO Well (WellID, WellName, WellSiteID, AccessModeID, CoordinateSystemID, LengthUnitID) "
        "SELECT " + first + " + 1, 'Unsurveyed well B', max(WellSiteID), 1, 1, 85 FROM WellSite;"
        "INSERT INTO Sample (WellID, SampleDateTime, Comments, MatrixID) SELECT WellID, '2022-10-07 09:00:00', "
        "'unsurveyed', 1 FROM Well WHERE WellID >= " + first + ";"
        "INSERT INTO SampleResult (SampleID, AnalyteID, Result, IsNonDetect, ConvertedResultValue, "
        "MeasurementMethodID, AnalysisTypeID) SELECT SampleID, " + nitrate + ", 6.5, 0, 6.5, 1, 2 FROM Sample "
        "WHERE Comments = 'unsurveyed';"
        "INSERT INTO GroundwaterElevation (WellID, MeasurementDateTime, GWLElevation, Depth) SELECT WellID, "
        "'2022-10-07 09:00:00', 112.5, 41.0 FROM Well WHERE WellID >= " + first + ";"
        // The soil screening level a new user's preferences name.
        "INSERT INTO WQStandard (WQStandardID, Name, MatrixID) VALUES (12, 'Agricultural soil screening level', 3);"
        "INSERT INTO WQStandardValue (WQStandardID, AnalyteID, ThresholdValue, IsUpperLimit) VALUES (12, " + arsenic
        + ", 40.0, 1), (12, " + boron + ", 60.0, 1);"
        "COMMIT;";
    // sqlite3_exec stops at the first failing statement, so COMMIT is reached only if everything
    // before it worked.
    if (ok)
        ok = sqlite3_exec(db, statements.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    // After a failed open message is still null and the text comes from the connection, so this
    // has to precede the close.
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    // Closing rolls back a transaction left open by a failed statement, so no partial rows stay. A
    // failed open needs the close too, since it can still have allocated a handle.
    sqlite3_close(db);
    return ok;
}
