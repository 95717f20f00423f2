#include "tsqldemo.h"

#include "tsql/tsqlbridge.h"
#include "tsql/tsqlschema.h"

#include <QDir>

#include <sqlite3.h>

namespace {
const char* const kMainRows = R"(
INSERT INTO "database" VALUES (1, 'QuillmereDemo', 1), (2, 'QuillmereOld', 0);
)";

const char* const kProjectRows = R"(
INSERT INTO "User" VALUES (5, 'Ada', 'Lovelace', 'ada', 'secret', 3, 1, 1),
  (6, '', 'Nofirst', 'bob', 'pw''x', 3, 7, 1), (7, 'Carl', 'Locked', 'carl', 'pw', 3, 1, 0);
INSERT INTO UserInRole VALUES (5, 1), (5, 4), (6, 2);
INSERT INTO UserInDMRole VALUES (5, 99), (6, 3);
INSERT INTO Project VALUES (1, 'Alpha Basin', '', 1), (2, 'Beta Valley', '', 1), (3, 'Closed', '', 0);
INSERT INTO ProjectUser VALUES (1, 5), (2, 5), (3, 5), (2, 6);
INSERT INTO TableStatus VALUES ('HorizontalDatum', '2021-03-04 13:05:09'), ('Unit', '2020-12-31 00:00:00');
INSERT INTO QMXPreferences VALUES (5, 1, 2, 0, 3, 4, 5, 6, 2, 2, 2, 3, 3, 3, 4, 3, 12, 1, 50),
  (6, 0, 1, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 3, 12, NULL, 50);
INSERT INTO ReferenceFileType VALUES (1, 'Symbols', 'D:/Quillmere/Symbols/'), (2, 'Photos', 'D:/Quillmere/Photos/');
INSERT INTO ReferenceFile (ReferenceFileID, FileName, StoredFileName, FileTypeID) VALUES (10, 'well.png', 'well_10.png', 1), (11, 'pump.png', 'pump_11.png', 1),
  (12, 'site.jpg', 'site_12.jpg', 2);
INSERT INTO WellReferenceFile VALUES (7, 10), (7, 11), (7, 12);
INSERT INTO ProjectReferenceFile VALUES (1, 12);
INSERT INTO AccessMode VALUES (2, 'Private', 11), (1, 'Public', 10);
INSERT INTO HorizontalDatum VALUES (1, 'NAD83'), (2, 'NAD27'), (3, 'WGS84');
INSERT INTO VerticalDatum VALUES (1, 'NAVD88'), (2, 'NGVD29');
INSERT INTO Organization VALUES (1, 'Water District'), (2, 'County Agency'), (3, 'Quillmere');
INSERT INTO WellProductionMethod VALUES (1, 'Meter'), (2, 'Estimate');
INSERT INTO WellAliasSource VALUES (3, 'State'), (6, 'AGCY'), (12, 'XREF');
INSERT INTO ProjectWellAliasSource VALUES (1, 6), (1, 3), (2, 12);
INSERT INTO SWStationAliasSource VALUES (1, 'USGS'), (2, 'Local');
INSERT INTO AnalysisType VALUES (1, 'Lab'), (2, 'Field');
INSERT INTO GroundwaterBasin VALUES (1, 'Upper'), (2, 'Lower');
INSERT INTO WellSite (WellSiteID, OwnerOrganizationID, Longitude, Latitude, AccessModeID, DataTrackingID, ManagementZoneID)
  VALUES (100, 1, -118.25, 34.05, 1, NULL, NULL), (101, 2, -118.5, 34.125, 2, 1, NULL), (102, 1, -119.0, 35.0, 3, NULL, 1);
INSERT INTO DataTracking VALUES (1, 1, 5, 0, 0), (2, 1, 6, 6, 6);
INSERT INTO WellAccessControl VALUES (5, 1);
INSERT INTO WellAccessControlPro VALUES (6, 1002);
INSERT INTO Well (WellID, WellName, WellSiteID, LastUpdateGWL, LastUpdateGWQ) VALUES (1000, 'MW-1', 100, '2021-05-06 07:08:09', NULL), (1001, 'MW-2', 101, NULL, NULL),
  (1002, 'PW-3', 102, '2020-01-01 12:00:00', NULL);
UPDATE Well SET WellDepth = 120 WHERE WellID = 1000;
INSERT INTO WellStatus VALUES (1, 'Active', 10), (2, 'Destroyed', 11), (3, 'No symbol', 99);
INSERT INTO WellActivity VALUES (1, 'Monitoring'), (2, 'Production');
INSERT INTO WellSiteUse VALUES (1, 'Irrigation', 10);
INSERT INTO WellSiteType VALUES (1, 'Monitoring well', 11);
INSERT INTO Frequency VALUES (1, 'Monthly', 10), (2, 'Annual', 10);
INSERT INTO State VALUES (1, 'California', 'CA'), (2, 'Nevada', 'NV');
INSERT INTO County VALUES (1, 'Los Angeles', 1), (2, 'Clark', 2), (3, 'Alameda', 1);
INSERT INTO ResultQualifier VALUES (1, '<', 'Less than'), (2, 'J', 'Estimated');
INSERT INTO Unit VALUES (1, 'milligrams per liter', 'mg/L', 5), (2, 'micrograms per liter', 'ug/L', 9),
  (3, 'feet per second', 'ft/s', 10), (4, 'acre-feet', 'AF', 6), (5, 'cubic feet per second', 'cfs', 4),
  (85, 'feet', 'ft', 1), (86, 'meters', 'm', 1), (87, 'kilometers', 'km', 1);
INSERT INTO UnitConversion VALUES (85, 86, 0.3048), (86, 85, 3.28083989501312);
INSERT INTO WQStandard VALUES (3, 'MCL', 1), (4, 'Secondary MCL', 1), (12, 'ESL', 3);
INSERT INTO WQStandardValue VALUES (3, 7, 10.0, 1), (3, 7, 5.0, 0), (4, 8, 250, 1), (4, 8, 300, 1);
INSERT INTO Analyte VALUES (7, 'Nitrate', 1, NULL, NULL, 0), (8, 'Chloride', 1, 2, NULL, 0), (9, 'Arsenic', 2, NULL, 2, 0);
INSERT INTO AnalyteGroup VALUES (1, 'Metals', 'G-1', ''), (2, 'Ions', 'G-2', ''), (3, 'Nutrients', 'G-3', NULL);
INSERT INTO AnalyteInGroup VALUES (2, 8), (2, 7), (1, 9);
INSERT INTO WellAlias VALUES (1000, 6, 'A-1'), (1001, 6, 'A-2'), (1000, 12, 'X-1');
INSERT INTO WellSiteLithology (WellSiteLithologyID, WellSiteID, LithologyID, DepthFrom, DepthTo)
  VALUES (1, 100, 2, 0, 12.5), (2, 100, 1, 12.5, NULL), (3, 101, 3, 0, 8);
INSERT INTO Lithology VALUES (1, 'GW-GM', 'Well-graded gravel with silt'), (2, 'SP', 'Poorly graded sand'),
  (3, 'UNKNOWN', 'Unknown material');
INSERT INTO WellReferencePoint VALUES (1000, 1000, 101.5, 1), (1001, 1001, 55, 1), (11001, 1001, 54, 0),
  (1002, 1002, NULL, 1);
INSERT INTO WellCasing VALUES (1, 1000, 0, 40, 0), (2, 1000, 40, 60.5, 1), (3, 1000, 70, 80, 1), (4, 1001, 5, 15, 1);
INSERT INTO GeophysicalData VALUES (1, 100, 1, 4, 20.5), (2, 100, 1, 2, 18), (3, 100, 2, 2, 70), (4, 101, 1, 2, NULL);
INSERT INTO StationType VALUES (1, 'Stream', 10);
INSERT INTO StationGroup VALUES (1, 'North', 11);
INSERT INTO FlowMeasurementType VALUES (2, 'Estimate'), (1, 'Gage');
INSERT INTO XYMethod VALUES (1, 'GPS');
INSERT INTO MeasurementMethod VALUES (1, 'Tape'), (2, 'Sounder');
INSERT INTO ManagementZone VALUES (1, 'Zone A');
INSERT INTO GeophysicalLogType VALUES (1, 'Resistivity', 'ohm-m'), (2, 'Gamma', 'API');
INSERT INTO DataType VALUES (1, 'Precipitation'), (2, 'Temperature');
INSERT INTO GridType VALUES (1, 'Rain 2020', 'Annual rain', 100.5, 200.25, 30, -9999, 10, 20, 5, 1.0, 1, 1, 0, 1, 0,
  120, '100,200', '50', NULL),
  (2, 'Air temperature', '', 0, 0, 1000, -9999, 5, 5, 6, 0.5, 2, 0, 1, 2, 0.25, 90, NULL, NULL, NULL);
INSERT INTO Grid VALUES (1, 2019, 11, NULL, 1), (1, 2020, 2, NULL, 2), (1, 2020, 12, NULL, 3), (2, 2018, 7, 4, 1);
INSERT INTO CoordinateSystem (CoordinateSystemID, ProjectionID, DatumID) VALUES (1, 3, 3), (2, 1, 1);
INSERT INTO ProjectGridType VALUES (1, 1), (1, 2);
INSERT INTO TimePeriod VALUES (1, 'Spring 2020', '2020-03-01 00:00:00', '2020-05-31 00:00:00');
INSERT INTO ProjectTimePeriod VALUES (1, 1, 1);
INSERT INTO SWStation (SWStationID, Name, Longitude, Latitude, LastUpdateFlow, LastUpdateSWQ)
  VALUES (50, 'Creek at Bridge', -118.1, 34.2, '2019-11-02 15:30:00', '2020-01-01 00:00:00');
INSERT INTO Flow (FlowID, SWStationID, FlowTypeID, MeasurementDateTime, FlowValue, Comments)
  VALUES (5, 50, 1, '2020-02-03 04:05:06', 12.5, 'gage read');
INSERT INTO Report VALUES (1, 'Summary', 'R-1'), (2, 'Levels', 'R-2');
INSERT INTO ProjectReport VALUES (1, 1), (1, 2), (1, 99);
INSERT INTO OpenStreetMap (OpenStreetMapID, Name, LastUpdate, UID) VALUES (1, 'Streets', '2020-01-01 00:00:00', '5A0F3C21-0000-4000-8000-000000000001'), (2, 'Topo', '2021-07-09 14:30:00', '5A0F3C21-0000-4000-8000-000000000002');
INSERT INTO ProjectOSM (ProjectID, OpenStreetMapID) VALUES (1, 1), (1, 2), (2, 1);
INSERT INTO Sample (SampleID, WellID, SampleDateTime) VALUES (1, 1000, '2020-01-05 10:00:00'),
  (2, 1001, '2020-02-05 10:00:00'), (3, 1002, '2020-02-06 10:00:00');
INSERT INTO SampleResult (SampleResultID, SampleID, AnalyteID, Result) VALUES (1, 1, 7, 3.5), (2, 1, 9, 1.5),
  (3, 2, 7, 4.0), (4, 2, 8, 20), (5, 3, 8, 22);
INSERT INTO SWSample (ID, SWStationID, SampleDate) VALUES (1, 50, '2020-03-01 09:00:00'),
  (2, 51, '2020-03-02 09:00:00');
INSERT INTO SWSampleResult (ID, SWSampleID, AnalyteID, ConvertedResultValue)
  VALUES (1, 1, 8, 12), (2, 1, 7, 1.5), (3, 2, 9, 0.5);
)";

const char* const kGeotrackerRows = R"(
INSERT INTO EnviroStorLookup VALUES ('Sites', 'CONFIRMED_COC', '1', 'Benzene'), ('Sites', 'CONFIRMED_COC', '2', 'Lead'),
  ('Sites', 'POTENTIAL_COC', '3', 'Arsenic'), ('Sites', 'POTENTIAL_MEDIA_AFFECTED', 'S', 'Soil'),
  ('Wells', 'CONFIRMED_COC', '9', 'Other');
INSERT INTO site (SiteID, longitude, latitude) VALUES (1, -121.5, 38.5), (2, -121.12345678901234, 38.25),
  (3, -121.12345678901233, 38.25), (4, -120.0, 38.5);
INSERT INTO GeoTrackerSampleResult (WellID, Analyte, Qualifier, Unit, AnalysisMethodCode, ParValue, SampleDateTime,
  DataTrackingID) VALUES (20, 'BENZENE', '=', 'UG/L', '8260B', 4.5, '2001-04-20 11:00:00', 1),
  (20, 'BENZENE', 'ND', 'MG/L', '8260B', 0.5, '2003-04-20 11:00:00', 2),
  (40, 'BENZENE', '=', 'UG/L', '8260B', 7, '2001-04-20 11:00:00', 3),
  (40, 'TOLUENE', '=', 'UG/L', '8260B', 2, '2001-04-20 11:00:00', 4),
  (60, '1,1''-BIPHENYL', '=', 'NG/L', '8270C', 12, '2001-04-20 11:00:00', 5),
  (60, '1,1''-BIPHENYL', '=', 'UG/L', '8270C', 0.012, '2002-04-20 11:00:00', 6),
  (80, 'MTBE', '=', 'UG/L', '8260B', 3, '2001-04-20 11:00:00', 7);
)";

bool Fill(const QString& path, const char* rows, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, rows, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}
} // namespace

bool tsqldemo::Build(TsqlBridge& bridge, const QString& folder, QString* error)
{
    struct Db
    {
        const char* name;
        const char* kind;
        const char* rows;
    };
    const Db dbs[] = {{"Quillmere", "main", kMainRows},
                      {"QuillmereDemo", "project", kProjectRows},
                      {"geotracker3", "geotracker", kGeotrackerRows}};
    for (const Db& db : dbs) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(db.name) + QStringLiteral(".sqlite"));
        if (!TsqlSchema::CreateFile(path, QString::fromLatin1(db.kind), error) || !Fill(path, db.rows, error)
            || !bridge.AttachDatabase(QString::fromLatin1(db.name), path, error))
            return false;
    }
    return true;
}
