#pragma once
// Client of the data service: one SOAP context per client, one pair of methods
// per service operation, in the service's order. The full form of an
// operation takes the endpoint, the SOAP action, the request and the reply;
// the short form passes a null endpoint and action. Both return the context's
// result code: 0 for success, a gSOAP error code for anything else (transport,
// time-out, HTTP status, XML, SOAP fault).
//
// The endpoint is text the client points at but never copies; the caller keeps
// it alive while the client exists. A client without an endpoint takes the
// configured default service endpoint at its first call and keeps it. The
// service namespace, and with it the SOAP action of each operation, and the
// connect, send and receive time-outs come from the settings. Text travels as
// UTF-8 both ways.
//
// Reply objects live in the client's context until destroy(), reset() or the
// client's end. A client belongs to one thread.

#include "soapStub.h"

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <string>

// The service's operations, in the service's order.
#define QMX_DATASERVICE2_OPERATIONS(X) \
    X(UploadNEXRADSt4PrecipGridFile) \
    X(ImportClimateData) \
    X(ImportClimateStation) \
    X(GetClimateTimeSeriesGZip) \
    X(GetGeocodingAccountData) \
    X(GetDatabases) \
    X(SetAllPassword) \
    X(GetProjects) \
    X(GetNumberOfProjects) \
    X(InitiateOneTimeBackupRequest) \
    X(ExecuteNonQuery3UTFClearCode) \
    X(ExecuteNonQuery3UTF) \
    X(getAnalyteGroups) \
    X(GetUnitID) \
    X(GetNumberofTimePeriods) \
    X(GetTimePeriods) \
    X(GetNumberofGWLByTimePeriodRecords) \
    X(GetGWLByTimePeriodRecords) \
    X(StoreGWLByTimePeriod) \
    X(DeleteGWLByTimePeriod) \
    X(downloadFileGZip) \
    X(uploadFileGZip) \
    X(removeFile) \
    X(getFileSize) \
    X(GetWellsFromIDsGZip) \
    X(GetNumberofWellPerforations) \
    X(getWellPerforationFromIDs) \
    X(GetNumberofWellEfficiencyRecords) \
    X(GetWellEfficiencyRecords) \
    X(GetNumberofGWLRecords) \
    X(GetGWLRecordsGZip) \
    X(GetSimpleGWLRecords) \
    X(GetNumberofGWPRecords) \
    X(GetGWPRecordsGZip2) \
    X(GetNumberofGWQRecords) \
    X(GetGWQRecordsGZip2) \
    X(GetSimpleGWQRecords) \
    X(GetNumberofSamples) \
    X(GetSampleResultsForPiperDiagram2) \
    X(getStationsFromIDs) \
    X(GetNumberofSWFlowRecords) \
    X(GetSWFlowRecordsGZip) \
    X(GetFlowNetwork) \
    X(GetNumberofSWQRecords) \
    X(GetSWQRecordsGZip2) \
    X(GetSimpleSWQRecords) \
    X(GetNumberofSWSamples) \
    X(GetSWSampleResultsForPiperDiagram2) \
    X(GetNumberofAerialPhotos) \
    X(getAerialPhotos2) \
    X(DownloadAerialChunk3) \
    X(ProcessAerialPhoto) \
    X(GetBaseMapRecords) \
    X(GetNumberofShapefiles) \
    X(getShapefiles3) \
    X(GetNumberofCoordinateSystems) \
    X(getCoordinateSystems) \
    X(GetList) \
    X(GetMappedList2GZip) \
    X(GetMappedListwithSymbolGZip) \
    X(GetMappedList) \
    X(GetMappedListGZip) \
    X(GetDataType) \
    X(GetFileType) \
    X(GetShapefileType) \
    X(GetAerialPhotoType) \
    X(getReports) \
    X(createReportFile) \
    X(createReportFileforEmail) \
    X(UploadReport) \
    X(DeleteReport) \
    X(GetProjectUsers) \
    X(GetClientComputers) \
    X(StoreRunTimeLog) \
    X(StoreRunTimeLogEx) \
    X(GetReferenceFiles4) \
    X(GetNumberofReferenceFiles4) \
    X(GetLastQuillGUIReleaseInfo) \
    X(GetLastDataManagerReleaseInfo) \
    X(GetNumberOfEnviroStorSites) \
    X(GetEnviroStorSitesGZip) \
    X(GetEnviroStorSites2GZip) \
    X(GetNumberOfGeoTrackerSites3) \
    X(GetGeoTrackerSites3GZip) \
    X(GetGeoTrackerSiteDetails3) \
    X(GetGeoTrackerSites4GZip) \
    X(GetNumberOfGeoTrackerUST3) \
    X(GetGeoTrackerUST3GZip) \
    X(GetGeoTrackerUSTDetails3) \
    X(GetGeoTrackerUST4GZip) \
    X(GetGeoTrackerWells5GZip) \
    X(GetGeoTrackerGWLRecords4GZip) \
    X(GetNumberOfGeoTrackerGWQRecords3) \
    X(GetGeoTrackerGWQRecords3GZip) \
    X(GetDataMap) \
    X(GetDataMapGZip) \
    X(GetNumberOfRecordsForDataMapping) \
    X(GetRectilinearGridDataGZip) \
    X(GetASCIIGridDataGZip) \
    X(GetNexradStageIVPrecipGridDataGZip) \
    X(GetCMIPGridDataGZip) \
    X(GetNDVIGridDataGZip) \
    X(getWeatherStationsFromIDsGZip) \
    X(getIdentityData2) \
    X(getColumnAttributes) \
    X(getTableContent) \
    X(getContent) \
    X(getContentClearCode) \
    X(getRecordOfDataTrackingTable) \
    X(Rollback) \
    X(ImportWell35) \
    X(ImportWellAlias) \
    X(ImportWellCasing2) \
    X(ImportWellEfficiency2) \
    X(ImportWellsiteLithology) \
    X(ImportGeophysicalData) \
    X(ImportWellProduction) \
    X(ImportGroundwaterElevation2) \
    X(ImportGroundwaterQuality35) \
    X(ImportSWStation2) \
    X(ImportFlow2) \
    X(ImportSurfaceWaterQuality35) \
    X(ImportWQStandardValue2) \
    X(ImportEnviroStorSites) \
    X(ImportGeoTracker3Sites) \
    X(ImportGeoTracker3SampleResult) \
    X(ImportGeoTracker3GeoTrackerWell) \
    X(ImportGeoTracker3GWElevation) \
    X(ImportGeoTracker3GeoZ) \
    X(ImportGeoTracker3PermittedUST) \
    X(UploadASCIIGridFile) \
    X(UploadRectilinearGridFile)


class DataService2SoapProxy : public soap
{
public:
    // The endpoint of every call; null stands for the default endpoint.
    const char* soap_endpoint = nullptr;
    // Calls go to the service itself, never to replies asked ahead
    // (XServicePrefetch): a probe whether the service is alive.
    bool straightToService = false;
    // Runs when a request is about to go out on the connection (never for a
    // reply asked ahead or a request its owner sent); false sends nothing
    // and fails the call as out of reach. Not copied with the client.
    std::function<bool()> beforeSend;

    DataService2SoapProxy();
    explicit DataService2SoapProxy(const char* endpoint);
    DataService2SoapProxy(const DataService2SoapProxy& other);
    DataService2SoapProxy& operator=(const DataService2SoapProxy&) = delete;

    virtual ~DataService2SoapProxy();
    // Sets the modes (UTF-8 text is always added), clears the endpoint,
    // installs the namespace table and applies the configured time-outs.
    virtual void DataService2SoapProxy_init(soap_mode imode, soap_mode omode);
    // A new client over a copy of this context; the caller deletes it.
    virtual DataService2SoapProxy* copy();
    // Deletes the reply objects and frees every allocation of the context.
    virtual void destroy();
    // destroy(), then finalises and re-initialises the context.
    virtual void reset();
    virtual void soap_noheader();
    virtual ::SOAP_ENV__Header* soap_header();
    virtual ::SOAP_ENV__Fault* soap_fault();
    virtual const char* soap_fault_string();
    virtual const char* soap_fault_detail();
    virtual int soap_close_socket();
    virtual int soap_force_close_socket();
    virtual void soap_print_fault(FILE* fd);
    virtual void soap_stream_fault(std::ostream& os);
    virtual char* soap_sprint_fault(char* buf, size_t len);

#define QMX_DATASERVICE2_DECLARE(Op)                                                               \
    virtual int Op(const char* endpoint, const char* action, _ns1__##Op* request,                  \
                   _ns1__##Op##Response& response);                                                \
    virtual int Op(_ns1__##Op* request, _ns1__##Op##Response& response)                            \
    {                                                                                              \
        return Op(nullptr, nullptr, request, response);                                            \
    }
    QMX_DATASERVICE2_OPERATIONS(QMX_DATASERVICE2_DECLARE)
#undef QMX_DATASERVICE2_DECLARE

private:
    // The steps every operation shares; the callables prepare and write the
    // request body (count pass and send pass), read the reply, and empty it
    // again when the reply came under an error status. Compiled once for all
    // operations: each operation adds only its own small callables.
    int Invoke(const char* endpoint, const char* action, const char* operation,
               const std::function<void()>& serialize, const std::function<int()>& put,
               const std::function<void()>& get, const std::function<void()>& clear);
    void InstallNamespaces();
    // The request's message as it goes out, into *key after the endpoint and
    // the action (what tells replies asked ahead apart).
    int RequestKey(const char* action, const std::function<int()>& put, std::string* key);
    static size_t ReceiveKept(struct soap* ctx, char* buffer, size_t length);
    static size_t ReceiveRecorded(struct soap* ctx, char* buffer, size_t length);

    std::string m_defaultEndpoint; // what soap_endpoint points at when it fell back
    std::string m_namespace;       // the "ns1" namespace URI in use
    std::string m_action;          // the action of the call under way
    struct Namespace m_namespaces[6];
    // A reply asked ahead, read as if it came off the connection; and the
    // reply of a call asked ahead, kept as it comes.
    const std::string* m_kept = nullptr;
    size_t m_keptAt = 0;
    std::string* m_recorded = nullptr;
    const std::string* m_recordedKey = nullptr; // until it is handed over
    size_t (*m_socketReceive)(struct soap*, char*, size_t) = nullptr;
};
