#pragma once
// The data service as the rest of the program sees it: one method per
// operation the program calls, taking and giving Qt and plain types, so only
// dataserviceclient.cpp and the SOAP client beneath it (DataService2SoapProxy)
// compile the generated message classes.
//
// Adding an operation: declare a virtual method here named after the
// operation, with the account first (when the operation carries one), the
// request's own values next and pointers for what the reply brings; define it
// in dataserviceclient.cpp or a file of its topic (dataserviceclient_<topic>.cpp)
// on Ask() or Send() of dataserviceclientcall.h: fill the request, read the
// reply's result with Into(), PayloadInto(), RowsInto(), ItemsInto() or
// EntriesInto() (the earlier Call(), Count(), Chunk() and Strings() still
// serve). Callers and test fakes then use this class only; they never
// include the SOAP client's header or the generated ones.
//
// Every method returns the call's Outcome; reply values are written only when
// it is Ok. Reply data is freed before a method returns, so nothing points into
// the client afterwards. A client without an endpoint takes the configured
// default service endpoint at its first call; one built with an endpoint
// keeps it (an empty one fails every call). Namespace, SOAP actions and
// time-outs come from the settings, as the SOAP client reads them. A client
// belongs to one thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class DataService2SoapProxy;

// The four fields almost every request carries.
struct DataServiceAccount
{
    // The data-service account (settings "Service/UserName", "Service/Password").
    QByteArray userName;
    QByteArray password;
    // The signed-in user; 0 before sign-in.
    int userID = 0;
    // The project database the request works on.
    QByteArray databaseName;
};

class DataServiceClient
{
public:
    // What a call came to, as the retry rules need it.
    enum class Outcome {
        Ok,
        // The request never reached the service (no endpoint, the look-up or
        // the connect failed): sending it again cannot apply it twice.
        NotSent,
        // Anything else: a send or receive broken off, a time-out, an HTTP
        // status, a SOAP fault, a reply that could not be read or that lacks
        // what the operation must return. The service may have had the request.
        Failed,
    };

    // The result of a statement; present is false when the reply holds none.
    struct ExecutionResult
    {
        bool present = false;
        bool successful = false;
        int rowsAffected = 0;
    };

    // One level of a time period as the service sends it; a missing entry of
    // the reply's array comes as present == false.
    struct TimePeriodLevel
    {
        bool present = false;
        int wellID = 0;
        int timePeriodID = 0;
        double elevation = 0;
        double dateTime = 0; // milliseconds, as the service speaks
    };

    // The elements of the project-table and list replies, as the service
    // sends them; a missing element of a reply's array is left out.
    struct AnalyteGroupItem
    {
        int analyteGroupID = 0;
        QString name;
        QString guid;
        QString comments;
    };
    struct CoordinateSystemItem
    {
        int coordinateSystemId = 0;
        int projectionID = 0;
        int datumID = 0;
        int zoneNumber = 0;
        float falseEasting = 0;
        float falseNorthing = 0;
        QString hemisphere;
        QString description;
    };
    struct AerialPhotoItem
    {
        int aerialPhotoId = 0;
        int coordinateSystemId = 0;
        QString name;
        QString description;
        QString path;
        int fileTypeId = 0;
        QString subfolder;
        QString filename;
        QString uid;
        float xll = 0;
        float yll = 0;
        float xur = 0;
        float yur = 0;
        int pixelX = 0;
        int pixelY = 0;
        int layer = 0;
        int defaultOn = 0;
        qint64 fileDateTime = 0;
        double tileResolution = 0;
        int numberOfResolutionLevels = 0;
        int isBackground = 0;
    };
    struct BaseMapItem
    {
        QString name;
        QString url;
        QString comments;
        QString uid;
        int minZoomLevel = 0;
        int maxZoomLevel = 0;
        int defaultOn = 0;
        int layer = 0;
        int opacity = 0;
        int osmTypeID = 0;
        int cacheMap = 0;
    };
    struct ProjectItem
    {
        int projectID = 0;
        QString name;
        int nZoomSteps = 0;
        int isActive = 0;
        int coordinateSystemID = 0;
        double xmin = 0;
        double ymin = 0;
        double xmax = 0;
        double ymax = 0;
    };
    struct ShapefileItem
    {
        int shapefileId = 0;
        int coordinateSystemId = 0;
        int fileTypeId = 0;
        QString name;
        QString path;
        QString subfolder;
        QString storedFilename;
        QString uid;
        int layer = 0;
        int defaultOn = 0;
        int fillPolygon = 0;
        int defaultLineWidth = 0;
        int rgb = 0;
        double defaultOpacity = 0;
        int labelField = 0;
        int labelRGB = 0;
        int labelSize = 0;
        int showLabel = 0;
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int milliSecond = 0;
        int usePrj = 0;
    };
    struct TimePeriodItem
    {
        int timePeriodID = 0;
        QString name;
        double startDateTime = 0; // milliseconds, as the service speaks
        double endDateTime = 0;
    };
    // Elements of the site replies; a missing entry of a reply's array comes
    // as present == false. Texts sent without a value are empty.
    struct PiperSample
    {
        bool present = false;
        int SampleID = 0;
        int WellID = 0;
        double SampleDateTime = 0;
        double CACO3 = 0, SO4 = 0, Cl = 0, Ca = 0, Mg = 0, Na = 0, K = 0, CO3 = 0, HCO3 = 0;
        QString Comments;
    };
    struct Station
    {
        bool present = false;
        int CoordindateSystemID = 0;
        int SWStationID = 0;
        int StationGroupID = 0;
        int StationTypeID = 0;
        double XCoord = 0, YCoord = 0, longitude = 0, latitude = 0, XYMethodID = 0;
        QString Name;
        int NumberOfPhotos = 0;
        int NumberOfDocuments = 0;
        int CountyID = 0;
    };
    struct FlowLink
    {
        bool present = false;
        int FromSWStationID = 0;
        int ToSWStationID = 0;
    };
    struct WellEfficiency
    {
        bool present = false;
        int WellID = 0;
        int WellEfficiencyID = 0;
        double TestDate = 0;
        float DischargePressure = 0, StaticLevel = 0, PumpingLevel = 0, FrictionLoss = 0, PumpingRate = 0,
              KWInput = 0, MotorEfficiency = 0, MotorHP = 0, PumpEfficiency = 0, TotalHead = 0, MotorLoad = 0,
              OverallEfficiency = 0;
        QString DataTrackingID;
        QString Comments;
        int IsDubious = 0;
    };
    struct WellPerforation
    {
        bool present = false;
        int WellID = 0;
        int IntervalNumber = 0;
        double DepthTop = 0, DepthBottom = 0, OutsideDiameter = 0, InsideDiameter = 0;
        QString CasingMaterial;
        QString Comments;
        double GravelDepthTop = 0, GravelDepthBottom = 0;
        QString PerforationType;
    };

    // The file a report was built into, as the service describes it.
    struct FileDetails
    {
        QString fromPath;
        qint64 fileLength = 0;
        int chunkSize = 0;
        int totalChunks = 0;
    };
    // An element of the reference-file list; thumbnail holds the image bytes.
    struct ReferenceFileItem
    {
        int referenceFileID = 0;
        int fileTypeID = 0;
        int providerID = 0;
        QString path;
        QString description;
        QString originalFilename;
        qint64 fileSize = 0;
        qint64 thumbnailSize = 0;
        QByteArray thumbnail;
    };
    // An element of the project's report list.
    struct ReportItem
    {
        int reportID = 0;
        QString guid;
        QString reportName;
        QString reportPath;
        int reportType = 0;
        int needWells = 0;
        int needStations = 0;
        int needDatetime = 0;
        int needAliasSourceID = 0;
        int needWellReferenceType = 0;
        int needAnalyteIDsGW = 0;
        int needAnalyteIDsSW = 0;
        QString comments;
        QString orderByFields;
    };

    // Connect, send, receive and whole-transfer time-outs in milliseconds;
    // 0 turns one off.
    struct Timeouts
    {
        qint64 connect = 0;
        qint64 send = 0;
        qint64 receive = 0;
        qint64 transfer = 0;
        bool operator==(const Timeouts& o) const
        {
            return connect == o.connect && send == o.send && receive == o.receive
                && transfer == o.transfer;
        }
    };

    DataServiceClient();
    explicit DataServiceClient(const QByteArray& endpoint);
    DataServiceClient(const DataServiceClient&) = delete;
    DataServiceClient& operator=(const DataServiceClient&) = delete;
    virtual ~DataServiceClient();

    // The endpoint it was built with; empty: the configured default.
    QByteArray Endpoint() const { return m_endpoint; }
    // The SOAP error code of the last call (0 after a call that succeeded).
    int LastErrorCode() const;

    Timeouts CallTimeouts() const;
    void SetCallTimeouts(const Timeouts& timeouts);

    // Queries: content is the scrambled (getContent) or clear-coded SQL text;
    // each row comes as one text, NULL as empty text. A reply without rows
    // is an empty list.
    virtual Outcome getContent(const DataServiceAccount& account, const QByteArray& content,
                               int nValues, QStringList* rows);
    virtual Outcome getContentClearCode(const DataServiceAccount& account, const QByteArray& content,
                                        int nValues, QStringList* rows);
    virtual Outcome ExecuteNonQuery3UTF(const DataServiceAccount& account, const QByteArray& content,
                                        ExecutionResult* result);
    virtual Outcome removeFile(const DataServiceAccount& account, const QString& filePath);

    // Sign-in look-ups: content is the scrambled account text.
    virtual Outcome GetGeocodingAccountData(const QByteArray& content, QStringList* values);
    virtual Outcome GetDatabases(const QByteArray& content, QStringList* values);

    // Run-time log entries.
    virtual Outcome StoreRunTimeLog(const DataServiceAccount& account, const QString& logMessage);
    virtual Outcome StoreRunTimeLogEx(const DataServiceAccount& account, const QString& logMessage,
                                      const QString& clientComputerName,
                                      const QString& clientComputerIP);

    // Time series: record counts and chunks of gzip payloads. A reply without
    // its payload is Failed.
    virtual Outcome GetNumberofGWLRecords(const DataServiceAccount& account, int wellID, int* count);
    virtual Outcome GetGWLRecordsGZip(const DataServiceAccount& account, int wellID,
                                      int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetNumberofGWPRecords(const DataServiceAccount& account, int wellID, int* count);
    virtual Outcome GetGWPRecordsGZip2(const DataServiceAccount& account, int wellID,
                                       int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetNumberofGWQRecords(const DataServiceAccount& account, int wellID, int analyteID,
                                          int* count);
    virtual Outcome GetGWQRecordsGZip2(const DataServiceAccount& account, int wellID, int analyteID,
                                       int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetClimateTimeSeriesGZip(const DataServiceAccount& account, int stationID,
                                             int dataTypeID, int startingRecord,
                                             int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetGeoTrackerGWLRecords4GZip(const DataServiceAccount& account, int wellID,
                                                 int startingRecord, int requestedChunkSize,
                                                 QByteArray* payload);
    // The EnviroStor and GeoTracker cleanup sites inside a longitude and
    // latitude box (inclusive), in site id order.
    struct SiteBox
    {
        double minLongitude = 0;
        double maxLongitude = 0;
        double minLatitude = 0;
        double maxLatitude = 0;
    };
    virtual Outcome GetNumberOfEnviroStorSites(const DataServiceAccount& account, const SiteBox& box, int* count);
    virtual Outcome GetEnviroStorSites2GZip(const DataServiceAccount& account, const SiteBox& box,
                                            int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetGeoTrackerSites4GZip(const DataServiceAccount& account, const SiteBox& box,
                                            int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetNumberOfGeoTrackerGWQRecords3(const DataServiceAccount& account, int wellID,
                                                     const QString& analyte, int* count);
    virtual Outcome GetGeoTrackerGWQRecords3GZip(const DataServiceAccount& account, int wellID,
                                                 const QString& analyte, int startingRecord,
                                                 int requestedChunkSize, QByteArray* payload);

    // One chunk of a grid: the months (or days) from startDateTime to
    // endDateTime of a block of cells, optionally restricted to the cells of
    // a gzip'd index mask. The reply's gzip payload comes as it is.
    struct GridDataRequest
    {
        QString startDateTime;
        QString endDateTime;
        int gridTypeID = 0;
        double nodata = -9999;
        int col0 = 0;
        int col1 = 0;
        int row0 = 0;
        int row1 = 0;
        bool useCellIndex = false;
        QByteArray cellIndex;
        int interval = 0;
    };
    virtual Outcome GetASCIIGridDataGZip(const DataServiceAccount& account, const GridDataRequest& request,
                                         QByteArray* payload);
    // A chunk of a climate-model grid: days ("yyyy.MMdd") or months.
    virtual Outcome GetCMIPGridDataGZip(const DataServiceAccount& account, const GridDataRequest& request,
                                        QByteArray* payload);
    // A piece of a rectilinear grid ("yyyy.MMdd") for the cells of the
    // request's gzip'd index list.
    virtual Outcome GetRectilinearGridDataGZip(const DataServiceAccount& account, const GridDataRequest& request,
                                               QByteArray* payload);
    // One time window ("yyyy.MMdd") of NEXRAD Stage IV precipitation for the
    // polar-grid cells of the request's gzip'd index list.
    virtual Outcome GetNexradStageIVPrecipGridDataGZip(const DataServiceAccount& account,
                                                       const GridDataRequest& request, QByteArray* payload);
    // One Landsat image's index values for the cells of a gzip'd list of
    // little-endian qint32 cell indices; the reply's gzip payload as it is.
    virtual Outcome GetNDVIGridDataGZip(const DataServiceAccount& account, const QString& sceneId, int dataType,
                                        const QByteArray& cells, QByteArray* payload);

    // Levels by time period. A records reply without its array is Failed.
    virtual Outcome GetNumberofGWLByTimePeriodRecords(const DataServiceAccount& account,
                                                      int timePeriodID, int* count);
    virtual Outcome GetGWLByTimePeriodRecords(const DataServiceAccount& account, int timePeriodID,
                                              int startingRecord, int requestedChunkSize,
                                              QVector<TimePeriodLevel>* levels);
    virtual Outcome StoreGWLByTimePeriod(const DataServiceAccount& account, int timePeriodID,
                                         int wellID, float groundwaterElevation, double elapsedTime,
                                         bool* stored);
    virtual Outcome DeleteGWLByTimePeriod(const DataServiceAccount& account, int timePeriodID,
                                          int wellID, bool* deleted);

    // Lookup lists: the reply is a gzip payload of the entries (the mapped
    // lists) or a list of texts (GetList). A reply without its payload or its
    // list is Failed.
    virtual Outcome GetList(const DataServiceAccount& account, const QString& sql1,
                            const QString& sql2, QStringList* values);
    virtual Outcome GetMappedList2GZip(const DataServiceAccount& account, const QString& sql,
                                       QByteArray* payload);
    virtual Outcome GetMappedListwithSymbolGZip(const DataServiceAccount& account,
                                                const QString& sql, QByteArray* payload);
    virtual Outcome GetMappedListGZip(const DataServiceAccount& account, const QString& sql1,
                                      const QString& sql2, QByteArray* payload);

    // Project tables: counts and chunks of elements. A records reply without
    // its array is Failed.
    virtual Outcome getAnalyteGroups(const DataServiceAccount& account, int startingRecord,
                                     int requestedChunkSize, QVector<AnalyteGroupItem>* groups);
    virtual Outcome GetNumberofCoordinateSystems(const DataServiceAccount& account, int* count);
    virtual Outcome getCoordinateSystems(const DataServiceAccount& account, int startingRecord,
                                         int requestedChunkSize,
                                         QVector<CoordinateSystemItem>* systems);
    virtual Outcome GetNumberofAerialPhotos(const DataServiceAccount& account, int projectID,
                                            int* count);
    virtual Outcome getAerialPhotos2(const DataServiceAccount& account, int projectID,
                                     int startingRecord, int requestedChunkSize,
                                     QVector<AerialPhotoItem>* photos);
    virtual Outcome GetBaseMapRecords(const DataServiceAccount& account, int projectID,
                                      int nRecords, QVector<BaseMapItem>* maps);
    virtual Outcome GetNumberOfProjects(const DataServiceAccount& account, int* count);
    virtual Outcome GetProjects(const DataServiceAccount& account, QVector<ProjectItem>* projects);
    virtual Outcome GetNumberofShapefiles(const DataServiceAccount& account, int projectID,
                                          int* count);
    virtual Outcome getShapefiles3(const DataServiceAccount& account, int projectID,
                                   int startingRecord, int requestedChunkSize,
                                   QVector<ShapefileItem>* shapefiles);
    virtual Outcome GetNumberofTimePeriods(const DataServiceAccount& account, int projectID,
                                           int* count);
    virtual Outcome GetTimePeriods(const DataServiceAccount& account, int projectID,
                                   int startingRecord, int requestedChunkSize,
                                   QVector<TimePeriodItem>* periods);
    // Files kept by the service: one gzip payload per numbered chunk.
    virtual Outcome downloadFileGZip(const DataServiceAccount& account, const QString& fromPath,
                                     const QString& toPath, int requestedChunkSize, int chunkNumber,
                                     QByteArray* payload);
    // One tile of an aerial photograph's pyramid: the image file's bytes in
    // *content and their count in *chunkSize (0 for a tile that does not
    // exist).
    virtual Outcome DownloadAerialChunk3(const DataServiceAccount& account, const QString& fromPath,
                                         int resolutionLevel, int tileNumber, int* chunkSize, QByteArray* content);
    // Server reports: built into a file on the service (details of it), or
    // built and mailed (*sent as the service answers).
    virtual Outcome createReportFile(const DataServiceAccount& account, const QString& reportPath,
                                     const QString& parameterNames, const QString& parameterValues,
                                     const QString& format, FileDetails* details);
    virtual Outcome createReportFileforEmail(const DataServiceAccount& account, const QString& reportPath,
                                             const QString& parameterNames, const QString& parameterValues,
                                             const QString& format, const QString& recipients, bool* sent);
    virtual Outcome getReports(const DataServiceAccount& account, int projectID, int startingRecord,
                               int requestedChunkSize, QVector<ReportItem>* reports);
    // Reference files of a well (objectType 0), station (1) or project (2).
    virtual Outcome GetNumberofReferenceFiles4(const DataServiceAccount& account, int fileTypeID, int objectID,
                                               int objectType, const QByteArray& matchPattern, int* count);
    virtual Outcome GetReferenceFiles4(const DataServiceAccount& account, int fileTypeID, int objectID,
                                       int objectType, int loadThumbnail, const QByteArray& matchPattern,
                                       int startingRecord, int requestedChunkSize, int imageWidth,
                                       QVector<ReferenceFileItem>* files);
    // Sites by id (ids: the comma-joined list) and their counted records. A
    // payload or list reply without its payload or array is Failed.
    virtual Outcome GetWellsFromIDsGZip(const DataServiceAccount& account, const QByteArray& wellIDs,
                                        int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome getWeatherStationsFromIDsGZip(const DataServiceAccount& account,
                                                  const QByteArray& stationIDs, int startingRecord,
                                                  int requestedChunkSize, QByteArray* payload);
    virtual Outcome getStationsFromIDs(const DataServiceAccount& account, const QByteArray& stationIDs,
                                       int startingRecord, int requestedChunkSize,
                                       QVector<Station>* stations);
    // The flow-network links between the stations of a comma-joined id list.
    virtual Outcome GetFlowNetwork(const DataServiceAccount& account, const QByteArray& stationIDs,
                                   int includeDubiousData, QVector<FlowLink>* links);
    virtual Outcome GetNumberofWellPerforations(const DataServiceAccount& account,
                                                const QByteArray& wellIDs, int* count);
    virtual Outcome getWellPerforationFromIDs(const DataServiceAccount& account, const QByteArray& wellIDs,
                                              int startingRecord, int requestedChunkSize,
                                              QVector<WellPerforation>* perforations);
    virtual Outcome GetNumberofWellEfficiencyRecords(const DataServiceAccount& account, int wellID,
                                                     int* count);
    virtual Outcome GetWellEfficiencyRecords(const DataServiceAccount& account, int wellID,
                                             int startingRecord, int requestedChunkSize,
                                             QVector<WellEfficiency>* records);
    virtual Outcome GetNumberofSWFlowRecords(const DataServiceAccount& account, int stationID, int* count);
    virtual Outcome GetSWFlowRecordsGZip(const DataServiceAccount& account, int stationID,
                                         int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetNumberofSWQRecords(const DataServiceAccount& account, int stationID, int analyteID,
                                          int* count);
    virtual Outcome GetSWQRecordsGZip2(const DataServiceAccount& account, int stationID, int analyteID,
                                       int startingRecord, int requestedChunkSize, QByteArray* payload);
    virtual Outcome GetNumberofSamples(const DataServiceAccount& account, int wellID, int* count);
    virtual Outcome GetNumberofSWSamples(const DataServiceAccount& account, int stationID, int* count);
    virtual Outcome GetSampleResultsForPiperDiagram2(const DataServiceAccount& account, int wellID,
                                                     int ndOption, int analyteID, int startingRecord,
                                                     int requestedChunkSize, QVector<PiperSample>* samples);
    virtual Outcome GetSWSampleResultsForPiperDiagram2(const DataServiceAccount& account, int stationID,
                                                       int analyteID, int ndOption, int startingRecord,
                                                       int requestedChunkSize,
                                                       QVector<PiperSample>* samples);

    // Per-site aggregates of one quantity (Domain 1 wells, 2 stations; the
    // matrix says which) inside a box and a period, for data maps: the
    // count of sites, then pages of them in the same order. Dates go as
    // "MM/dd/yyyy hh:mm:ss AP"; the request's currentDt is never sent. A
    // missing entry of a page comes as present == false; a page reply
    // without its array is Failed.
    struct DataMapQuery
    {
        int domain = 0;
        int matrixID = 0;
        int analyteID = 0;
        int measurementMethodID = 0;
        double minLongitude = 0, maxLongitude = 0, minLatitude = 0, maxLatitude = 0;
        QString minDt;
        QString maxDt;
    };
    struct DataMapSite
    {
        bool present = false;
        int ID = 0;
        double longitude = 0, latitude = 0;
        double average = 0, minValue = 0, maxValue = 0;
        QString SiteName;
        int valueCount = 0;
        int LengthUnitID = 0;
        double minPerforation = 0, maxPerforation = 0;
    };
    virtual Outcome GetNumberOfRecordsForDataMapping(const DataServiceAccount& account, const DataMapQuery& query,
                                                     int* count);
    virtual Outcome GetDataMap(const DataServiceAccount& account, const DataMapQuery& query, int ndOption,
                               int startingRecord, int requestedChunkSize, QVector<DataMapSite>* sites);

    // Start-up, sign-in and project members. The release reply may hold no
    // record (*present false); its absent texts come as empty text.
    struct ReleaseInfo
    {
        int quillGUIID = 0;
        int majorVersion = 0;
        int minorVersion = 0;
        int build = 0;
        int revision = 0;
        QString setupFile;
        QString releaseMessage;
        QString upgradeSetupFile;
    };
    struct ProjectUserItem
    {
        QString firstName;
        QString lastName;
        QString email;
    };
    virtual Outcome GetLastQuillGUIReleaseInfo(const DataServiceAccount& account, bool* present,
                                               ReleaseInfo* info);
    // A members reply without its list is Failed.
    virtual Outcome GetProjectUsers(const DataServiceAccount& account, int projectID,
                                    QVector<ProjectUserItem>* users);
    // content is the scrambled credential text ending in the new password.
    virtual Outcome SetAllPassword(const QByteArray& content, bool* changed);

private:
    QByteArray m_endpoint; // what the SOAP client points at, when built with one
    std::unique_ptr<DataService2SoapProxy> m_proxy;
};
