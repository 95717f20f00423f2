#pragma once
// The operations of the local data service. One object per request (a copy of
// the listening context); it answers through the worker's store. Every
// operation first checks the service account the request carries and the
// user it names; refusals and failures go back as SOAP faults.

#include "dsaccountguard.h"
#include "dsfilesfolder.h"
#include "dssessions.h"

#include "soapDataService2SoapService.h"
#include "tsql/tsqlbridge.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class DsStore;
class QDataStream;

struct DsServiceConfig
{
    QString passPhrase;
    DsFilesFolder files;
    QString geocodingHost; // empty: the program uses its own defaults
    QString geocodingKey;
    DsAccountGuard* accounts = nullptr; // shared by the workers; none: every check is made
    // Wrong user passwords back off per peer as wrong account passwords do.
    DsAccountGuard* userPasswords = nullptr;
    // The proven sign-ins; none: no request beyond the public ones is served.
    DsSessions* sessions = nullptr;
    // Report files kept per user; older ones are removed when a new one is
    // made, and any older than reportMaxAgeHours whenever a report is made.
    int reportsPerUser = 20;
    int reportMaxAgeHours = 24;
    // The most memory one reply may take (grid values before they are
    // packed); a request that would need more is refused before any of it
    // is allocated.
    qint64 maxReplyBytes = qint64(256) << 20;
    // When set, the name of every operation asked for is appended to this
    // file, one line each, before it is served (so tests can count requests).
    QString operationLog;
};

// An operation the service serves: the skeleton's handler of that name.
#define QMX_DS_OPERATION(name) int name(_ns1__##name* request, _ns1__##name##Response& response) override;

class DsService : public DataService2SoapService
{
public:
    DsService(const DsServiceConfig& config, soap_mode mode);
    DsService(const DsService& other);

    DataService2SoapService* copy() override;
    // Names the operation in the fault of one the service does not serve.
    int dispatch() override;
    void SetStore(DsStore* store) { m_store = store; }

    // Set while a request's header has been read and its answer not begun.
    bool requestPending = false;
    // The session token the request presented, and the one its answer
    // hands to the client (a sign-in's), in the header DsSessions::Header.
    QByteArray presentedSession;
    QByteArray grantedSession;

    // Where the time of a getContent went, for the server's --timings
    // summary: when the operation began, was admitted and had its rows,
    // and the bridge's own split of the query. `timed` once all are set.
    struct Stages
    {
        bool timed = false;
        std::chrono::steady_clock::time_point began, admitted, queried;
        // The same moments as CPU time of the worker (TsqlBridge::ThreadCpuNs).
        qint64 beganCpu = 0, admittedCpu = 0, queriedCpu = 0;
        TsqlBridge::Timings bridge;
    };
    Stages stages;

    QMX_DS_OPERATION(GetDatabases)
    QMX_DS_OPERATION(GetGeocodingAccountData)
    QMX_DS_OPERATION(SetAllPassword)
    QMX_DS_OPERATION(GetLastQuillGUIReleaseInfo)
    QMX_DS_OPERATION(GetNumberOfProjects)
    QMX_DS_OPERATION(GetProjects)
    QMX_DS_OPERATION(GetProjectUsers)
    QMX_DS_OPERATION(getContent)
    QMX_DS_OPERATION(getContentClearCode)
    QMX_DS_OPERATION(ExecuteNonQuery3UTF)
    QMX_DS_OPERATION(GetList)
    QMX_DS_OPERATION(GetMappedListGZip)
    QMX_DS_OPERATION(GetMappedList2GZip)
    QMX_DS_OPERATION(GetMappedListwithSymbolGZip)
    QMX_DS_OPERATION(getAnalyteGroups)
    QMX_DS_OPERATION(GetNumberofTimePeriods)
    QMX_DS_OPERATION(GetTimePeriods)
    QMX_DS_OPERATION(GetNumberofCoordinateSystems)
    QMX_DS_OPERATION(getCoordinateSystems)
    QMX_DS_OPERATION(GetNumberofReferenceFiles4)
    QMX_DS_OPERATION(GetReferenceFiles4)
    QMX_DS_OPERATION(getReports)
    QMX_DS_OPERATION(createReportFile)
    QMX_DS_OPERATION(createReportFileforEmail)
    QMX_DS_OPERATION(downloadFileGZip)
    QMX_DS_OPERATION(DownloadAerialChunk3)
    QMX_DS_OPERATION(removeFile)
    QMX_DS_OPERATION(StoreRunTimeLog)
    QMX_DS_OPERATION(StoreRunTimeLogEx)

    // Time series of wells (dsservice_timeseries.cpp).
    QMX_DS_OPERATION(GetNumberofGWLRecords)
    QMX_DS_OPERATION(GetGWLRecordsGZip)
    QMX_DS_OPERATION(GetNumberofGWPRecords)
    QMX_DS_OPERATION(GetGWPRecordsGZip2)
    QMX_DS_OPERATION(GetNumberofGWQRecords)
    QMX_DS_OPERATION(GetGWQRecordsGZip2)
    QMX_DS_OPERATION(GetNumberofGWLByTimePeriodRecords)
    QMX_DS_OPERATION(GetGWLByTimePeriodRecords)
    // Per-site aggregates of data maps (dsservice_datamaps.cpp).
    QMX_DS_OPERATION(GetNumberOfRecordsForDataMapping)
    QMX_DS_OPERATION(GetDataMap)
    // Picked levels of a time period (dsservice_gwlbytimeperiod.cpp).
    QMX_DS_OPERATION(StoreGWLByTimePeriod)
    QMX_DS_OPERATION(DeleteGWLByTimePeriod)
    // The registers' cleanup sites in a box (dsservice_cleanupsites.cpp).
    QMX_DS_OPERATION(GetNumberOfEnviroStorSites)
    QMX_DS_OPERATION(GetEnviroStorSites2GZip)
    QMX_DS_OPERATION(GetGeoTrackerSites4GZip)
    QMX_DS_OPERATION(GetGeoTrackerSiteDetails3)
    // Weather stations' values (dsservice_climate.cpp).
    QMX_DS_OPERATION(GetClimateTimeSeriesGZip)
    // Chunks of gridded maps (dsservice_grids.cpp).
    QMX_DS_OPERATION(GetASCIIGridDataGZip)
    // Chunks of climate-model grids, by day or month (dsservice_cmip.cpp).
    QMX_DS_OPERATION(GetCMIPGridDataGZip)
    // Pieces of rectilinear grids for listed cells (dsservice_rectilinear.cpp).
    QMX_DS_OPERATION(GetRectilinearGridDataGZip)
    // Windows of NEXRAD Stage IV precipitation for listed cells (dsservice_nexrad.cpp).
    QMX_DS_OPERATION(GetNexradStageIVPrecipGridDataGZip)
    // A Landsat image's index values (dsservice_landsat.cpp).
    QMX_DS_OPERATION(GetNDVIGridDataGZip)
    // GeoTracker wells' levels and results (dsservice_geotracker.cpp).
    QMX_DS_OPERATION(GetGeoTrackerGWLRecords4GZip)
    QMX_DS_OPERATION(GetNumberOfGeoTrackerGWQRecords3)
    QMX_DS_OPERATION(GetGeoTrackerGWQRecords3GZip)
    // GeoTracker monitoring wells and permitted tanks in a box (dsservice_gtwells.cpp).
    QMX_DS_OPERATION(GetGeoTrackerWells5GZip)
    QMX_DS_OPERATION(GetGeoTrackerUST4GZip)

    // The project's aerial photos, shapefiles and base maps (dsservice_projectlists.cpp).
    QMX_DS_OPERATION(GetNumberofAerialPhotos)
    QMX_DS_OPERATION(getAerialPhotos2)
    QMX_DS_OPERATION(GetNumberofShapefiles)
    QMX_DS_OPERATION(getShapefiles3)
    QMX_DS_OPERATION(GetBaseMapRecords)
    // Wells, stations, efficiency tests and perforations by id (dsservice_sites.cpp).
    QMX_DS_OPERATION(GetWellsFromIDsGZip)
    QMX_DS_OPERATION(GetNumberofWellEfficiencyRecords)
    QMX_DS_OPERATION(GetWellEfficiencyRecords)
    QMX_DS_OPERATION(GetNumberofWellPerforations)
    QMX_DS_OPERATION(getWellPerforationFromIDs)
    QMX_DS_OPERATION(getWeatherStationsFromIDsGZip)
    QMX_DS_OPERATION(getStationsFromIDs)
    // Stations' flows and quality, Piper samples (dsservice_surfacewater.cpp).
    QMX_DS_OPERATION(GetNumberofSWFlowRecords)
    // The stations' flow network (dsservice_swstations.cpp).
    QMX_DS_OPERATION(GetFlowNetwork)
    QMX_DS_OPERATION(GetSWFlowRecordsGZip)
    QMX_DS_OPERATION(GetNumberofSWQRecords)
    QMX_DS_OPERATION(GetSWQRecordsGZip2)
    QMX_DS_OPERATION(GetNumberofSamples)
    QMX_DS_OPERATION(GetSampleResultsForPiperDiagram2)
    QMX_DS_OPERATION(GetNumberofSWSamples)
    QMX_DS_OPERATION(GetSWSampleResultsForPiperDiagram2)

    // One gzip member of the bytes at libdeflate's fastest level; empty
    // when they cannot be packed.
    static std::vector<unsigned char> GzipMember(const std::vector<unsigned char>& bytes);
    static std::vector<unsigned char> GzipMember(const unsigned char* bytes, size_t size);

    // One site of a data map as the service keeps it (dsservice_datamaps.cpp).
    struct DataMapSite;

private:
    // Account: the public lists. Session: a proven sign-in, the request's
    // user 0 or one of the session's users. SignedIn: one of the session's
    // users, named by the request.
    enum class Need { Account, Session, SignedIn };
    // One page of a site's Piper samples (a well's or a station's).
    // Where a kind's samples and their results are kept.
    struct SampleTables
    {
        const char* samples;
        const char* sampleId;
        const char* site;
        const char* date;
        const char* results;
        const char* resultSample;
        const char* value;
        const char* limit;
    };
    static const SampleTables kWellSamples;
    static const SampleTables kStationSamples;
    // The sites of one data-map question (dsservice_datamaps.cpp), in the
    // order of every page; kept a short while for the pages that follow.
    int DataMapRows(const QString& db, int domain, int matrix, int analyte, int method, double minLongitude,
                    double maxLongitude, double minLatitude, double maxLatitude, const char* minDt,
                    const char* maxDt, std::shared_ptr<const std::vector<DataMapSite>>* result);
    int PiperSamples(const QString& database, const SampleTables& tables, int siteId, int ndOption, int start,
                     int limit, ns1__ArrayOfSampleResultForPiperDiagram** result);
    // Checks the account and the user; on success *database is the attached
    // database the request works in.
    int Admit(const char* userName, const char* password, int userId, const char* databaseName, Need need,
              QString* database);
    // The service account a request carries, through the shared guard.
    int CheckAccount(const char* name, const char* password);
    // The credential content: account, account password, login, password, last.
    int AdmitCredentials(const xsd__base64Binary* content, QStringList* parts);
    // The users of every database with the content's login and password, each
    // check through the per-peer back-off of wrong user passwords; refuses
    // with "unknown user" when there is none. *proven maps attached names
    // (lower case) to user ids.
    int ProveUser(const QStringList& parts, DsSessions::Users* proven, QList<QPair<QString, int>>* found);
    // The SQL of the program as the admitted user sees it.
    TsqlBridge::Result Query(const QString& database, const QString& sql);
    // Whether the admitted user may be given a file of the files folder
    // (absolute path under it): report files only to their maker; other files only
    // when a reference file or symbol visible to the user names them.
    int MayReadFile(const QString& database, const QString& path, bool* allowed);
    // Removes the user's report files beyond the kept number and age.
    void PruneReports(const QString& database);
    // The condition on a table's rows the admitted user may see
    // (DsWellAccess::RowCondition), "1" for a table of no well.
    int VisibleRows(const QString& db, const QString& table, QString* condition);
    // The table as the admitted user sees it, to read in place of
    // "db".table: its rows through VisibleRows.
    int VisibleTable(const QString& db, const QString& table, QString* source);
    // "FROM ... AS rf WHERE ..." of the reference-file operations: the files
    // the admitted user may see of one file type (0 any), linked to one
    // object (objectType 0 well, 1 station, 2 project; id 0 any of that
    // type, and with type 0 any file at all) through a link the user may
    // see, and passing the library's filters (DsReferenceFileFilter); the
    // values bound to it appended to *values. Refuses filters it cannot read.
    int ReferenceFileSource(const QString& db, int fileTypeId, int objectId, int objectType, const QString& filters,
                            QString* source, QVariantList* values);
    // The folder (relative) of a user's report files.
    static QString ReportFolder(const QString& db, int userId);
    bool IsOwnReport(const QString& db, const QString& path) const;
    // How many reference files of db name the file at path, and how many of
    // those pass the condition (over rf, the reference file) that condition
    // gives once the database is found to hold reference files.
    int ReferencesTo(const QString& db, const QString& path, const std::function<int(QString*)>& condition,
                     int* named, int* passing);
    // Whether the file is one of a shapefile that a project of the admitted
    // user lists.
    int IsMembersShapefile(const QString& database, const QString& path, bool* allowed);
    // Whether the file is a symbol's picture (a reference file of no object).
    int IsSymbolFile(const QString& database, const QString& path, bool* symbol);
    // Admit() for a signed-in member of the project.
    int AdmitProjectMember(const char* userName, const char* password, int userId, const char* databaseName,
                           int projectId, QString* database);
    // Admit() and AdmitProjectMember() with what the request carries.
    template <class Request>
    int Admit(const Request* request, Need need, QString* database)
    {
        return Admit(request->UserName, request->Password, request->UserID, request->databaseName, need, database);
    }
    template <class Request>
    int AdmitProjectMember(const Request* request, QString* database)
    {
        return AdmitProjectMember(request->UserName, request->Password, request->UserID, request->databaseName,
                                  request->ProjectID, database);
    }
    // Builds a report into the files folder; *relative is its path there.
    int BuildReport(const QString& db, const char* reportPath, const char* parameterNames,
                    const char* parameterValues, const char* format, QString* relative, qint64* length);
    // A chunk of a grid type's steps over a block (dsservice_grids.cpp);
    // climate-model steps carry their day, and their daily chunks name days.
    int ServeGridChunk(const QString& db, const ns1__GridDataRequestParameters* p, bool climateModel,
                       xsd__base64Binary** result);
    // The steps of a grid type of ncols by nrows cells for the cells the
    // request lists (dsservice_rectilinear.cpp). stepSql selects YEAR,
    // MONTH, day, hour and band of grid type ?1 from day ?2 to day ?3
    // (yyyyMMdd numbers); cellOf places a grid cell in the raster of
    // rasterColumns by rasterRows cells (-1: the raster holds no value).
    struct ListedCellRaster
    {
        QString stepSql;
        int rasterColumns = 0;
        int rasterRows = 0;
        std::function<qint64(qint32)> cellOf;
    };
    int ServeListedCells(const ns1__GridDataRequestParameters* p, int ncols, int nrows, double nodata,
                         const ListedCellRaster& raster, xsd__base64Binary** result);
    int Refuse(const QString& why);
    // SOAP_OK when a reply of `bytes` is within maxReplyBytes, else the fault
    // naming the limit.
    int WithinReplyLimit(qint64 bytes, const QString& what);
    int Fail(const QString& why);
    // A statement of the service's own that failed: a fault and a log line,
    // never "nothing found".
    int CouldNotLook(const QString& what, const QString& error);
    int Lookup(const QString& sql, const QVariantList& values, QList<QVariantList>* rows);
    int Count(const QString& sql, const QVariantList& values, int* count);
    // The rows of one of the service's own statements, or the fault "<what>
    // could not be read".
    int Read(const QString& sql, const QVariantList& values, QList<QVariantList>* rows, const QString& what);
    // A count for a reply, or the fault "<what> could not be counted".
    int Counted(const QString& sql, const QVariantList& values, int* count, const QString& what);
    char* Text(const QString& text);
    xsd__base64Binary* Gzipped(const QByteArray& bytes);
    // A reply of gzip members one after the other, each packed apart (the
    // steps of a grid chunk, packed on several threads); a gzip reader
    // unpacks them into one payload.
    xsd__base64Binary* GzipMembers(const std::vector<std::vector<unsigned char>>& members);
    // A reply's gzip payload of the little-endian records write makes, or
    // the fault "<what> could not be packed".
    int Packed(xsd__base64Binary** result, const QString& what, const std::function<void(QDataStream&)>& write);
    // The array of a list reply: one element per row, each filled by fill.
    template <class Array, class Element, class Fill>
    Array* ArrayOfRows(Array* (*newArray)(struct soap*, int), Element* (*newElement)(struct soap*, int),
                       std::vector<Element*> Array::*elements, const QList<QVariantList>& rows, Fill fill)
    {
        Array* array = newArray(this, -1);
        for (const QVariantList& row : rows) {
            Element* element = newElement(this, -1);
            fill(row, element);
            (array->*elements).push_back(element);
        }
        return array;
    }
    // The rows of a list query, cut to the count the second text gives.
    int ListRows(const QString& database, const char* sql, const char* countSql, QStringList* rows);
    int MappedPayload(const QString& database, const QStringList& rows, bool symbols, xsd__base64Binary** result);

    const DsServiceConfig& m_config;
    DsStore* m_store = nullptr;
    // Set by Admit: the session's users and the user the request acts as
    // (0: the signed-in client before it names a user).
    DsSessions::Users m_sessionUsers;
    int m_userId = 0;
};
