#pragma once
// The operations of the local data service. One object per request (a copy of
// the listening context); it answers through the worker's store. Every
// operation first checks the service account the request carries and the
// user it names; refusals and failures go back as SOAP faults.

#include "dsaccountguard.h"
#include "dsfilesfolder.h"

#include "soapDataService2SoapService.h"

#include <QList>
#include <QString>
#include <QVariant>

class DsStore;

struct DsServiceConfig
{
    QString passPhrase;
    DsFilesFolder files;
    QString geocodingHost; // empty: the program uses its own defaults
    QString geocodingKey;
    DsAccountGuard* accounts = nullptr; // shared by the workers; none: every check is made
    // When set, the name of every operation asked for is appended to this
    // file, one line each, before it is served (so tests can count requests).
    QString operationLog;
};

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

    int GetDatabases(_ns1__GetDatabases* request, _ns1__GetDatabasesResponse& response) override;
    int GetGeocodingAccountData(_ns1__GetGeocodingAccountData* request,
                                _ns1__GetGeocodingAccountDataResponse& response) override;
    int SetAllPassword(_ns1__SetAllPassword* request, _ns1__SetAllPasswordResponse& response) override;
    int GetLastQuillGUIReleaseInfo(_ns1__GetLastQuillGUIReleaseInfo* request,
                                   _ns1__GetLastQuillGUIReleaseInfoResponse& response) override;
    int GetNumberOfProjects(_ns1__GetNumberOfProjects* request, _ns1__GetNumberOfProjectsResponse& response) override;
    int GetProjects(_ns1__GetProjects* request, _ns1__GetProjectsResponse& response) override;
    int GetProjectUsers(_ns1__GetProjectUsers* request, _ns1__GetProjectUsersResponse& response) override;
    int getContent(_ns1__getContent* request, _ns1__getContentResponse& response) override;
    int getContentClearCode(_ns1__getContentClearCode* request, _ns1__getContentClearCodeResponse& response) override;
    int ExecuteNonQuery3UTF(_ns1__ExecuteNonQuery3UTF* request, _ns1__ExecuteNonQuery3UTFResponse& response) override;
    int GetList(_ns1__GetList* request, _ns1__GetListResponse& response) override;
    int GetMappedListGZip(_ns1__GetMappedListGZip* request, _ns1__GetMappedListGZipResponse& response) override;
    int GetMappedList2GZip(_ns1__GetMappedList2GZip* request, _ns1__GetMappedList2GZipResponse& response) override;
    int GetMappedListwithSymbolGZip(_ns1__GetMappedListwithSymbolGZip* request,
                                    _ns1__GetMappedListwithSymbolGZipResponse& response) override;
    int getAnalyteGroups(_ns1__getAnalyteGroups* request, _ns1__getAnalyteGroupsResponse& response) override;
    int GetNumberofTimePeriods(_ns1__GetNumberofTimePeriods* request,
                               _ns1__GetNumberofTimePeriodsResponse& response) override;
    int GetTimePeriods(_ns1__GetTimePeriods* request, _ns1__GetTimePeriodsResponse& response) override;
    int GetNumberofCoordinateSystems(_ns1__GetNumberofCoordinateSystems* request,
                                     _ns1__GetNumberofCoordinateSystemsResponse& response) override;
    int getCoordinateSystems(_ns1__getCoordinateSystems* request, _ns1__getCoordinateSystemsResponse& response) override;
    int GetNumberofReferenceFiles4(_ns1__GetNumberofReferenceFiles4* request,
                                   _ns1__GetNumberofReferenceFiles4Response& response) override;
    int GetReferenceFiles4(_ns1__GetReferenceFiles4* request, _ns1__GetReferenceFiles4Response& response) override;
    int getReports(_ns1__getReports* request, _ns1__getReportsResponse& response) override;
    int createReportFile(_ns1__createReportFile* request, _ns1__createReportFileResponse& response) override;
    int createReportFileforEmail(_ns1__createReportFileforEmail* request,
                                 _ns1__createReportFileforEmailResponse& response) override;
    int downloadFileGZip(_ns1__downloadFileGZip* request, _ns1__downloadFileGZipResponse& response) override;
    int removeFile(_ns1__removeFile* request, _ns1__removeFileResponse& response) override;
    int StoreRunTimeLog(_ns1__StoreRunTimeLog* request, _ns1__StoreRunTimeLogResponse& response) override;
    int StoreRunTimeLogEx(_ns1__StoreRunTimeLogEx* request, _ns1__StoreRunTimeLogExResponse& response) override;

    // Time series of wells (dsservice_timeseries.cpp).
    int GetNumberofGWLRecords(_ns1__GetNumberofGWLRecords* request, _ns1__GetNumberofGWLRecordsResponse& response) override;
    int GetGWLRecordsGZip(_ns1__GetGWLRecordsGZip* request, _ns1__GetGWLRecordsGZipResponse& response) override;
    int GetNumberofGWPRecords(_ns1__GetNumberofGWPRecords* request, _ns1__GetNumberofGWPRecordsResponse& response) override;
    int GetGWPRecordsGZip2(_ns1__GetGWPRecordsGZip2* request, _ns1__GetGWPRecordsGZip2Response& response) override;
    int GetNumberofGWQRecords(_ns1__GetNumberofGWQRecords* request, _ns1__GetNumberofGWQRecordsResponse& response) override;
    int GetGWQRecordsGZip2(_ns1__GetGWQRecordsGZip2* request, _ns1__GetGWQRecordsGZip2Response& response) override;
    int GetNumberofGWLByTimePeriodRecords(_ns1__GetNumberofGWLByTimePeriodRecords* request,
                                          _ns1__GetNumberofGWLByTimePeriodRecordsResponse& response) override;
    int GetGWLByTimePeriodRecords(_ns1__GetGWLByTimePeriodRecords* request,
                                  _ns1__GetGWLByTimePeriodRecordsResponse& response) override;
    // Picked levels of a time period (dsservice_gwlbytimeperiod.cpp).
    int StoreGWLByTimePeriod(_ns1__StoreGWLByTimePeriod* request, _ns1__StoreGWLByTimePeriodResponse& response) override;
    int DeleteGWLByTimePeriod(_ns1__DeleteGWLByTimePeriod* request,
                              _ns1__DeleteGWLByTimePeriodResponse& response) override;
    // Weather stations' values (dsservice_climate.cpp).
    int GetClimateTimeSeriesGZip(_ns1__GetClimateTimeSeriesGZip* request,
                                 _ns1__GetClimateTimeSeriesGZipResponse& response) override;
    // GeoTracker wells' levels and results (dsservice_geotracker.cpp).
    int GetGeoTrackerGWLRecords4GZip(_ns1__GetGeoTrackerGWLRecords4GZip* request,
                                     _ns1__GetGeoTrackerGWLRecords4GZipResponse& response) override;
    int GetNumberOfGeoTrackerGWQRecords3(_ns1__GetNumberOfGeoTrackerGWQRecords3* request,
                                         _ns1__GetNumberOfGeoTrackerGWQRecords3Response& response) override;
    int GetGeoTrackerGWQRecords3GZip(_ns1__GetGeoTrackerGWQRecords3GZip* request,
                                     _ns1__GetGeoTrackerGWQRecords3GZipResponse& response) override;

    // The project's aerial photos, shapefiles and base maps (dsservice_projectlists.cpp).
    int GetNumberofAerialPhotos(_ns1__GetNumberofAerialPhotos* request,
                                _ns1__GetNumberofAerialPhotosResponse& response) override;
    int getAerialPhotos2(_ns1__getAerialPhotos2* request, _ns1__getAerialPhotos2Response& response) override;
    int GetNumberofShapefiles(_ns1__GetNumberofShapefiles* request,
                              _ns1__GetNumberofShapefilesResponse& response) override;
    int getShapefiles3(_ns1__getShapefiles3* request, _ns1__getShapefiles3Response& response) override;
    int GetBaseMapRecords(_ns1__GetBaseMapRecords* request, _ns1__GetBaseMapRecordsResponse& response) override;
    // Wells, stations, efficiency tests and perforations by id (dsservice_sites.cpp).
    int GetWellsFromIDsGZip(_ns1__GetWellsFromIDsGZip* request, _ns1__GetWellsFromIDsGZipResponse& response) override;
    int GetNumberofWellEfficiencyRecords(_ns1__GetNumberofWellEfficiencyRecords* request,
                                         _ns1__GetNumberofWellEfficiencyRecordsResponse& response) override;
    int GetWellEfficiencyRecords(_ns1__GetWellEfficiencyRecords* request,
                                 _ns1__GetWellEfficiencyRecordsResponse& response) override;
    int GetNumberofWellPerforations(_ns1__GetNumberofWellPerforations* request,
                                    _ns1__GetNumberofWellPerforationsResponse& response) override;
    int getWellPerforationFromIDs(_ns1__getWellPerforationFromIDs* request,
                                  _ns1__getWellPerforationFromIDsResponse& response) override;
    int getWeatherStationsFromIDsGZip(_ns1__getWeatherStationsFromIDsGZip* request,
                                      _ns1__getWeatherStationsFromIDsGZipResponse& response) override;
    int getStationsFromIDs(_ns1__getStationsFromIDs* request, _ns1__getStationsFromIDsResponse& response) override;
    // Stations' flows and quality, Piper samples (dsservice_surfacewater.cpp).
    int GetNumberofSWFlowRecords(_ns1__GetNumberofSWFlowRecords* request,
                                 _ns1__GetNumberofSWFlowRecordsResponse& response) override;
    int GetSWFlowRecordsGZip(_ns1__GetSWFlowRecordsGZip* request, _ns1__GetSWFlowRecordsGZipResponse& response) override;
    int GetNumberofSWQRecords(_ns1__GetNumberofSWQRecords* request, _ns1__GetNumberofSWQRecordsResponse& response) override;
    int GetSWQRecordsGZip2(_ns1__GetSWQRecordsGZip2* request, _ns1__GetSWQRecordsGZip2Response& response) override;
    int GetNumberofSamples(_ns1__GetNumberofSamples* request, _ns1__GetNumberofSamplesResponse& response) override;
    int GetSampleResultsForPiperDiagram2(_ns1__GetSampleResultsForPiperDiagram2* request,
                                         _ns1__GetSampleResultsForPiperDiagram2Response& response) override;
    int GetNumberofSWSamples(_ns1__GetNumberofSWSamples* request, _ns1__GetNumberofSWSamplesResponse& response) override;
    int GetSWSampleResultsForPiperDiagram2(_ns1__GetSWSampleResultsForPiperDiagram2* request,
                                           _ns1__GetSWSampleResultsForPiperDiagram2Response& response) override;

private:
    enum class Need { Account, SignedIn };
    // One page of a site's Piper samples (siteColumn WellID or SWStationID).
    int PiperSamples(const QString& database, const char* siteColumn, int siteId, int ndOption, int start, int limit,
                     ns1__ArrayOfSampleResultForPiperDiagram** result);
    // Checks the account and the user; on success *database is the attached
    // database the request works in.
    int Admit(const char* userName, const char* password, int userId, const char* databaseName, Need need,
              QString* database);
    // The service account a request carries, through the shared guard.
    int CheckAccount(const char* name, const char* password);
    // The credential content: account, account password, login, password, last.
    int AdmitCredentials(const xsd__base64Binary* content, QStringList* parts);
    // Admit() for a signed-in member of the project.
    int AdmitProjectMember(const char* userName, const char* password, int userId, const char* databaseName,
                           int projectId, QString* database);
    // Builds a report into the files folder; *relative is its path there.
    int BuildReport(const QString& db, const char* reportPath, const char* parameterNames,
                    const char* parameterValues, const char* format, QString* relative, qint64* length);
    int Refuse(const QString& why);
    int Fail(const QString& why);
    // A statement of the service's own that failed: a fault and a log line,
    // never "nothing found".
    int CouldNotLook(const QString& what, const QString& error);
    int Lookup(const QString& sql, const QVariantList& values, QList<QVariantList>* rows);
    int Count(const QString& sql, const QVariantList& values, int* count);
    char* Text(const QString& text);
    xsd__base64Binary* Gzipped(const QByteArray& bytes);
    // The rows of a list query, cut to the count the second text gives.
    int ListRows(const QString& database, const char* sql, const char* countSql, QStringList* rows);
    int MappedPayload(const QString& database, const QStringList& rows, bool symbols, xsd__base64Binary** result);

    const DsServiceConfig& m_config;
    DsStore* m_store = nullptr;
};
