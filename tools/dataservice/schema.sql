-- The local data service's databases, one SQLite file each, attached under
-- the database's name. "-- database: <kind>" starts the tables of one kind:
--   main     the service's own database ("Quillmere"): the list of databases
--   project  a project database (one per organisation, e.g. "QuillmereDemo")
--   geotracker  the GeoTracker/EnviroStor lookups ("geotracker3")
--   climate  the weather stations' daily values ("Climate")
-- Conventions: date-time columns hold "yyyy-MM-dd HH:mm:ss" (optionally with
-- ".zzz"), date columns "yyyy-MM-dd"; text columns compare without regard to
-- letter case, as the server's default collation does, except passwords.

-- database: main
CREATE TABLE IF NOT EXISTS "database" (
  DatabaseID INTEGER PRIMARY KEY,
  Name VARCHAR(128) COLLATE NOCASE NOT NULL,
  IsActive BIT NOT NULL DEFAULT 1
);

-- database: project
CREATE TABLE IF NOT EXISTS "User" (
  UserID INTEGER PRIMARY KEY,
  FirstName VARCHAR(50) COLLATE NOCASE,
  LastName VARCHAR(50) COLLATE NOCASE,
  UserName VARCHAR(50) COLLATE NOCASE NOT NULL,
  Password VARCHAR(128),
  OrganizationID INT,
  UnitSystemID INT DEFAULT 1,
  IsAuthorized BIT NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS UserInRole (UserID INT NOT NULL, UserRoleID INT NOT NULL);
CREATE TABLE IF NOT EXISTS UserInDMRole (UserID INT NOT NULL, DMUserRoleID INT NOT NULL);
CREATE TABLE IF NOT EXISTS Project (
  ProjectID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  Description VARCHAR(500) COLLATE NOCASE,
  IsActive BIT NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS ProjectUser (ProjectID INT NOT NULL, UserID INT NOT NULL);
CREATE TABLE IF NOT EXISTS TableStatus (
  TableName VARCHAR(100) COLLATE NOCASE PRIMARY KEY,
  LastUpdate DATETIME
);
CREATE TABLE IF NOT EXISTS QMXPreferences (
  UserID INTEGER PRIMARY KEY,
  GWLSymbolID INT, GWQSymbolID INT, TimeSeriesSymbolID INT, WESymbolID INT, SFSymbolID INT, EFSymbolID INT,
  SWQSymbolID INT, GWLSymbolSizeID INT, GWQSymbolSizeID INT, TimeSeriesSymbolSizeID INT, WESymbolSizeID INT,
  SFSymbolSizeID INT, EFSymbolSizeID INT, SWQSymbolSizeID INT, WQStandardID INT, SoilStandardID INT,
  NonDetectOption INT, MapCacheLimit INT
);
CREATE TABLE IF NOT EXISTS ReferenceFileType (
  FileTypeID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  Path VARCHAR(260) COLLATE NOCASE
);
-- A reference file: FileName is the name it was uploaded under, CreateDate
-- "yyyy-MM-dd hh:mm:ss" (so that date bounds compare as text). What it
-- belongs to lies in the three link tables; a file of no link (a symbol
-- picture) is open to all.
CREATE TABLE IF NOT EXISTS ReferenceFile (
  ReferenceFileID INTEGER PRIMARY KEY,
  FileName VARCHAR(260) COLLATE NOCASE,
  StoredFileName VARCHAR(260) COLLATE NOCASE,
  FileTypeID INT,
  FileProviderID INT,
  Description VARCHAR(500) COLLATE NOCASE,
  CreateDate VARCHAR(19),
  FileSize BIGINT
);
CREATE TABLE IF NOT EXISTS ProjectReferenceFile (ProjectID INT NOT NULL, ReferenceFileID INT NOT NULL);
CREATE INDEX IF NOT EXISTS ProjectReferenceFileProject ON ProjectReferenceFile (ProjectID, ReferenceFileID);
CREATE INDEX IF NOT EXISTS ProjectReferenceFileFile ON ProjectReferenceFile (ReferenceFileID);
CREATE TABLE IF NOT EXISTS WellReferenceFile (WellID INT NOT NULL, ReferenceFileID INT NOT NULL);
CREATE INDEX IF NOT EXISTS WellReferenceFileWell ON WellReferenceFile (WellID, ReferenceFileID);
CREATE INDEX IF NOT EXISTS WellReferenceFileFile ON WellReferenceFile (ReferenceFileID);
CREATE TABLE IF NOT EXISTS SWStationReferenceFile (SWStationID INT NOT NULL, ReferenceFileID INT NOT NULL);
CREATE INDEX IF NOT EXISTS SWStationReferenceFileStation ON SWStationReferenceFile (SWStationID, ReferenceFileID);
CREATE INDEX IF NOT EXISTS SWStationReferenceFileFile ON SWStationReferenceFile (ReferenceFileID);
CREATE TABLE IF NOT EXISTS AccessMode (AccessModeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS HorizontalDatum (DatumID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS VerticalDatum (DatumID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS Organization (OrganizationID INTEGER PRIMARY KEY, Name VARCHAR(200) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS WellProductionMethod (WellProductionMethodID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS WellAliasSource (WellAliasSourceID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS ProjectWellAliasSource (ProjectID INT NOT NULL, WellAliasSourceID INT NOT NULL);
CREATE TABLE IF NOT EXISTS SWStationAliasSource (SWStationAliasSourceID INTEGER PRIMARY KEY, SourceName VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS AnalysisType (AnalysisTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS GroundwaterBasin (GroundwaterBasinID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS WellStatus (WellStatusID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS WellActivity (WellActivityID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS WellSiteUse (WellSiteUseID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS WellSiteType (WellSiteTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS Frequency (FrequencyID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS State (StateID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, Abbreviation VARCHAR(10) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS County (CountyID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, StateID INT);
CREATE TABLE IF NOT EXISTS ResultQualifier (
  ResultQualifierID INTEGER PRIMARY KEY,
  Qualifier VARCHAR(20) COLLATE NOCASE,
  Name VARCHAR(200) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS Unit (
  UnitID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  Abbreviation VARCHAR(20) COLLATE NOCASE,
  UnitTypeID INT
);
CREATE TABLE IF NOT EXISTS UnitConversion (FromUnitID INT NOT NULL, ToUnitID INT NOT NULL, ConversionFactor FLOAT);
CREATE TABLE IF NOT EXISTS WQStandard (WQStandardID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, MatrixID INT);
CREATE TABLE IF NOT EXISTS WQStandardValue (
  WQStandardID INT NOT NULL,
  AnalyteID INT NOT NULL,
  ThresholdValue FLOAT,
  IsUpperLimit BIT NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS Analyte (
  AnalyteID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  UnitID INT,
  UnitIDSoil INT,
  UnitIDAir INT,
  -- 1: charts draw the analyte's larger values lower (depths).
  ReverseYAxis BIT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS AnalyteGroup (
  AnalyteGroupID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  GUID VARCHAR(36) COLLATE NOCASE,
  Comments VARCHAR(500) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS WellSite (
  WellSiteID INTEGER PRIMARY KEY,
  OwnerOrganizationID INT,
  Longitude FLOAT,
  Latitude FLOAT,
  -- Who may see the site's wells: 1 everyone, 2 and 3 restricted by the
  -- user's rights, tracked data, granted wells and zones, organisation.
  AccessModeID INT,
  DataTrackingID INT,
  ManagementZoneID INT,
  -- What the well import dialog filters sites by.
  CountyID INT, GroundwaterBasinID INT, WellSiteUseID INT,
  -- The site's geology as its wells' records carry it: bedrock reached
  -- (0 no, 1 unknown, 2 yes) and the bottom of the aquifer in the length
  -- unit of the site's wells; NULL travels as an empty column.
  BedrockEncountered INT, BOAElevation FLOAT
);
-- Who added, manages and processed a batch of data.
CREATE TABLE IF NOT EXISTS DataTracking (
  DataTrackingID INTEGER PRIMARY KEY,
  DataTypeID INT,
  AddedBy INT, DataManager INT, DataProcessor INT
);
CREATE TABLE IF NOT EXISTS ProjectDataTracking (ProjectID INT NOT NULL, DataTrackingID INT NOT NULL);
-- Wells granted to a user one by one, and management zones granted to a user.
CREATE TABLE IF NOT EXISTS WellAccessControlPro (UserID INT NOT NULL, WellID INT NOT NULL);
CREATE TABLE IF NOT EXISTS WellAccessControl (UserID INT NOT NULL, ManagementZoneID INT NOT NULL);
CREATE TABLE IF NOT EXISTS Well (
  WellID INTEGER PRIMARY KEY,
  WellName VARCHAR(100) COLLATE NOCASE,
  WellSiteID INT,
  LastUpdateGWL DATETIME,
  LastUpdateGWQ DATETIME,
  LastUpdateGWP DATETIME,
  -- What the well records by id carry (with the site's bedrock and base of
  -- aquifer).
  Owner VARCHAR(100) COLLATE NOCASE,
  AccessModeID INT, CoordinateSystemID INT, XCoord FLOAT, YCoord FLOAT,
  CountyID INT, WellStatusID INT, FrequencyID INT, ManagementZoneID INT,
  WellSiteUseID INT, WellSiteTypeID INT, XYMethodID INT,
  LengthUnitID INT NOT NULL DEFAULT 85, SecondUnitID INT NOT NULL DEFAULT 93, VolumeUnitID INT NOT NULL DEFAULT 103,
  WellDepth FLOAT, MinPerforatedDepth FLOAT, MaxPerforatedDepth FLOAT,
  RPElevation FLOAT, GSElevation FLOAT, MetricLevel FLOAT, ThresholdLevel FLOAT,
  CompletionDate DATETIME, AuxInt1 INT NOT NULL DEFAULT 0, AuxInt2 INT NOT NULL DEFAULT 0,
  -- Who may see the well's water-quality samples (as WellSite.AccessModeID).
  GWQAccessModeID INT
);
-- Pump efficiency tests and perforation intervals of wells.
CREATE TABLE IF NOT EXISTS WellEfficiency (
  WellEfficiencyID INTEGER PRIMARY KEY,
  WellID INT NOT NULL,
  TestDate DATETIME,
  DischargePressure FLOAT, StaticLevel FLOAT, PumpingLevel FLOAT, FrictionLoss FLOAT, PumpingRate FLOAT,
  KWInput FLOAT, MotorEfficiency FLOAT, MotorHP FLOAT, PumpEfficiency FLOAT, TotalHead FLOAT, MotorLoad FLOAT,
  OverallEfficiency FLOAT,
  DataTrackingID VARCHAR(50) COLLATE NOCASE, Comments VARCHAR(500) COLLATE NOCASE,
  IsDubious INT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS WellEfficiencyWell ON WellEfficiency (WellID, WellEfficiencyID);
CREATE TABLE IF NOT EXISTS WellPerforation (
  WellPerforationID INTEGER PRIMARY KEY,
  WellID INT NOT NULL,
  IntervalNumber INT NOT NULL,
  DepthTop FLOAT, DepthBottom FLOAT, OutsideDiameter FLOAT, InsideDiameter FLOAT,
  CasingMaterial VARCHAR(50) COLLATE NOCASE, Comments VARCHAR(500) COLLATE NOCASE,
  GravelDepthTop FLOAT, GravelDepthBottom FLOAT,
  PerforationType VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS WellPerforationWell ON WellPerforation (WellID, IntervalNumber);
-- Time series of wells, read by the record operations in recorded order.
CREATE TABLE IF NOT EXISTS GroundwaterElevation (
  GroundwaterElevationID INTEGER PRIMARY KEY,
  WellID INT NOT NULL,
  MeasurementDateTime DATETIME NOT NULL,
  GWLElevation FLOAT, Depth FLOAT,
  WellActivityID INT NOT NULL DEFAULT 1, IsDubious INT NOT NULL DEFAULT 0, IsEDD INT NOT NULL DEFAULT 0,
  AuxCode INT NOT NULL DEFAULT 0, Comments VARCHAR(200), DataTrackingID VARCHAR(50),
  VerticalDatumID INT NOT NULL DEFAULT 2, AuxValue FLOAT NOT NULL DEFAULT 0, AuxTag INT NOT NULL DEFAULT 0,
  -- The names the server's filter queries use for the reference point and
  -- the measurement time.
  WellRefPointID INT GENERATED ALWAYS AS (WellID) VIRTUAL,
  MeasurementDate DATETIME GENERATED ALWAYS AS (MeasurementDateTime) VIRTUAL
);
CREATE INDEX IF NOT EXISTS GroundwaterElevationWell ON GroundwaterElevation (WellID, GroundwaterElevationID);
-- Each well has one reference point here, numbered as the well; the server's
-- queries join levels to wells through it.
CREATE TABLE IF NOT EXISTS WellReferencePoint (
  WellRefPointID INTEGER PRIMARY KEY, WellID INT NOT NULL,
  -- The ground surface the point was surveyed at; only the current point counts.
  GSElevation FLOAT, IsCurrent INT NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS WellReferencePointWell ON WellReferencePoint (WellID);
CREATE TABLE IF NOT EXISTS WellProduction (
  WellProductionID INTEGER PRIMARY KEY,
  WellID INT NOT NULL,
  StartDateTime DATETIME, EndDateTime DATETIME, Volume FLOAT,
  WellProductionMethodID INT, IsDubious INT NOT NULL DEFAULT 0, AuxCode INT NOT NULL DEFAULT 0,
  Comments VARCHAR(200), DataProviderID INT
);
CREATE INDEX IF NOT EXISTS WellProductionWell ON WellProduction (WellID, WellProductionID);
CREATE TABLE IF NOT EXISTS GWLByTimePeriod (
  TimePeriodID INT NOT NULL, WellID INT NOT NULL,
  GWLElevation FLOAT, GWLDateTime DATETIME,
  PRIMARY KEY (TimePeriodID, WellID)
);
CREATE TABLE IF NOT EXISTS WellAlias (WellID INT NOT NULL, WellAliasSourceID INT NOT NULL, Alias VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS WellSiteLithology (
  WellSiteLithologyID INTEGER PRIMARY KEY, WellSiteID INT NOT NULL,
  -- A logged interval: its material (Lithology) and depths below the ground
  -- surface in the length unit of the site's well.
  LithologyID INT, DepthFrom FLOAT, DepthTo FLOAT
);
CREATE INDEX IF NOT EXISTS WellSiteLithologySite ON WellSiteLithology (WellSiteID);
-- Geophysical log readings of well sites.
CREATE TABLE IF NOT EXISTS GeophysicalData (
  GeophysicalDataID INTEGER PRIMARY KEY, WellSiteID INT NOT NULL, GeophysicalLogTypeID INT, Depth FLOAT, Value FLOAT
);
CREATE INDEX IF NOT EXISTS GeophysicalDataSite ON GeophysicalData (WellSiteID);
CREATE TABLE IF NOT EXISTS StationType (StationTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS StationGroup (StationGroupID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, ReferenceFileID INT);
CREATE TABLE IF NOT EXISTS FlowMeasurementType (FlowMeasurementTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS XYMethod (XYMethodID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS MeasurementMethod (MeasurementMethodID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS ManagementZone (ManagementZoneID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS GeophysicalLogType (
  GeophysicalLogTypeID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  Unit VARCHAR(20) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS DataType (DataTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS GridType (
  GridTypeID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  Description VARCHAR(500) COLLATE NOCASE,
  xllcorner FLOAT, yllcorner FLOAT, cellsize FLOAT, nodata FLOAT,
  ncols INT, nrows INT, UnitID INT, UnitMultiplier FLOAT, CoordinateSystemID INT,
  AvailableData INT, AggregateSum INT, DataTypeID INT,
  shift FLOAT NOT NULL DEFAULT 0,
  -- Rectilinear grids: the bearing of the bottom edge, the column widths and
  -- row heights in metres (comma-separated; one value repeats), and eight
  -- numbers (latitude, longitude of the four corners) when they are fixed.
  azimuth FLOAT NOT NULL DEFAULT 90, dx TEXT, dy TEXT, validvalue TEXT
);
CREATE TABLE IF NOT EXISTS ProjectGridType (ProjectID INT NOT NULL, GridTypeID INT NOT NULL);
CREATE TABLE IF NOT EXISTS TimePeriod (
  TimePeriodID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  StartDate DATETIME,
  EndDate DATETIME
);
CREATE TABLE IF NOT EXISTS ProjectTimePeriod (ProjectID INT NOT NULL, TimePeriodID INT NOT NULL, IsDefault BIT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS CoordinateSystem (
  CoordinateSystemID INTEGER PRIMARY KEY,
  ProjectionID INT, DatumID INT, ZoneNumber INT,
  FalseEasting FLOAT, FalseNorthing FLOAT,
  Description VARCHAR(200) COLLATE NOCASE,
  Hemisphere VARCHAR(10) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS SWStation (
  SWStationID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  Longitude FLOAT,
  Latitude FLOAT,
  LastUpdateFlow DATETIME,
  LastUpdateSWQ DATETIME,
  CoordinateSystemID INT NOT NULL DEFAULT 1, XCoord FLOAT, YCoord FLOAT,
  StationGroupID INT, StationTypeID INT, XYMethodID INT, CountyID INT,
  NumberOfPhotos INT NOT NULL DEFAULT 0, NumberOfDocuments INT NOT NULL DEFAULT 0,
  -- Who may see the station (1 open, 2 and 3 restricted) and its samples.
  AccessModeID INT NOT NULL DEFAULT 1, SWQAccessModeID INT NOT NULL DEFAULT 1,
  DataTrackingID INT, OwnerOrganizationId INT
);
-- Flow measurements of stations: FlowTypeID 1 stream flow, 2 effluent,
-- 3 water supply; FlowValue in the station's unit, MeasuredFlowValue in
-- MeasurementUnitID as read.
CREATE TABLE IF NOT EXISTS Flow (
  FlowID INTEGER PRIMARY KEY,
  SWStationID INT,
  FlowTypeID INT,
  MeasurementDateTime DATETIME,
  FlowValue FLOAT,
  Comments VARCHAR(500) COLLATE NOCASE,
  MeasurementTypeID INT NOT NULL DEFAULT 0,
  IsDubious INT NOT NULL DEFAULT 0,
  DataTrackingID VARCHAR(50) COLLATE NOCASE,
  DocNo VARCHAR(50) COLLATE NOCASE,
  MeasuredFlowValue FLOAT,
  MeasurementUnitID INT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS FlowStation ON Flow (SWStationID, FlowID);
-- Water samples of stations and their results by analyte: a result's ID is
-- the row that later flag updates name; its values are converted to the
-- analyte's unit. A sample's data tracking and a result's source
-- organisation decide who may see them.
CREATE TABLE IF NOT EXISTS SWSample (
  ID INTEGER PRIMARY KEY,
  SWStationID INT NOT NULL,
  SampleDate DATETIME,
  IsFieldDuplicate INT NOT NULL DEFAULT 0,
  -- What was sampled: 1 water, 2 air (data maps).
  MatrixID INT NOT NULL DEFAULT 1,
  DataTrackingID INT,
  Comments VARCHAR(500) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS SWSampleStation ON SWSample (SWStationID, ID);
CREATE TABLE IF NOT EXISTS SWSampleResult (
  ID INTEGER PRIMARY KEY,
  SWSampleID INT NOT NULL, AnalyteID INT NOT NULL,
  IsDubious INT NOT NULL DEFAULT 0,
  ConvertedResultValue FLOAT, ConvertedDetectionLimit FLOAT,
  ResultQualifierID INT NOT NULL DEFAULT 0, MeasurementMethodID INT, SourceOrganizationID INT,
  IsNonDetect INT NOT NULL DEFAULT 0, AnalysisTypeID INT NOT NULL DEFAULT 0, ResultCode INT NOT NULL DEFAULT 0,
  DocNo VARCHAR(50) COLLATE NOCASE, Comments VARCHAR(500) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS SWSampleResultSample ON SWSampleResult (SWSampleID, AnalyteID);
-- Water samples of wells and their results by analyte; the Piper
-- operations gather the major ions of each. (SWStationID is kept for older
-- databases; the stations' samples are SWSample's.)
CREATE TABLE IF NOT EXISTS Sample (
  SampleID INTEGER PRIMARY KEY,
  WellID INT, SWStationID INT,
  SampleDateTime DATETIME,
  Comments VARCHAR(500) COLLATE NOCASE,
  DataTrackingID INT,
  -- Below the reference point, in the well's length unit; -999999 unknown.
  SampleDepth FLOAT NOT NULL DEFAULT -999999,
  -- A second sample taken at the same time for checking; not reported.
  IsFieldDuplicate INT NOT NULL DEFAULT 0,
  -- What was sampled: 1 water, 3 soil, 4 soil gas (data maps).
  MatrixID INT NOT NULL DEFAULT 1,
  -- The name the server's filter queries use for the sample time.
  SampleDate DATETIME GENERATED ALWAYS AS (SampleDateTime) VIRTUAL
);
CREATE INDEX IF NOT EXISTS SampleWell ON Sample (WellID, SampleID);
CREATE INDEX IF NOT EXISTS SampleStation ON Sample (SWStationID, SampleID);
CREATE TABLE IF NOT EXISTS SampleResult (
  SampleResultID INTEGER PRIMARY KEY,
  SampleID INT NOT NULL, AnalyteID INT NOT NULL,
  Result FLOAT, DetectionLimit FLOAT,
  IsNonDetect INT NOT NULL DEFAULT 0,
  SourceOrganizationID INT,
  -- A well's water-quality record is one result (its id the record's):
  -- values in the analyte's reporting unit, qualifier, method, analysis
  -- type and the two flags the program sets.
  ConvertedResultValue FLOAT, ConvertedDetectionLimit FLOAT,
  ResultQualifierID INT NOT NULL DEFAULT 0, MeasurementMethodID INT NOT NULL DEFAULT 1,
  AnalysisTypeID INT NOT NULL DEFAULT 1,
  IsDubious INT NOT NULL DEFAULT 0, NeedAttention INT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS SampleResultSample ON SampleResult (SampleID, AnalyteID);
CREATE TABLE IF NOT EXISTS Report (ReportID INTEGER PRIMARY KEY, Name VARCHAR(200) COLLATE NOCASE, GUID VARCHAR(36) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS ProjectReport (ProjectID INT NOT NULL, ReportID INT NOT NULL);
-- Reports asked for by mail: the service sends none and keeps the request.
CREATE TABLE IF NOT EXISTS ReportEmail (
  ReportEmailID INTEGER PRIMARY KEY,
  RequestTime DATETIME,
  UserID INT,
  ReportPath VARCHAR(260) COLLATE NOCASE,
  Format VARCHAR(20) COLLATE NOCASE,
  Recipients VARCHAR(1000) COLLATE NOCASE,
  FilePath VARCHAR(260) COLLATE NOCASE,
  FileLength BIGINT
);
CREATE TABLE IF NOT EXISTS OpenStreetMap (
  OpenStreetMapID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE,
  LastUpdate DATETIME,
  URL VARCHAR(500),
  Comments VARCHAR(500) COLLATE NOCASE,
  UID VARCHAR(36) COLLATE NOCASE,
  MinZoomLevel INT NOT NULL DEFAULT 0,
  MaxZoomLevel INT NOT NULL DEFAULT 18,
  OSMTypeID INT NOT NULL DEFAULT 1,
  CacheMap INT NOT NULL DEFAULT 1
);
-- The kinds of web-tile base maps, the groups of the selection dialog.
CREATE TABLE IF NOT EXISTS OSMType (
  OSMTypeID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE
);
-- A project's base maps with their display defaults, listed in Layer order.
CREATE TABLE IF NOT EXISTS ProjectOSM (
  ProjectID INT NOT NULL, OpenStreetMapID INT NOT NULL,
  DefaultOn INT NOT NULL DEFAULT 0, Layer INT NOT NULL DEFAULT 1200, Opacity INT NOT NULL DEFAULT 100
);
-- Aerial photographs and shapefiles stored on the service, and the projects
-- that use them; Path is the file type's folder under the files folder.
CREATE TABLE IF NOT EXISTS AerialPhoto (
  AerialPhotoID INTEGER PRIMARY KEY,
  CoordinateSystemID INT, Name VARCHAR(200) COLLATE NOCASE, Description VARCHAR(500) COLLATE NOCASE,
  Path VARCHAR(260), FileTypeID INT NOT NULL DEFAULT 1, Subfolder VARCHAR(260), Filename VARCHAR(260),
  UID VARCHAR(36) COLLATE NOCASE,
  XLL FLOAT, YLL FLOAT, XUR FLOAT, YUR FLOAT, PixelX INT, PixelY INT,
  Layer INT NOT NULL DEFAULT -1, DefaultOn INT NOT NULL DEFAULT 1, XBlocks INT, YBlocks INT,
  FileDateTime DATETIME, FractionRate FLOAT, TileResolution FLOAT, NumberOfResolutionLevels INT,
  IsBackground INT NOT NULL DEFAULT 1
);
-- The kinds of aerial photographs and of shapefiles, the groups of their
-- selection dialogs.
CREATE TABLE IF NOT EXISTS AerialPhotoType (
  AerialPhotoTypeID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS ShapefileType (
  ShapefileTypeID INTEGER PRIMARY KEY,
  Name VARCHAR(100) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS ProjectAerialPhoto (ProjectID INT NOT NULL, AerialPhotoID INT NOT NULL);
CREATE TABLE IF NOT EXISTS Shapefile (
  ShapefileID INTEGER PRIMARY KEY,
  CoordinateSystemID INT, FileTypeID INT NOT NULL DEFAULT 1, Name VARCHAR(200) COLLATE NOCASE,
  Path VARCHAR(260), Subfolder VARCHAR(260), StoredFilename VARCHAR(260), UID VARCHAR(36) COLLATE NOCASE,
  Layer INT NOT NULL DEFAULT -1, DefaultOn INT NOT NULL DEFAULT 1, FillPolygon INT NOT NULL DEFAULT 0,
  DefaultLineWidth INT NOT NULL DEFAULT 1, RGB INT NOT NULL DEFAULT 16776960, DefaultOpacity FLOAT NOT NULL DEFAULT 0,
  LabelField INT NOT NULL DEFAULT 0, LabelRGB INT NOT NULL DEFAULT 0, LabelSize INT NOT NULL DEFAULT 1,
  ShowLabel INT NOT NULL DEFAULT 0, FileDateTime DATETIME, UsePrj INT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS ProjectShapefile (ProjectID INT NOT NULL, ShapefileID INT NOT NULL);

-- database: geotracker
CREATE TABLE IF NOT EXISTS EnviroStorLookup (
  Table_Name VARCHAR(50) COLLATE NOCASE,
  Field_Name VARCHAR(50) COLLATE NOCASE,
  Valid_Value VARCHAR(50) COLLATE NOCASE,
  Value_Description VARCHAR(200) COLLATE NOCASE
);
-- The public registers' cleanup sites, read by a longitude and latitude box
-- in SiteID order: GeoTracker cleanup cases with their details, EnviroStor
-- sites with their texts in the order the site reply sends them.
CREATE TABLE IF NOT EXISTS site (
  SiteID INTEGER PRIMARY KEY, GlobalID VARCHAR(20) COLLATE NOCASE, BusinessName VARCHAR(200) COLLATE NOCASE,
  longitude FLOAT, latitude FLOAT, SiteType INT NOT NULL DEFAULT 4, Closed INT NOT NULL DEFAULT 0,
  Agency VARCHAR(200) COLLATE NOCASE, City VARCHAR(100) COLLATE NOCASE, Zip VARCHAR(20) COLLATE NOCASE,
  Address VARCHAR(200) COLLATE NOCASE, LastUpdate VARCHAR(30) COLLATE NOCASE,
  CaseType VARCHAR(100) COLLATE NOCASE, Status VARCHAR(100) COLLATE NOCASE, StatusDate VARCHAR(30) COLLATE NOCASE,
  CufCase VARCHAR(20) COLLATE NOCASE, LeadAgency VARCHAR(200) COLLATE NOCASE, CaseWorker VARCHAR(100) COLLATE NOCASE,
  LocalAgency VARCHAR(200) COLLATE NOCASE, RBCaseNumber VARCHAR(50) COLLATE NOCASE,
  LOCCaseNumber VARCHAR(50) COLLATE NOCASE, COC VARCHAR(400) COLLATE NOCASE, MediaAffected VARCHAR(200) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS siteLongitude ON site (longitude, latitude);
CREATE TABLE IF NOT EXISTS EnviroStorSite (
  SiteID INTEGER PRIMARY KEY, GlobalID VARCHAR(20) COLLATE NOCASE, longitude FLOAT, latitude FLOAT,
  LastUpdate VARCHAR(30) COLLATE NOCASE,
  StatusDate VARCHAR(200) COLLATE NOCASE,
  Acres VARCHAR(200) COLLATE NOCASE,
  Address VARCHAR(200) COLLATE NOCASE,
  APN VARCHAR(200) COLLATE NOCASE,
  AssemblyDistrict VARCHAR(200) COLLATE NOCASE,
  City VARCHAR(200) COLLATE NOCASE,
  ConfirmedCOC VARCHAR(200) COLLATE NOCASE,
  County VARCHAR(200) COLLATE NOCASE,
  Unused9 VARCHAR(200) COLLATE NOCASE,
  Unused10 VARCHAR(200) COLLATE NOCASE,
  LeadAgency VARCHAR(200) COLLATE NOCASE,
  Unused12 VARCHAR(200) COLLATE NOCASE,
  PastUses VARCHAR(200) COLLATE NOCASE,
  PotentialCOC VARCHAR(200) COLLATE NOCASE,
  PotentialMedia VARCHAR(200) COLLATE NOCASE,
  ProjectManager VARCHAR(200) COLLATE NOCASE,
  SiteName VARCHAR(200) COLLATE NOCASE,
  RegulatoryAgencies VARCHAR(200) COLLATE NOCASE,
  RestrictedUse VARCHAR(200) COLLATE NOCASE,
  SenateDistrict VARCHAR(200) COLLATE NOCASE,
  Unused21 VARCHAR(200) COLLATE NOCASE,
  Unused22 VARCHAR(200) COLLATE NOCASE,
  SiteType VARCHAR(200) COLLATE NOCASE,
  Unused24 VARCHAR(200) COLLATE NOCASE,
  Unused25 VARCHAR(200) COLLATE NOCASE,
  Unused26 VARCHAR(200) COLLATE NOCASE,
  Status VARCHAR(200) COLLATE NOCASE,
  Supervisor VARCHAR(200) COLLATE NOCASE,
  Zip VARCHAR(200) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS EnviroStorSiteLongitude ON EnviroStorSite (longitude, latitude);
-- GeoTracker wells' levels and sampling results, read in recorded order.
-- GeoTracker monitoring wells: the site's global id, the field point name,
-- position, county, the last update as the register writes it, and two
-- numbers the register keeps with each well.
CREATE TABLE IF NOT EXISTS GeoTrackerWell (
  WellID INTEGER PRIMARY KEY, GlobalID VARCHAR(20) COLLATE NOCASE, FieldPointName VARCHAR(50) COLLATE NOCASE,
  Latitude FLOAT, Longitude FLOAT, County VARCHAR(50) COLLATE NOCASE, LastUpdate VARCHAR(30) COLLATE NOCASE,
  Extra1 INT NOT NULL DEFAULT 0, Extra2 INT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GeoTrackerWellLongitude ON GeoTrackerWell (Longitude, Latitude);
CREATE TABLE IF NOT EXISTS GeoTrackerGWElevation (
  GWElevationID INTEGER PRIMARY KEY, WellID INT NOT NULL,
  GSElevation FLOAT, RiserHeight FLOAT, DTW FLOAT, MeasurementDateTime DATETIME, SurveyDate DATETIME,
  VerticalDatum VARCHAR(10) COLLATE NOCASE, WellActivity VARCHAR(50) COLLATE NOCASE, DataTrackingID INT
);
CREATE INDEX IF NOT EXISTS GeoTrackerGWElevationWell ON GeoTrackerGWElevation (WellID, GWElevationID);
CREATE TABLE IF NOT EXISTS GeoTrackerSampleResult (
  SampleResultID INTEGER PRIMARY KEY, WellID INT NOT NULL,
  Analyte VARCHAR(100) COLLATE NOCASE, Qualifier VARCHAR(10) COLLATE NOCASE, Unit VARCHAR(20) COLLATE NOCASE,
  AnalysisMethodCode VARCHAR(50) COLLATE NOCASE, ParValue FLOAT, SampleDateTime DATETIME, DataTrackingID INT
);
CREATE INDEX IF NOT EXISTS GeoTrackerSampleResultWell ON GeoTrackerSampleResult (WellID, Analyte, SampleResultID);
-- The wells as the program queries them by box and value counts: the two
-- counts are the well's level and result rows, so a level fetch told WLCount
-- finds exactly that many.
CREATE VIEW IF NOT EXISTS WellView4 AS
  SELECT w.WellID AS WellID, w.Extra1 AS Extra1, w.County AS County, w.GlobalID AS GlobalID,
         w.FieldPointName AS WellName, w.Longitude AS longitude, w.Latitude AS latitude,
         (SELECT count(*) FROM GeoTrackerGWElevation AS e WHERE e.WellID = w.WellID) AS WLCount,
         (SELECT count(*) FROM GeoTrackerSampleResult AS r WHERE r.WellID = w.WellID) AS WQCount,
         w.Extra2 AS Extra2, w.LastUpdate AS LastUpdate
  FROM GeoTrackerWell AS w;
-- The wells' sampling results as the quality viewer lists their analytes and
-- units: the very rows the result operations serve.
CREATE VIEW IF NOT EXISTS GWQView AS
  SELECT r.WellID AS WellId, r.Analyte AS Analyte, r.Unit AS Unit, r.Qualifier AS Qualifier,
         r.ParValue AS ParValue, r.SampleDateTime AS SampleDateTime, r.AnalysisMethodCode AS AnalysisMethodCode,
         r.DataTrackingID AS DataTrackingID
  FROM GeoTrackerSampleResult AS r;
-- Permitted underground storage tank facilities, read by box in USTID order.
CREATE TABLE IF NOT EXISTS permitted_ust (
  USTID INTEGER PRIMARY KEY, Extra1 INT NOT NULL DEFAULT 0, longitude FLOAT, latitude FLOAT,
  BusinessName VARCHAR(200) COLLATE NOCASE, PermittingAgency VARCHAR(200) COLLATE NOCASE,
  GlobalID VARCHAR(20) COLLATE NOCASE, City VARCHAR(100) COLLATE NOCASE, Zip VARCHAR(20) COLLATE NOCASE,
  Address VARCHAR(200) COLLATE NOCASE, LastUpdate VARCHAR(30) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS permitted_ustLongitude ON permitted_ust (longitude, latitude);

-- database: climate
CREATE TABLE IF NOT EXISTS WeatherStation (
  StationID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, Latitude FLOAT, Longitude FLOAT, Elevation FLOAT,
  NetworkID INT NOT NULL DEFAULT 0, ElevationUnitID INT NOT NULL DEFAULT 86, Active INT NOT NULL DEFAULT -1,
  StationTypeID INT NOT NULL DEFAULT 0,
  NetworkStationID VARCHAR(30) COLLATE NOCASE, WMOID VARCHAR(10) COLLATE NOCASE, WBANID VARCHAR(10) COLLATE NOCASE,
  NWSID VARCHAR(10) COLLATE NOCASE, Country VARCHAR(50) COLLATE NOCASE, State VARCHAR(50) COLLATE NOCASE,
  County VARCHAR(50) COLLATE NOCASE, Network VARCHAR(50) COLLATE NOCASE, ConnectDate VARCHAR(20) COLLATE NOCASE,
  DisconnectDate VARCHAR(20) COLLATE NOCASE, OperatingAgency VARCHAR(100) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS DataType (
  DataTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, Unit VARCHAR(20) COLLATE NOCASE,
  Description VARCHAR(200) COLLATE NOCASE, UnitID INT
);
-- One value of a station for a data type; CInt1..CInt3 are the source's
-- codes (CInt2 = 1 flags a value of data types 6 and 7 as not to be used).
CREATE TABLE IF NOT EXISTS "Data" (
  DataID INTEGER PRIMARY KEY, StationID INT NOT NULL, DataTypeID INT NOT NULL,
  ObservationDateTime DATETIME NOT NULL, Value FLOAT,
  MeasurementFlag VARCHAR(4) COLLATE NOCASE, QualityFlag VARCHAR(4) COLLATE NOCASE,
  CInt1 INT NOT NULL DEFAULT 0, CInt2 INT NOT NULL DEFAULT 0, CInt3 INT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS DataStation ON "Data" (StationID, DataTypeID, ObservationDateTime);
CREATE TABLE IF NOT EXISTS DataUpdateTime (
  StationID INT NOT NULL, DataTypeID INT NOT NULL, LastUpdateTime DATETIME,
  PRIMARY KEY (StationID, DataTypeID)
);

-- Surface-water stations: stations granted to a user one by one, and the
-- flow network (which station's water reaches which).
-- database: project
CREATE TABLE IF NOT EXISTS SWStationAccessControlPro (SWStationID INT NOT NULL, UserID INT NOT NULL);
CREATE TABLE IF NOT EXISTS SWStationLink (
  SWStationLinkID INTEGER PRIMARY KEY,
  FromSWStationID INT NOT NULL, ToSWStationID INT NOT NULL
);
-- database: project
-- Groundwater reports: the analytes of each analyte group.
CREATE TABLE IF NOT EXISTS AnalyteInGroup (AnalyteGroupID INT NOT NULL, AnalyteID INT NOT NULL);
-- database: climate
-- Climate lookups and the station list of the weather-station query: the
-- networks, the units of the data types with their conversion factors, the
-- first and last day of each station's values per data type, and the
-- stations as the query reads them (a view, so that the query and the
-- station records read one set of stations).
CREATE TABLE IF NOT EXISTS Network (NetworkID INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE NOCASE NOT NULL);
CREATE TABLE IF NOT EXISTS Unit (UnitID INTEGER PRIMARY KEY, Abbreviation VARCHAR(20) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS UnitConversion (
  FromUnitID INT NOT NULL, ToUnitID INT NOT NULL, ConversionFactor FLOAT NOT NULL,
  PRIMARY KEY (FromUnitID, ToUnitID)
);
CREATE TABLE IF NOT EXISTS DataRange (
  StationID INT NOT NULL, DataTypeID INT NOT NULL, MinDate DATETIME NOT NULL, MaxDate DATETIME NOT NULL,
  PRIMARY KEY (StationID, DataTypeID)
);
CREATE VIEW IF NOT EXISTS Station AS
  SELECT StationID, Name AS StationName, Longitude, Latitude, NetworkID FROM WeatherStation;
-- database: project
-- Cross sections: the lithology codes of logged intervals, and the casing of
-- wells (depths in the well's length unit); perforated casing rows are the
-- well's screens, the same intervals as its WellPerforation rows.
CREATE TABLE IF NOT EXISTS Lithology (
  LithologyID INTEGER PRIMARY KEY,
  Code VARCHAR(20) COLLATE NOCASE,
  Description VARCHAR(200) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS WellCasing (
  WellCasingID INTEGER PRIMARY KEY,
  WellID INT NOT NULL,
  DepthTop FLOAT, DepthBottom FLOAT,
  IsPerforated INT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS WellCasingWell ON WellCasing (WellID, DepthTop);
-- database: project
-- Gridded maps: the time steps of every grid type. Each grid type's values
-- lie in one raster file under the service's files folder,
-- "grids/gridtype_<GridTypeID>.tif", one band per step (Band, from 1).
CREATE TABLE IF NOT EXISTS Grid (
  GridTypeID INT NOT NULL, YEAR INT NOT NULL, MONTH INT, Day INT, Band INT NOT NULL
);
CREATE INDEX IF NOT EXISTS GridStep ON Grid (GridTypeID, YEAR, MONTH, Day);

-- database: project
-- Landsat index images: one row per scene and index type, on the scene's
-- grid (rows from the north; the lower-left corner in the coordinate
-- system's units). Each image's int16 values lie in one raster file under
-- the service's files folder, FilePath, which only the service reads.
CREATE TABLE IF NOT EXISTS ImageType (
  ImageTypeID INTEGER PRIMARY KEY, Name VARCHAR(100) COLLATE NOCASE, Description VARCHAR(200) COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS Image (
  ImageID INTEGER PRIMARY KEY, SceneID VARCHAR(60) COLLATE NOCASE NOT NULL,
  "Path" INT NOT NULL, "Row" INT NOT NULL, ImageTypeID INT NOT NULL,
  AcquisitionDateTime DATETIME NOT NULL, fill_value INT, scale_factor FLOAT,
  DataTrackingID INT, CoordinateSystemID INT,
  xllcorner FLOAT, yllcorner FLOAT, xcellsize FLOAT, ycellsize FLOAT, ncols INT, nrows INT,
  FilePath VARCHAR(260) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS ImageScene ON Image (SceneID, ImageTypeID);
CREATE INDEX IF NOT EXISTS ImagePathRow ON Image ("Path", "Row", ImageTypeID, AcquisitionDateTime);

-- database: project
-- NEXRAD Stage IV precipitation: the window of the national polar grid
-- (zero-based first column and row, its size) that a grid type's raster
-- file covers, and the hour of each of its bands (the step's day is the
-- Grid row of that band).
CREATE TABLE IF NOT EXISTS NexradStageIVWindow (
  GridTypeID INT PRIMARY KEY, col0 INT NOT NULL, row0 INT NOT NULL, ncols INT NOT NULL, nrows INT NOT NULL
);
CREATE TABLE IF NOT EXISTS NexradStageIVStep (GridTypeID INT NOT NULL, Band INT NOT NULL, Hour INT NOT NULL);
CREATE INDEX IF NOT EXISTS NexradStageIVStepBand ON NexradStageIVStep (GridTypeID, Band);
