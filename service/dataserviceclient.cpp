#include "service/dataserviceclient.h"

#include "service/dataserviceclientcall.h"
#include "service/dataservicegtwells.h"

#include <QHash>
#include <QMutex>

#include <climits>

using namespace dataserviceclientcall;

namespace {
// gSOAP time-outs: seconds when positive, microseconds when negative.
qint64 TimeoutMs(int value)
{
    // Widened before multiplying, because a large number of seconds would overflow an int once in
    // milliseconds: 3,000,000 s becomes 3,000,000,000 ms, beyond the 32-bit range. A value of 30
    // gives 30000.
    if (value > 0)
        return qint64(value) * 1000;
    // Microseconds come in as negative numbers, so the sign is dropped and the rest divided:
    // -500000 gives 500 ms. The division cuts off fractions, so -1500 gives 1. Zero also takes
    // this path and stays 0, which is gSOAP's way of saying no time-out. The widening comes before
    // the negation, so even the smallest int can be negated.
    return -qint64(value) / 1000;
}
} // namespace

// Leaves the proxy's soap_endpoint null, which is what makes the proxy fall back to the configured
// default service at its first call.
DataServiceClient::DataServiceClient() : m_proxy(std::make_unique<DataService2SoapProxy>()) {}

// Keeps the endpoint in m_endpoint because the proxy stores just a pointer to the text. The
// pointer stays good as long as m_endpoint isn't changed: assigning to it or detaching it later
// would leave soap_endpoint pointing at freed memory, so code that ever does so must set
// soap_endpoint again. The caller may change or drop its own array, since QByteArray shares its
// data and copies on write.
DataServiceClient::DataServiceClient(const QByteArray& endpoint)
    : m_endpoint(endpoint), m_proxy(std::make_unique<DataService2SoapProxy>())
{
    // Never null, even for an empty endpoint: a client built with one must
    // not fall back to the default.
    m_proxy->soap_endpoint = m_endpoint.constData();
}

// Defined here, where DataService2SoapProxy is a complete type, because the unique_ptr has to
// delete the proxy in this destructor.
DataServiceClient::~DataServiceClient() = default;

// Tells more about a failed call than its Outcome does, but only for calls made through m_proxy.
int DataServiceClient::LastErrorCode() const
{
    // This is the gSOAP context's own code, 0 for success, and the next call on the same proxy can
    // replace it, so read it right after the call in question. A reader can report Outcome::Failed
    // without touching it, as GetList does for a reply without an array. The GeoTracker functions
    // at the end of the file use a local proxy, so their errors never show up here.
    return m_proxy->error;
}

// Reads the limits back from the context rather than from a copy kept beside it, so the answer is
// what the next call will really use, whether it came from the settings or from SetCallTimeouts.
DataServiceClient::Timeouts DataServiceClient::CallTimeouts() const
{
    // The first three limits apply to single steps: connecting, and each wait to send or receive.
    // The transfer limit is gSOAP's bound on a whole message, so a slow but steady reply can pass
    // the receive limit and still run into this one.
    Timeouts t;
    t.connect = TimeoutMs(m_proxy->connect_timeout);
    t.send = TimeoutMs(m_proxy->send_timeout);
    t.receive = TimeoutMs(m_proxy->recv_timeout);
    t.transfer = TimeoutMs(m_proxy->transfer_timeout);
    return t;
}

// Overwrites all four limits at once. To change one of them, take the result of CallTimeouts,
// alter that member and pass it back; a Timeouts built from scratch replaces the other three as
// well.
void DataServiceClient::SetCallTimeouts(const Timeouts& t)
{
    // SoapTimeout has to undo what TimeoutMs does, since the context holds seconds as positive and
    // microseconds as negative numbers. Storing plain milliseconds here would turn 500 ms into 500
    // seconds.
    m_proxy->connect_timeout = SoapTimeout(t.connect);
    m_proxy->send_timeout = SoapTimeout(t.send);
    m_proxy->recv_timeout = SoapTimeout(t.receive);
    m_proxy->transfer_timeout = SoapTimeout(t.transfer);
}

// Sends a prepared binary request and gets rows of text back. The content is passed on as it is;
// nothing here looks into it or checks nValues against it.
Outcome DataServiceClient::getContent(const DataServiceAccount& account, const QByteArray& content,
                                      int nValues, QStringList* rows)
{
    // The proxy has two overloads of each operation, so the bare member pointer is ambiguous until
    // Ask's parameter type picks one. The request type follows from the operation, which is why
    // the lambda takes auto&: a field that this operation's request doesn't have fails to compile.
    // The lambda captures by reference, so it must run before Ask returns, while the arguments
    // still exist.
    return Ask(*m_proxy, &DataService2SoapProxy::getContent, account,
               [&](auto& r, Wire& w) { r.content = w.Binary(content); r.nValues = nValues; }, RowsInto(rows));
}

Outcome DataServiceClient::getContentClearCode(const DataServiceAccount& account,
                                               const QByteArray& content, int nValues,
                                               QStringList* rows)
{
    // Same fields and same reader as getContent. The operation is the one difference, so a change
    // to how either request is filled most likely belongs in both.
    return Ask(*m_proxy, &DataService2SoapProxy::getContentClearCode, account,
               [&](auto& r, Wire& w) { r.content = w.Binary(content); r.nValues = nValues; }, RowsInto(rows));
}

// Tells apart three things: whether the call worked (the Outcome), whether the service sent a
// result at all (present), and what the result says (successful and rowsAffected).
Outcome DataServiceClient::ExecuteNonQuery3UTF(const DataServiceAccount& account,
                                               const QByteArray& content, ExecutionResult* result)
{
    return Ask(*m_proxy, &DataService2SoapProxy::ExecuteNonQuery3UTF, account,
               [&](auto& r, Wire& w) { r.content = w.Binary(content); },
               [&](const ns1__executionResult* r) {
                   *result = ExecutionResult();
                   // The result has just been reset, so a reply without a result leaves present at
                   // the default of ExecutionResult and no numbers of an earlier call behind. That
                   // case still returns Outcome::Ok, so a caller has to look at present before it
                   // believes successful or rowsAffected.
                   if (r) {
                       result->present = true;
                       result->successful = r->successful;
                       result->rowsAffected = r->numberOfRowAffected;
                   }
                   // Ok even when r->successful is false: the outcome speaks for the call, not for
                   // the statement that was run.
                   return Outcome::Ok;
               });
}

Outcome DataServiceClient::removeFile(const DataServiceAccount& account, const QString& filePath)
{
    // Send takes no reader, so the Outcome is the one answer the caller gets; a result value in
    // the reply would not be passed on.
    return Send(*m_proxy, &DataService2SoapProxy::removeFile, account,
                [&](auto& r, Wire& w) { r.filePath = w.Text(filePath); });
}

// One of the operations asked without an account. The request is filled with the binary content
// alone, so whatever the service needs to know about the caller has to be inside it.
Outcome DataServiceClient::GetGeocodingAccountData(const QByteArray& content, QStringList* values)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetGeocodingAccountData,
               [&](auto& r, Wire& w) { r.content = w.Binary(content); }, RowsInto(values));
}

Outcome DataServiceClient::GetDatabases(const QByteArray& content, QStringList* values)
{
    // Like GetGeocodingAccountData, this goes out without an account, so it can be asked before
    // one is known.
    return Ask(*m_proxy, &DataService2SoapProxy::GetDatabases,
               [&](auto& r, Wire& w) { r.content = w.Binary(content); }, RowsInto(values));
}

Outcome DataServiceClient::StoreRunTimeLog(const DataServiceAccount& account,
                                           const QString& logMessage)
{
    // Sent without a reader, so a caller that logs can't learn more than whether the call went
    // through.
    return Send(*m_proxy, &DataService2SoapProxy::StoreRunTimeLog, account,
                [&](auto& r, Wire& w) { r.logMessage = w.Text(logMessage); });
}

Outcome DataServiceClient::StoreRunTimeLogEx(const DataServiceAccount& account,
                                             const QString& logMessage,
                                             const QString& clientComputerName,
                                             const QString& clientComputerIP)
{
    // The computer's name and address come from the caller and are sent as given; nothing here
    // finds them out or checks them.
    return Send(*m_proxy, &DataService2SoapProxy::StoreRunTimeLogEx, account, [&](auto& r, Wire& w) {
        r.logMessage = w.Text(logMessage);
        r.clientComputerName = w.Text(clientComputerName);
        r.clientComputerIP = w.Text(clientComputerIP);
    });
}

// Gives the total for GetGWLRecordsGZip to page through. Both must be given the same wellID, or
// the total belongs to another list than the pages.
Outcome DataServiceClient::GetNumberofGWLRecords(const DataServiceAccount& account, int wellID,
                                                 int* count)
{
    // This filler takes just the request, whereas fillers that send text or bytes also take a
    // Wire. Ask accepts both shapes, so plain numbers need no second parameter.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofGWLRecords, account,
               [&](auto& r) { r.wellID = wellID; }, Into(count));
}

// Fetches one page of the well's records. It does not loop: the caller moves startingRecord on by
// its page size until the count from GetNumberofGWLRecords is covered. For 250 records in pages of
// 100 that makes three calls, the last of them with 50 records left to deliver.
Outcome DataServiceClient::GetGWLRecordsGZip(const DataServiceAccount& account, int wellID,
                                             int startingRecord, int requestedChunkSize,
                                             QByteArray* payload)
{
    // Page sets the two paging fields, which the paged requests have in common, so their names are
    // spelled in one place. The reader hands over the reply's payload; this method doesn't parse
    // any records from it.
    return Ask(*m_proxy, &DataService2SoapProxy::GetGWLRecordsGZip, account,
               [&](auto& r) { r.wellID = wellID; Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

Outcome DataServiceClient::GetNumberofGWPRecords(const DataServiceAccount& account, int wellID,
                                                 int* count)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofGWPRecords, account,
               [&](auto& r) { r.wellID = wellID; }, Into(count));
}

Outcome DataServiceClient::GetGWPRecordsGZip2(const DataServiceAccount& account, int wellID,
                                              int startingRecord, int requestedChunkSize,
                                              QByteArray* payload)
{
    // The same filling as for GetGWLRecordsGZip. The payload is for another operation, though, so
    // a caller must not feed it to code that expects the records of that one.
    return Ask(*m_proxy, &DataService2SoapProxy::GetGWPRecordsGZip2, account,
               [&](auto& r) { r.wellID = wellID; Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

// The count depends on the well and the analyte together, so GetGWQRecordsGZip2 has to be called
// with the same pair for the total to fit its pages.
Outcome DataServiceClient::GetNumberofGWQRecords(const DataServiceAccount& account, int wellID,
                                                 int analyteID, int* count)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofGWQRecords, account,
               [&](auto& r) { r.wellID = wellID; r.analyteID = analyteID; }, Into(count));
}

Outcome DataServiceClient::GetGWQRecordsGZip2(const DataServiceAccount& account, int wellID,
                                              int analyteID, int startingRecord,
                                              int requestedChunkSize, QByteArray* payload)
{
    // Both IDs are plain ints, as are the two paging numbers, so the compiler can't notice
    // arguments in the wrong order. Assigning them by field name here at least keeps the request
    // itself clear of the order in which the service lists them.
    return Ask(*m_proxy, &DataService2SoapProxy::GetGWQRecordsGZip2, account, [&](auto& r) {
        r.wellID = wellID;
        r.analyteID = analyteID;
        Page(r, startingRecord, requestedChunkSize);
    }, PayloadInto(payload));
}

Outcome DataServiceClient::GetClimateTimeSeriesGZip(const DataServiceAccount& account,
                                                    int stationID, int dataTypeID,
                                                    int startingRecord, int requestedChunkSize,
                                                    QByteArray* payload)
{
    // The request spells its fields StationID and DataTypeID, while the surface-water requests use
    // stationID. The names must match each operation's generated type exactly; the generic lambda
    // turns a wrong case into a compile error rather than an empty field.
    return Ask(*m_proxy, &DataService2SoapProxy::GetClimateTimeSeriesGZip, account, [&](auto& r) {
        r.StationID = stationID;
        r.DataTypeID = dataTypeID;
        Page(r, startingRecord, requestedChunkSize);
    }, PayloadInto(payload));
}

// The grid operations all send the same request parameters.
static void FillGridParameters(const DataServiceClient::GridDataRequest& request, Wire& w,
                               ns1__GridDataRequestParameters* parameters)
{
    // Texts and the cell list go through the Wire, which the four grid methods pass in from their
    // filler; numbers are copied directly. The result is therefore meant for the one request that
    // this Wire serves and shouldn't be kept for a later call.
    parameters->startDateTime = w.Text(request.startDateTime);
    parameters->endDateTime = w.Text(request.endDateTime);
    parameters->GridTypeID = request.gridTypeID;
    parameters->nodata = request.nodata;
    parameters->col0 = request.col0;
    parameters->col1 = request.col1;
    parameters->row0 = request.row0;
    parameters->row1 = request.row1;
    // The col and row range and cellindex are filled whatever this flag says. Nothing is dropped
    // here on its account, so a caller should not count on unused members being left out of the
    // request.
    parameters->useCellIndex = request.useCellIndex;
    parameters->cellindex = w.Binary(request.cellIndex);
    parameters->Interval = request.interval;
}

Outcome DataServiceClient::GetASCIIGridDataGZip(const DataServiceAccount& account, const GridDataRequest& request,
                                                QByteArray* payload)
{
    // Declared outside the lambda because the request takes just its address. The filler has
    // already returned when the request is written out, so a local inside the lambda would be gone
    // by then and the request would point at dead stack memory. Here it lives until Ask has
    // finished.
    ns1__GridDataRequestParameters parameters;
    return Ask(*m_proxy, &DataService2SoapProxy::GetASCIIGridDataGZip, account, [&](auto& r, Wire& w) {
        FillGridParameters(request, w, &parameters);
        r.requestParameters = &parameters;
    }, PayloadInto(payload));
}

Outcome DataServiceClient::GetCMIPGridDataGZip(const DataServiceAccount& account, const GridDataRequest& request,
                                               QByteArray* payload)
{
    // Outlives the call for the same reason as in GetASCIIGridDataGZip. The request types of the
    // grid operations differ although their parameters don't, so the filling is shared and the
    // call itself is written out per operation.
    ns1__GridDataRequestParameters parameters;
    return Ask(*m_proxy, &DataService2SoapProxy::GetCMIPGridDataGZip, account, [&](auto& r, Wire& w) {
        FillGridParameters(request, w, &parameters);
        r.requestParameters = &parameters;
    }, PayloadInto(payload));
}

Outcome DataServiceClient::GetRectilinearGridDataGZip(const DataServiceAccount& account, const GridDataRequest& request,
                                                      QByteArray* payload)
{
    // A fresh set per call, so nothing of an earlier grid request can leak into this one.
    ns1__GridDataRequestParameters parameters;
    return Ask(*m_proxy, &DataService2SoapProxy::GetRectilinearGridDataGZip, account, [&](auto& r, Wire& w) {
        FillGridParameters(request, w, &parameters);
        r.requestParameters = &parameters;
    }, PayloadInto(payload));
}

Outcome DataServiceClient::GetNexradStageIVPrecipGridDataGZip(const DataServiceAccount& account,
                                                              const GridDataRequest& request, QByteArray* payload)
{
    // As in the other grid methods, r.requestParameters will point at this local, so it must stay
    // in scope until Ask returns.
    ns1__GridDataRequestParameters parameters;
    return Ask(*m_proxy, &DataService2SoapProxy::GetNexradStageIVPrecipGridDataGZip, account, [&](auto& r, Wire& w) {
        FillGridParameters(request, w, &parameters);
        r.requestParameters = &parameters;
    }, PayloadInto(payload));
}

// Does not go through FillGridParameters, because this operation has a parameter type of its own:
// it names a scene and a list of cells where the others send a time range and a col and row range.
Outcome DataServiceClient::GetNDVIGridDataGZip(const DataServiceAccount& account, const QString& sceneId,
                                               int dataType, const QByteArray& cells, QByteArray* payload)
{
    // Filled inside the lambda, where the Wire is at hand, but owned by this method, since the
    // request holds a pointer to it while it is being sent.
    ns1__NDVIGridDataRequestParameters parameters;
    return Ask(*m_proxy, &DataService2SoapProxy::GetNDVIGridDataGZip, account, [&](auto& r, Wire& w) {
        parameters.SceneID = w.Text(sceneId);
        parameters.DataType = dataType;
        parameters.cells = w.Binary(cells);
        r.requestParameters = &parameters;
    }, PayloadInto(payload));
}

Outcome DataServiceClient::GetGeoTrackerGWLRecords4GZip(const DataServiceAccount& account,
                                                        int wellID, int startingRecord,
                                                        int requestedChunkSize, QByteArray* payload)
{
    // The field is WellID here and wellID in GetGWLRecordsGZip. The two operations are separate,
    // and an ID that is valid for one is not thereby known to the other.
    return Ask(*m_proxy, &DataService2SoapProxy::GetGeoTrackerGWLRecords4GZip, account,
               [&](auto& r) { r.WellID = wellID; Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

// A template because the generated request types have no common base and share only these four
// field names. It serves the count and page methods that select by area, and the GeoTracker
// functions at the end of the file too.
template <typename Request>
static void SetBox(Request& r, const DataServiceClient::SiteBox& box)
{
    // The bounds go out as given, neither swapped nor clamped, so minimum and maximum have to be
    // in order before they get here.
    r.minLongitude = box.minLongitude;
    r.maxLongitude = box.maxLongitude;
    r.minLatitude = box.minLatitude;
    r.maxLatitude = box.maxLatitude;
}

Outcome DataServiceClient::GetNumberOfEnviroStorSites(const DataServiceAccount& account, const SiteBox& box,
                                                      int* count)
{
    // Filled through SetBox just as the page request is, so the count and the pages can't drift
    // apart in how they describe the area.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberOfEnviroStorSites, account,
               [&](auto& r) { SetBox(r, box); }, Into(count));
}

Outcome DataServiceClient::GetEnviroStorSites2GZip(const DataServiceAccount& account, const SiteBox& box,
                                                   int startingRecord, int requestedChunkSize, QByteArray* payload)
{
    // The box must stay the same from page to page. A map that moves during loading would
    // otherwise shift which records startingRecord refers to; start again at the first page when
    // the box changes.
    return Ask(*m_proxy, &DataService2SoapProxy::GetEnviroStorSites2GZip, account,
               [&](auto& r) { SetBox(r, box); Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

Outcome DataServiceClient::GetGeoTrackerSites4GZip(const DataServiceAccount& account, const SiteBox& box,
                                                   int startingRecord, int requestedChunkSize, QByteArray* payload)
{
    // Filled exactly like GetEnviroStorSites2GZip, but there is a different operation behind it,
    // so a count from GetNumberOfEnviroStorSites says nothing about the number of sites here.
    return Ask(*m_proxy, &DataService2SoapProxy::GetGeoTrackerSites4GZip, account,
               [&](auto& r) { SetBox(r, box); Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

Outcome DataServiceClient::GetNumberOfGeoTrackerGWQRecords3(const DataServiceAccount& account,
                                                            int wellID, const QString& analyte,
                                                            int* count)
{
    // The analyte is a text here, not an ID as in GetNumberofGWQRecords, which is why this filler
    // needs the Wire.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberOfGeoTrackerGWQRecords3, account,
               [&](auto& r, Wire& w) { r.WellID = wellID; r.Analyte = w.Text(analyte); }, Into(count));
}

Outcome DataServiceClient::GetGeoTrackerGWQRecords3GZip(const DataServiceAccount& account,
                                                        int wellID, const QString& analyte,
                                                        int startingRecord, int requestedChunkSize,
                                                        QByteArray* payload)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetGeoTrackerGWQRecords3GZip, account,
               [&](auto& r, Wire& w) {
                   // The well and the analyte text must be the ones given to
                   // GetNumberOfGeoTrackerGWQRecords3, down to the spelling, if its count is to
                   // decide when the last page has been read.
                   r.WellID = wellID;
                   r.Analyte = w.Text(analyte);
                   Page(r, startingRecord, requestedChunkSize);
               },
               PayloadInto(payload));
}

Outcome DataServiceClient::GetNumberofGWLByTimePeriodRecords(const DataServiceAccount& account,
                                                             int timePeriodID, int* count)
{
    // This request spells the field timePeriodID, while the paged one below has TimePeriodID. Both
    // take the same ID.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofGWLByTimePeriodRecords, account,
               [&](auto& r) { r.timePeriodID = timePeriodID; }, Into(count));
}

Outcome DataServiceClient::GetGWLByTimePeriodRecords(const DataServiceAccount& account,
                                                     int timePeriodID, int startingRecord,
                                                     int requestedChunkSize,
                                                     QVector<TimePeriodLevel>* levels)
{
    // Unlike the GZip operations, the reply here is a real array of records. EntriesInto is given
    // the member that holds the array and a function that fills an entry it is handed, whereas the
    // ItemsInto used elsewhere takes a function that returns a new item.
    return Ask(*m_proxy, &DataService2SoapProxy::GetGWLByTimePeriodRecords, account,
               [&](auto& r) { r.TimePeriodID = timePeriodID; Page(r, startingRecord, requestedChunkSize); },
               EntriesInto(levels, &ns1__ArrayOfGWLByTimePeriodRecord::GWLByTimePeriodRecord,
                           [](const ns1__GWLByTimePeriodRecord& e, TimePeriodLevel& level) {
                               level.wellID = e.WellID;
                               level.timePeriodID = e.TimePeriodID;
                               level.elevation = e.GWLElevation;
                               // Taken over as the service gives it, with no change of unit or
                               // time zone.
                               level.dateTime = e.GWLDateTime;
                           }));
}

// The Outcome says whether the call went through, and *stored carries the service's own answer.
// Check the Outcome first: a value in *stored means something only after Outcome::Ok.
Outcome DataServiceClient::StoreGWLByTimePeriod(const DataServiceAccount& account,
                                                int timePeriodID, int wellID,
                                                float groundwaterElevation, double elapsedTime,
                                                bool* stored)
{
    // The level is a float and the elapsed time a double, as in the method's own parameters, so no
    // precision is lost between the caller and the request.
    return Ask(*m_proxy, &DataService2SoapProxy::StoreGWLByTimePeriod, account, [&](auto& r) {
        r.TimePeriodID = timePeriodID;
        r.WellID = wellID;
        r.GroundwaterElevation = groundwaterElevation;
        r.elapsedTime = elapsedTime;
    }, Into(stored));
}

Outcome DataServiceClient::DeleteGWLByTimePeriod(const DataServiceAccount& account,
                                                 int timePeriodID, int wellID, bool* deleted)
{
    // The time period and the well are the whole key. No record number or time is sent, so the
    // caller can't narrow the deletion down further than that pair.
    return Ask(*m_proxy, &DataService2SoapProxy::DeleteGWLByTimePeriod, account,
               [&](auto& r) { r.TimePeriodID = timePeriodID; r.WellID = wellID; }, Into(deleted));
}

Outcome DataServiceClient::GetList(const DataServiceAccount& account, const QString& sql1,
                                   const QString& sql2, QStringList* values)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetList, account,
               [&](auto& r, Wire& w) { r.sql1 = w.Text(sql1); r.sql2 = w.Text(sql2); },
               [&](const ns1__ArrayOfString* result) {
                   // A reply without the array counts as a failure and leaves *values as it was.
                   // An array that is present but empty is a good answer: it replaces *values with
                   // an empty list and returns Ok, so callers can tell "no rows" from "no answer".
                   if (!result)
                       return Outcome::Failed;
                   *values = Rows(result);
                   return Outcome::Ok;
               });
}

Outcome DataServiceClient::GetMappedList2GZip(const DataServiceAccount& account, const QString& sql,
                                              QByteArray* payload)
{
    // The statement travels as one text and is passed on as given; building it correctly, quoting
    // included, is up to the caller.
    return Ask(*m_proxy, &DataService2SoapProxy::GetMappedList2GZip, account,
               [&](auto& r, Wire& w) { r.sql = w.Text(sql); }, PayloadInto(payload));
}

Outcome DataServiceClient::GetMappedListwithSymbolGZip(const DataServiceAccount& account,
                                                       const QString& sql, QByteArray* payload)
{
    // Same request as GetMappedList2GZip, but another operation answers, so its payload needs the
    // reader meant for it.
    return Ask(*m_proxy, &DataService2SoapProxy::GetMappedListwithSymbolGZip, account,
               [&](auto& r, Wire& w) { r.sql = w.Text(sql); }, PayloadInto(payload));
}

Outcome DataServiceClient::GetMappedListGZip(const DataServiceAccount& account, const QString& sql1,
                                             const QString& sql2, QByteArray* payload)
{
    // Takes the same two texts as GetList, but the answer comes as one payload instead of an array
    // of strings.
    return Ask(*m_proxy, &DataService2SoapProxy::GetMappedListGZip, account,
               [&](auto& r, Wire& w) { r.sql1 = w.Text(sql1); r.sql2 = w.Text(sql2); },
               PayloadInto(payload));
}

Outcome DataServiceClient::getAnalyteGroups(const DataServiceAccount& account, int startingRecord,
                                            int requestedChunkSize,
                                            QVector<AnalyteGroupItem>* groups)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getAnalyteGroups, account,
               [&](auto& r) { Page(r, startingRecord, requestedChunkSize); },
               ItemsInto(groups, &ns1__ArrayOfAnalyteGroup::AnalyteGroup, [](const ns1__AnalyteGroup& e) {
                   // Everything is copied into the item because the reply's objects live in the
                   // proxy's context and go away with its next destroy(). An item that kept one of
                   // their pointers would dangle soon after the call. The same holds for the other
                   // item functions below.
                   AnalyteGroupItem item;
                   item.analyteGroupID = e.AnalyteGroupID;
                   item.name = Text(e.Name);
                   item.guid = Text(e.GUID);
                   item.comments = Text(e.comments);
                   return item;
               }));
}

Outcome DataServiceClient::GetNumberofCoordinateSystems(const DataServiceAccount& account,
                                                        int* count)
{
    // This request has no fields of its own to fill, but Ask still expects a filler, hence the
    // empty lambda.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofCoordinateSystems, account, [](auto&) {},
               Into(count));
}

Outcome DataServiceClient::getCoordinateSystems(const DataServiceAccount& account,
                                                int startingRecord, int requestedChunkSize,
                                                QVector<CoordinateSystemItem>* systems)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getCoordinateSystems, account,
               [&](auto& r) { Page(r, startingRecord, requestedChunkSize); },
               ItemsInto(systems, &ns1__ArrayOfCoordinateSystem::CoordinateSystem,
                         [](const ns1__CoordinateSystem& e) {
                             // The projection, datum and zone are taken over as separate numbers.
                             // Nothing here checks that they make a usable system, so code that
                             // builds a projection from the item has to deal with unknown IDs.
                             CoordinateSystemItem item;
                             item.coordinateSystemId = e.CoordinateSystemId;
                             item.projectionID = e.ProjectionID;
                             item.datumID = e.DatumID;
                             item.zoneNumber = e.ZoneNumber;
                             item.falseEasting = e.FalseEasting;
                             item.falseNorthing = e.FalseNorthing;
                             item.hemisphere = Text(e.Hemisphere);
                             item.description = Text(e.Description);
                             return item;
                         }));
}

Outcome DataServiceClient::GetNumberofAerialPhotos(const DataServiceAccount& account, int projectID,
                                                   int* count)
{
    // Counts per project, so ask again when the project changes; the total serves to page through
    // getAerialPhotos2 with the same ID.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofAerialPhotos, account,
               [&](auto& r) { r.ProjectID = projectID; }, Into(count));
}

Outcome DataServiceClient::getAerialPhotos2(const DataServiceAccount& account, int projectID,
                                            int startingRecord, int requestedChunkSize,
                                            QVector<AerialPhotoItem>* photos)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getAerialPhotos2, account,
               [&](auto& r) { r.ProjectID = projectID; Page(r, startingRecord, requestedChunkSize); },
               ItemsInto(photos, &ns1__ArrayOfAerialPhoto::AerialPhoto, [](const ns1__AerialPhoto& e) {
                   // Describes a photo without its image. The pictures are fetched tile by tile
                   // through DownloadAerialChunk3, which takes a path, a resolution level and a
                   // tile number.
                   AerialPhotoItem item;
                   item.aerialPhotoId = e.AerialPhotoId;
                   item.coordinateSystemId = e.CoordinateSystemId;
                   item.name = Text(e.Name);
                   item.description = Text(e.Description);
                   item.path = Text(e.Path);
                   item.fileTypeId = e.FileTypeId;
                   item.subfolder = Text(e.Subfolder);
                   item.filename = Text(e.Filename);
                   item.uid = Text(e.UID);
                   item.xll = e.XLL;
                   item.yll = e.YLL;
                   item.xur = e.XUR;
                   item.yur = e.YUR;
                   item.pixelX = e.PixelX;
                   item.pixelY = e.PixelY;
                   item.layer = e.Layer;
                   item.defaultOn = e.DefaultOn;
                   // The cast fixes the item's type at 64 bits whatever integer type the generated
                   // field has. The number itself is unchanged: no other unit, no time-zone shift.
                   item.fileDateTime = qint64(e.FileDateTime);
                   item.tileResolution = e.TileResolution;
                   item.numberOfResolutionLevels = e.NumberOfResolutionLevels;
                   item.isBackground = e.IsBackground;
                   return item;
               }));
}

Outcome DataServiceClient::GetBaseMapRecords(const DataServiceAccount& account, int projectID,
                                             int nRecords, QVector<BaseMapItem>* maps)
{
    // Takes a number of records but no starting record, so it can't be paged: nRecords has to be
    // large enough for the whole list in one call.
    return Ask(*m_proxy, &DataService2SoapProxy::GetBaseMapRecords, account,
               [&](auto& r) { r.ProjectID = projectID; r.nRecords = nRecords; },
               ItemsInto(maps, &ns1__ArrayOfBaseMapRecord::BaseMapRecord, [](const ns1__BaseMapRecord& e) {
                   BaseMapItem item;
                   item.name = Text(e.name);
                   item.url = Text(e.URL);
                   item.comments = Text(e.comments);
                   item.uid = Text(e.uid);
                   item.minZoomLevel = e.minZoomLevel;
                   item.maxZoomLevel = e.maxZoomLevel;
                   item.defaultOn = e.DefaultOn;
                   item.layer = e.Layer;
                   item.opacity = e.Opacity;
                   item.osmTypeID = e.OSMTypeID;
                   item.cacheMap = e.CacheMap;
                   return item;
               }));
}

Outcome DataServiceClient::GetNumberOfProjects(const DataServiceAccount& account, int* count)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberOfProjects, account, [](auto&) {}, Into(count));
}

Outcome DataServiceClient::GetProjects(const DataServiceAccount& account,
                                       QVector<ProjectItem>* projects)
{
    // Returns the projects in a single reply, without paging, so GetNumberOfProjects isn't needed
    // to read the list to its end.
    return Ask(*m_proxy, &DataService2SoapProxy::GetProjects, account, [](auto&) {},
               ItemsInto(projects, &ns1__ArrayOfProject::Project, [](const ns1__Project& e) {
                   ProjectItem item;
                   item.projectID = e.ProjectID;
                   item.name = Text(e.Name);
                   item.nZoomSteps = e.nZoomSteps;
                   item.isActive = e.isActive;
                   item.coordinateSystemID = e.CoordinateSystemID;
                   // The extent is copied as it stands. The numbers belong with the
                   // coordinateSystemID of the same item, so they must not be compared between
                   // projects before that has been looked at.
                   item.xmin = e.xmin;
                   item.ymin = e.ymin;
                   item.xmax = e.xmax;
                   item.ymax = e.ymax;
                   return item;
               }));
}

Outcome DataServiceClient::GetNumberofShapefiles(const DataServiceAccount& account, int projectID,
                                                 int* count)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofShapefiles, account,
               [&](auto& r) { r.ProjectID = projectID; }, Into(count));
}

Outcome DataServiceClient::getShapefiles3(const DataServiceAccount& account, int projectID,
                                          int startingRecord, int requestedChunkSize,
                                          QVector<ShapefileItem>* shapefiles)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getShapefiles3, account,
               [&](auto& r) { r.ProjectID = projectID; Page(r, startingRecord, requestedChunkSize); },
               ItemsInto(shapefiles, &ns1__ArrayOfShapefile3::Shapefile3, [](const ns1__Shapefile3& e) {
                   // Holds the description and the drawing settings of a shapefile, not its
                   // shapes.
                   ShapefileItem item;
                   item.shapefileId = e.ShapefileId;
                   item.coordinateSystemId = e.CoordinateSystemId;
                   item.fileTypeId = e.FileTypeId;
                   item.name = Text(e.Name);
                   item.path = Text(e.Path);
                   item.subfolder = Text(e.Subfolder);
                   item.storedFilename = Text(e.StoredFilename);
                   item.uid = Text(e.UID);
                   item.layer = e.Layer;
                   item.defaultOn = e.DefaultOn;
                   item.fillPolygon = e.FillPolygon;
                   item.defaultLineWidth = e.DefaultLineWidth;
                   item.rgb = e.RGB;
                   item.defaultOpacity = e.DefaultOpacity;
                   item.labelField = e.LabelField;
                   item.labelRGB = e.LabelRGB;
                   item.labelSize = e.LabelSize;
                   item.showLabel = e.ShowLabel;
                   // The date arrives as seven separate numbers, from year down to millisecond,
                   // and stays that way. They are neither checked nor joined here, so test the
                   // date for validity after building one from them.
                   item.year = e.Year;
                   item.month = e.Month;
                   item.day = e.Day;
                   item.hour = e.Hour;
                   item.minute = e.Minute;
                   item.second = e.Second;
                   item.milliSecond = e.MilliSecond;
                   item.usePrj = e.UsePrj;
                   return item;
               }));
}

Outcome DataServiceClient::GetNumberofTimePeriods(const DataServiceAccount& account, int projectID,
                                                  int* count)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofTimePeriods, account,
               [&](auto& r) { r.ProjectID = projectID; }, Into(count));
}

Outcome DataServiceClient::GetTimePeriods(const DataServiceAccount& account, int projectID,
                                          int startingRecord, int requestedChunkSize,
                                          QVector<TimePeriodItem>* periods)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetTimePeriods, account,
               [&](auto& r) { r.ProjectID = projectID; Page(r, startingRecord, requestedChunkSize); },
               ItemsInto(periods, &ns1__ArrayOfTimePeriod::TimePeriod, [](const ns1__TimePeriod& e) {
                   // Start and end are copied as the service sends them, without a check that the
                   // start comes first.
                   TimePeriodItem item;
                   item.timePeriodID = e.TimePeriodID;
                   item.name = Text(e.Name);
                   item.startDateTime = e.StartDateTime;
                   item.endDateTime = e.EndDateTime;
                   return item;
               }));
}

Outcome DataServiceClient::GetWellsFromIDsGZip(const DataServiceAccount& account,
                                               const QByteArray& wellIDs, int startingRecord,
                                               int requestedChunkSize, QByteArray* payload)
{
    // ID lists go in through w.Bytes, whereas content and cell lists use w.Binary. The array is
    // handed on in whatever form the caller gave it, and the same list has to come with each page,
    // since startingRecord counts within the wells it selects.
    return Ask(*m_proxy, &DataService2SoapProxy::GetWellsFromIDsGZip, account,
               [&](auto& r, Wire& w) { r.wellIDs = w.Bytes(wellIDs); Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

Outcome DataServiceClient::getWeatherStationsFromIDsGZip(const DataServiceAccount& account,
                                                         const QByteArray& stationIDs,
                                                         int startingRecord, int requestedChunkSize,
                                                         QByteArray* payload)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getWeatherStationsFromIDsGZip, account,
               [&](auto& r, Wire& w) {
                   // Like the well IDs in GetWellsFromIDsGZip, the list is sent again with each
                   // page; leaving it out after the first one would ask a different question.
                   r.StationIDs = w.Bytes(stationIDs);
                   Page(r, startingRecord, requestedChunkSize);
               },
               PayloadInto(payload));
}

Outcome DataServiceClient::getStationsFromIDs(const DataServiceAccount& account,
                                              const QByteArray& stationIDs, int startingRecord,
                                              int requestedChunkSize, QVector<Station>* stations)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getStationsFromIDs, account,
               [&](auto& r, Wire& w) {
                   r.StationIDs = w.Bytes(stationIDs);
                   Page(r, startingRecord, requestedChunkSize);
               },
               EntriesInto(stations, &ns1__ArrayOfStation::Station, [](const ns1__Station& e, Station& s) {
                   // Station keeps the spelling of the service's field names, CoordindateSystemID
                   // included, so the copy runs name to name. Correcting the spelling on one side
                   // alone breaks the build; the generated type sets the right-hand side.
                   s.CoordindateSystemID = e.CoordindateSystemID;
                   s.SWStationID = e.SWStationID;
                   s.StationGroupID = e.StationGroupID;
                   s.StationTypeID = e.StationTypeID;
                   s.XCoord = e.XCoord;
                   s.YCoord = e.YCoord;
                   s.longitude = e.longitude;
                   s.latitude = e.latitude;
                   s.XYMethodID = e.XYMethodID;
                   s.Name = Text(e.Name);
                   s.NumberOfPhotos = e.NumberOfPhotos;
                   s.NumberOfDocuments = e.NumberOfDocuments;
                   s.CountyID = e.CountyID;
               }));
}

Outcome DataServiceClient::GetFlowNetwork(const DataServiceAccount& account, const QByteArray& stationIDs,
                                          int includeDubiousData, QVector<FlowLink>* links)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetFlowNetwork, account,
               [&](auto& r, Wire& w) {
                   r.SWStationIDs = w.Bytes(stationIDs);
                   // An int in the method and in the request, passed on unchanged, so it isn't
                   // narrowed to 0 or 1 here.
                   r.includeDubiousData = includeDubiousData;
               },
               EntriesInto(links, &ns1__ArrayOfFlowNetWork::FlowNetWork, [](const ns1__FlowNetWork& e, FlowLink& l) {
                   // A link has a direction, from one station to another. Swapping the two fields
                   // would still compile, as both are IDs of the same kind, and would turn the
                   // network around.
                   l.FromSWStationID = e.FromSWStationID;
                   l.ToSWStationID = e.ToSWStationID;
               }));
}

Outcome DataServiceClient::GetNumberofWellPerforations(const DataServiceAccount& account,
                                                       const QByteArray& wellIDs, int* count)
{
    // Asked with the list of wells that getWellPerforationFromIDs will get, so one count covers
    // the paging for the whole list rather than for a single well.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofWellPerforations, account,
               [&](auto& r, Wire& w) { r.wellIDs = w.Bytes(wellIDs); }, Into(count));
}

Outcome DataServiceClient::getWellPerforationFromIDs(const DataServiceAccount& account,
                                                     const QByteArray& wellIDs, int startingRecord,
                                                     int requestedChunkSize,
                                                     QVector<WellPerforation>* perforations)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getWellPerforationFromIDs, account,
               [&](auto& r, Wire& w) { r.wellIDs = w.Bytes(wellIDs); Page(r, startingRecord, requestedChunkSize); },
               EntriesInto(perforations, &ns1__ArrayOfWellPerforation::WellPerforation,
                           [](const ns1__WellPerforation& e, WellPerforation& p) {
                               // An entry is one interval of one well, so WellID alone doesn't
                               // identify it; IntervalNumber has to be used along with it.
                               p.WellID = e.WellID;
                               p.IntervalNumber = e.IntervalNumber;
                               p.DepthTop = e.DepthTop;
                               p.DepthBottom = e.DepthBottom;
                               p.OutsideDiameter = e.OutsideDiameter;
                               p.InsideDiameter = e.InsideDiameter;
                               p.CasingMaterial = Text(e.CasingMaterial);
                               p.Comments = Text(e.Comments);
                               p.GravelDepthTop = e.GravelDepthTop;
                               p.GravelDepthBottom = e.GravelDepthBottom;
                               p.PerforationType = Text(e.PerforationType);
                           }));
}

Outcome DataServiceClient::GetNumberofWellEfficiencyRecords(const DataServiceAccount& account,
                                                            int wellID, int* count)
{
    // The total for GetWellEfficiencyRecords, valid for this wellID alone.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofWellEfficiencyRecords, account,
               [&](auto& r) { r.wellID = wellID; }, Into(count));
}

Outcome DataServiceClient::GetWellEfficiencyRecords(const DataServiceAccount& account, int wellID,
                                                    int startingRecord, int requestedChunkSize,
                                                    QVector<WellEfficiency>* records)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetWellEfficiencyRecords, account,
               [&](auto& r) { r.wellID = wellID; Page(r, startingRecord, requestedChunkSize); },
               EntriesInto(records, &ns1__ArrayOfWellEfficiencyRecord::WellEfficiencyRecord,
                           [](const ns1__WellEfficiencyRecord& e, WellEfficiency& r) {
                               // The measured and the derived figures are both copied from the
                               // reply. Nothing is recalculated, so an efficiency here is the
                               // service's value even where the other fields would allow working
                               // it out.
                               r.WellID = e.WellID;
                               r.WellEfficiencyID = e.WellEfficiencyID;
                               r.TestDate = e.TestDate;
                               r.DischargePressure = e.DischargePressure;
                               r.StaticLevel = e.StaticLevel;
                               r.PumpingLevel = e.PumpingLevel;
                               r.FrictionLoss = e.FrictionLoss;
                               r.PumpingRate = e.PumpingRate;
                               r.KWInput = e.KWInput;
                               r.MotorEfficiency = e.MotorEfficiency;
                               r.MotorHP = e.MotorHP;
                               r.PumpEfficiency = e.PumpEfficiency;
                               r.TotalHead = e.TotalHead;
                               r.MotorLoad = e.MotorLoad;
                               r.OverallEfficiency = e.OverallEfficiency;
                               r.DataTrackingID = Text(e.DataTrackingID);
                               r.Comments = Text(e.Comments);
                               // The mark is just carried along. Dubious records are not dropped
                               // here, so code that averages or plots them has to decide for
                               // itself.
                               r.IsDubious = e.IsDubious;
                           }));
}

Outcome DataServiceClient::GetNumberofSWFlowRecords(const DataServiceAccount& account, int stationID,
                                                    int* count)
{
    // Takes a station where the groundwater methods take a well. Both are plain ints, so a well ID
    // passed by mistake compiles and asks about an unrelated station.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofSWFlowRecords, account,
               [&](auto& r) { r.stationID = stationID; }, Into(count));
}

Outcome DataServiceClient::GetSWFlowRecordsGZip(const DataServiceAccount& account, int stationID,
                                                int startingRecord, int requestedChunkSize,
                                                QByteArray* payload)
{
    // One page per call, to be repeated with the same stationID until the total from
    // GetNumberofSWFlowRecords is reached.
    return Ask(*m_proxy, &DataService2SoapProxy::GetSWFlowRecordsGZip, account,
               [&](auto& r) { r.stationID = stationID; Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

Outcome DataServiceClient::GetNumberofSWQRecords(const DataServiceAccount& account, int stationID,
                                                 int analyteID, int* count)
{
    // The surface-water twin of GetNumberofGWQRecords: the station and the analyte together define
    // what is counted.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofSWQRecords, account,
               [&](auto& r) { r.stationID = stationID; r.analyteID = analyteID; }, Into(count));
}

Outcome DataServiceClient::GetSWQRecordsGZip2(const DataServiceAccount& account, int stationID,
                                              int analyteID, int startingRecord,
                                              int requestedChunkSize, QByteArray* payload)
{
    // Must be given the station and analyte of the count, for the reason that applies to the
    // groundwater pages as well.
    return Ask(*m_proxy, &DataService2SoapProxy::GetSWQRecordsGZip2, account, [&](auto& r) {
        r.stationID = stationID;
        r.analyteID = analyteID;
        Page(r, startingRecord, requestedChunkSize);
    }, PayloadInto(payload));
}

Outcome DataServiceClient::GetNumberofSamples(const DataServiceAccount& account, int wellID, int* count)
{
    // Counts by well alone. GetSampleResultsForPiperDiagram2 also sends ndOption and analyteID, so
    // don't rely on this number as the exact length of that list.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofSamples, account,
               [&](auto& r) { r.wellID = wellID; }, Into(count));
}

Outcome DataServiceClient::GetNumberofSWSamples(const DataServiceAccount& account, int stationID,
                                                int* count)
{
    // Likewise takes only the station, while the paged request for stations has two more settings.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofSWSamples, account,
               [&](auto& r) { r.stationID = stationID; }, Into(count));
}

namespace {
// Both piper replies: the samples of a well or of a station.
auto SamplesInto(QVector<DataServiceClient::PiperSample>* samples)
{
    // Returns a reader that still refers to the caller's vector, so it has to be used within the
    // same call. Because the return type is auto, the function must be defined above the methods
    // that use it; a mere declaration would not tell the compiler the type.
    return EntriesInto(samples, &ns1__ArrayOfSampleResultForPiperDiagram::SampleResultForPiperDiagram,
                       [](const ns1__SampleResultForPiperDiagram& e, DataServiceClient::PiperSample& s) {
                           s.SampleID = e.SampleID;
                           // Filled for both replies, also for the one asked by station, since the
                           // two share a record type. The request decides how this ID is to be
                           // read.
                           s.WellID = e.WellID;
                           s.SampleDateTime = e.SampleDateTime;
                           // The concentrations are copied without a change of unit, so any
                           // conversion a diagram needs is still to be done by its code.
                           s.CACO3 = e.CACO3;
                           s.SO4 = e.SO4;
                           s.Cl = e.Cl;
                           s.Ca = e.Ca;
                           s.Mg = e.Mg;
                           s.Na = e.Na;
                           s.K = e.K;
                           s.CO3 = e.CO3;
                           s.HCO3 = e.HCO3;
                           s.Comments = Text(e.Comments);
                       });
}
} // namespace

// Here ndOption comes before analyteID, while GetSWSampleResultsForPiperDiagram2 takes them the
// other way round. All of them are ints, so a call copied from one to the other compiles with the
// two values swapped.
Outcome DataServiceClient::GetSampleResultsForPiperDiagram2(const DataServiceAccount& account,
                                                            int wellID, int ndOption, int analyteID,
                                                            int startingRecord, int requestedChunkSize,
                                                            QVector<PiperSample>* samples)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetSampleResultsForPiperDiagram2, account, [&](auto& r) {
        r.wellID = wellID;
        // gSOAP writes an underscore of an XML name as _USCORE in C++ identifiers, so this field
        // is called ND_Option in the message.
        r.ND_USCOREOption = ndOption;
        r.analyteID = analyteID;
        Page(r, startingRecord, requestedChunkSize);
    }, SamplesInto(samples));
}

Outcome DataServiceClient::GetSWSampleResultsForPiperDiagram2(const DataServiceAccount& account,
                                                              int stationID, int analyteID,
                                                              int ndOption, int startingRecord,
                                                              int requestedChunkSize,
                                                              QVector<PiperSample>* samples)
{
    // Differs from the well version in the ID field and in the operation; the reply has the same
    // type, so both use SamplesInto.
    return Ask(*m_proxy, &DataService2SoapProxy::GetSWSampleResultsForPiperDiagram2, account, [&](auto& r) {
        r.stationID = stationID;
        r.analyteID = analyteID;
        r.ND_USCOREOption = ndOption;
        Page(r, startingRecord, requestedChunkSize);
    }, SamplesInto(samples));
}

Outcome DataServiceClient::GetLastQuillGUIReleaseInfo(const DataServiceAccount& account, bool* present,
                                                      ReleaseInfo* info)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetLastQuillGUIReleaseInfo, account, [](auto&) {},
               [&](const ns1__QuillGUIReleaseInfo* r) {
                   *present = r != nullptr;
                   *info = ReleaseInfo();
                   // Both outputs have been set by now, so a reply without release information
                   // gives *present false, an empty *info and Outcome::Ok. "No release known" is
                   // thus not an error, and callers test *present before comparing versions.
                   if (r) {
                       info->quillGUIID = r->QuillGUIID;
                       // The version stays four numbers, to be compared from major down to
                       // revision. Comparing them as text would go wrong: "10" sorts before "9".
                       info->majorVersion = r->MajorVersion;
                       info->minorVersion = r->MinorVersion;
                       info->build = r->Build;
                       info->revision = r->Revision;
                       info->setupFile = Text(r->SetupFile);
                       info->releaseMessage = Text(r->ReleaseMessage);
                       info->upgradeSetupFile = Text(r->UpgradeSetupFile);
                   }
                   return Outcome::Ok;
               });
}

Outcome DataServiceClient::GetProjectUsers(const DataServiceAccount& account, int projectID,
                                           QVector<ProjectUserItem>* users)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetProjectUsers, account,
               [&](auto& r) { r.ProjectID = projectID; },
               ItemsInto(users, &ns1__ArrayOfProjectUser::ProjectUser, [](const ns1__ProjectUser& e) {
                   // The whole list comes in one reply, as the request has a project but no paging
                   // fields.
                   ProjectUserItem item;
                   item.firstName = Text(e.FirstName);
                   item.lastName = Text(e.LastName);
                   item.email = Text(e.Email);
                   return item;
               }));
}

Outcome DataServiceClient::SetAllPassword(const QByteArray& content, bool* changed)
{
    // Goes out without an account; the binary content is all the request is given. *changed is the
    // service's answer and should be read only after Outcome::Ok.
    return Ask(*m_proxy, &DataService2SoapProxy::SetAllPassword,
               [&](auto& r, Wire& w) { r.content = w.Binary(content); }, Into(changed));
}

// Fetches one chunk of a file. The caller asks for the chunks one after another with the same
// requestedChunkSize, because the same chunkNumber means another stretch of the file when the size
// changes.
Outcome DataServiceClient::downloadFileGZip(const DataServiceAccount& account, const QString& fromPath,
                                            const QString& toPath, int requestedChunkSize, int chunkNumber,
                                            QByteArray* payload)
{
    return Ask(*m_proxy, &DataService2SoapProxy::downloadFileGZip, account,
               [&](auto& r, Wire& w) {
                   r.fromPath = w.Text(fromPath);
                   // The target path is merely sent along. No file is written here; the bytes end
                   // up in *payload, and storing them is the caller's part.
                   r.toPath = w.Text(toPath);
                   r.requestedChunkSize = requestedChunkSize;
                   r.chunkNumber = chunkNumber;
               },
               PayloadInto(payload));
}

Outcome DataServiceClient::DownloadAerialChunk3(const DataServiceAccount& account, const QString& fromPath,
                                                int resolutionLevel, int tileNumber, int* chunkSize,
                                                QByteArray* content)
{
    return Ask(*m_proxy, &DataService2SoapProxy::DownloadAerialChunk3, account,
               [&](auto& r, Wire& w) {
                   r.fromPath = w.Text(fromPath);
                   r.resolutionlevel = resolutionLevel;
                   r.tilenumber = tileNumber;
               },
               [&](const ns1__fileDetails* d) {
                   // No details at all means a failed call, and both outputs keep their old
                   // values, so they must not be used after Outcome::Failed.
                   if (!d)
                       return Outcome::Failed;
                   *chunkSize = d->chunkSize;
                   // The content may be missing in three ways: no element, no buffer, or a size of
                   // zero. In those cases *content is cleared, so that the previous tile isn't
                   // taken for this one, and the call still counts as Ok. Otherwise the bytes are
                   // copied, since the buffer belongs to the reply in the proxy's context.
                   // *chunkSize is the service's figure, so use content->size() for the number of
                   // bytes really at hand.
                   if (d->chunkContent && d->chunkContent->__ptr && d->chunkContent->__size > 0)
                       *content = QByteArray(reinterpret_cast<const char*>(d->chunkContent->__ptr),
                                             d->chunkContent->__size);
                   else
                       content->clear();
                   return Outcome::Ok;
               });
}

namespace {
// Both report requests: which report, its parameters and the file format.
template <class Request>
void FillReport(Request& r, Wire& w, const QString& reportPath, const QString& parameterNames,
                const QString& parameterValues, const QString& format)
{
    // Names and values travel as two separate texts and are passed on unsplit. Nothing here checks
    // that they list the same number of parameters, so the caller has to keep them in step.
    r.reportPath = w.Text(reportPath);
    r.parameterNames = w.Text(parameterNames);
    r.parameterValues = w.Text(parameterValues);
    r.format = w.Text(format);
}
} // namespace

Outcome DataServiceClient::createReportFile(const DataServiceAccount& account, const QString& reportPath,
                                            const QString& parameterNames, const QString& parameterValues,
                                            const QString& format, FileDetails* details)
{
    return Ask(*m_proxy, &DataService2SoapProxy::createReportFile, account,
               [&](auto& r, Wire& w) { FillReport(r, w, reportPath, parameterNames, parameterValues, format); },
               [&](const ns1__fileDetails* d) {
                   // Has the report made, but hands back only a description of the file: its path,
                   // length and division into chunks. The content member that DownloadAerialChunk3
                   // reads is not looked at here, so the file has to be fetched separately.
                   // Without details the call fails and *details keeps its old values.
                   if (!d)
                       return Outcome::Failed;
                   details->fromPath = Text(d->fromPath);
                   details->fileLength = d->fileLength;
                   details->chunkSize = d->chunkSize;
                   details->totalChunks = d->totalChunks;
                   return Outcome::Ok;
               });
}

Outcome DataServiceClient::createReportFileforEmail(const DataServiceAccount& account, const QString& reportPath,
                                                    const QString& parameterNames, const QString& parameterValues,
                                                    const QString& format, const QString& recipients, bool* sent)
{
    return Ask(*m_proxy, &DataService2SoapProxy::createReportFileforEmail, account,
               [&](auto& r, Wire& w) {
                   // Uses the same filling as createReportFile, so a report sent by mail gets the
                   // same parameters as one made for download. Only the recipients are added, as
                   // one text that is not split or checked here.
                   FillReport(r, w, reportPath, parameterNames, parameterValues, format);
                   r.recipients = w.Text(recipients);
               },
               Into(sent));
}

Outcome DataServiceClient::getReports(const DataServiceAccount& account, int projectID, int startingRecord,
                                      int requestedChunkSize, QVector<ReportItem>* reports)
{
    return Ask(*m_proxy, &DataService2SoapProxy::getReports, account,
               [&](auto& r) { r.ProjectID = projectID; Page(r, startingRecord, requestedChunkSize); },
               ItemsInto(reports, &ns1__ArrayOfReport::Report, [](const ns1__Report& e) {
                   // The need flags say which inputs the report asks for, such as wells, stations
                   // or a date, so they are to be read before parameterNames and parameterValues
                   // are put together for createReportFile.
                   ReportItem item;
                   item.reportID = e.ReportID;
                   item.guid = Text(e.GUID);
                   item.reportName = Text(e.ReportName);
                   item.reportPath = Text(e.ReportPath);
                   item.reportType = e.ReportType;
                   item.needWells = e.NeedWells;
                   item.needStations = e.NeedStations;
                   item.needDatetime = e.NeedDatetime;
                   item.needAliasSourceID = e.NeedAliasSourceID;
                   item.needWellReferenceType = e.NeedWellReferenceType;
                   item.needAnalyteIDsGW = e.NeedAnalyteIDsGW;
                   item.needAnalyteIDsSW = e.NeedAnalyteIDsSW;
                   item.comments = Text(e.comments);
                   item.orderByFields = Text(e.OrderByFields);
                   return item;
               }));
}

namespace {
// Both reference-file requests: whose files, of which type, matching what.
template <class Request>
void FillReferenceFiles(Request& r, Wire& w, int fileTypeID, int objectID, int objectType,
                        const QByteArray& matchPattern)
{
    // Shared by the count and the page request so that both select by the same four values. A new
    // filter belongs here, not in one of the callers, or the count would stop fitting the pages.
    r.FileTypeID = fileTypeID;
    r.ObjectID = objectID;
    r.ObjectType = objectType;
    r.matchPattern = w.Bytes(matchPattern);
}
} // namespace

Outcome DataServiceClient::GetNumberofReferenceFiles4(const DataServiceAccount& account, int fileTypeID,
                                                      int objectID, int objectType, const QByteArray& matchPattern,
                                                      int* count)
{
    // Has no thumbnail settings, as these concern what is sent for a file and not which files are
    // found.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofReferenceFiles4, account,
               [&](auto& r, Wire& w) { FillReferenceFiles(r, w, fileTypeID, objectID, objectType, matchPattern); },
               Into(count));
}

Outcome DataServiceClient::GetReferenceFiles4(const DataServiceAccount& account, int fileTypeID, int objectID,
                                              int objectType, int loadThumbnail, const QByteArray& matchPattern,
                                              int startingRecord, int requestedChunkSize, int imageWidth,
                                              QVector<ReferenceFileItem>* files)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetReferenceFiles4, account,
               [&](auto& r, Wire& w) {
                   // The selection comes first and is the same as for the count. The thumbnail
                   // settings and the paging are added for this request alone, so they can change
                   // without a new count.
                   FillReferenceFiles(r, w, fileTypeID, objectID, objectType, matchPattern);
                   r.loadThumbnail = loadThumbnail;
                   r.imageWidth = imageWidth;
                   Page(r, startingRecord, requestedChunkSize);
               },
               ItemsInto(files, &ns1__ArrayOfReferenceFile::referenceFile, [](const ns1__referenceFile& e) {
                   ReferenceFileItem item;
                   item.referenceFileID = e.ReferenceFileID;
                   item.fileTypeID = e.FileTypeID;
                   item.providerID = e.ProviderID;
                   item.path = Text(e.path);
                   item.description = Text(e.description);
                   item.originalFilename = Text(e.originalFilename);
                   item.fileSize = e.fileSize;
                   item.thumbnailSize = e.thumbnailSize;
                   // The thumbnail is copied only when there are bytes for it. No clearing is
                   // needed otherwise, because the item is new and its thumbnail starts out empty.
                   // thumbnailSize was copied from the reply on its own and isn't derived from
                   // these bytes, so test the thumbnail itself before drawing it.
                   if (e.imageContent && e.imageContent->__ptr && e.imageContent->__size > 0)
                       item.thumbnail = QByteArray(reinterpret_cast<const char*>(e.imageContent->__ptr),
                                                   e.imageContent->__size);
                   return item;
               }));
}

namespace {
// The fields the data-map count and its pages share.
template <class Request>
void FillDataMapQuery(Request& r, Wire& w, const DataServiceClient::DataMapQuery& q)
{
    // Keeps the count and the pages on the same selection: what is measured, the area and the time
    // span. The dates are texts, passed on in the format the caller chose.
    r.Domain = q.domain;
    r.MatrixID = q.matrixID;
    r.AnalyteID = q.analyteID;
    r.MeasurementMethodID = q.measurementMethodID;
    r.minLongitude = q.minLongitude;
    r.maxLongitude = q.maxLongitude;
    r.minLatitude = q.minLatitude;
    r.maxLatitude = q.maxLatitude;
    r.minDt = w.Text(q.minDt);
    r.maxDt = w.Text(q.maxDt);
    // Set to null on purpose, so the request carries no value for this field and the time span is
    // given by minDt and maxDt alone. DataMapQuery has no part in it.
    r.currentDt = nullptr;
}
} // namespace

Outcome DataServiceClient::GetNumberOfRecordsForDataMapping(const DataServiceAccount& account,
                                                            const DataMapQuery& query, int* count)
{
    // The page request also sends ndOption, which this count knows nothing of.
    return Ask(*m_proxy, &DataService2SoapProxy::GetNumberOfRecordsForDataMapping, account,
               [&](auto& r, Wire& w) { FillDataMapQuery(r, w, query); }, Into(count));
}

Outcome DataServiceClient::GetDataMap(const DataServiceAccount& account, const DataMapQuery& query, int ndOption,
                                      int startingRecord, int requestedChunkSize, QVector<DataMapSite>* sites)
{
    return Ask(*m_proxy, &DataService2SoapProxy::GetDataMap, account,
               [&](auto& r, Wire& w) {
                   // The query has to stay the same for all pages of one map, as startingRecord
                   // counts within the records it selects.
                   FillDataMapQuery(r, w, query);
                   r.ND_USCOREOption = ndOption;
                   Page(r, startingRecord, requestedChunkSize);
               },
               EntriesInto(sites, &ns1__ArrayOfDataMappingRecord::DataMappingRecord,
                           [](const ns1__DataMappingRecord& e, DataMapSite& s) {
                               s.ID = e.ID;
                               s.longitude = e.longitude;
                               s.latitude = e.latitude;
                               // An entry sums up a site by average, minimum and maximum, with
                               // valueCount telling how many values are behind them. The single
                               // measurements are not part of the reply, so they can't be
                               // re-averaged over another time span from here.
                               s.average = e.average;
                               s.minValue = e.minValue;
                               s.maxValue = e.maxValue;
                               s.SiteName = Text(e.SiteName);
                               s.valueCount = e.valueCount;
                               s.LengthUnitID = e.LengthUnitID;
                               s.minPerforation = e.minPerforation;
                               s.maxPerforation = e.maxPerforation;
                           }));
}

// --- GeoTracker monitoring wells and permitted tanks ----------------------------------

namespace DataServiceGTWells {

namespace {
QMutex& StandInLock()
{
    static QMutex lock;
    return lock;
}

QHash<const DataServiceClient*, StandIn*>& StandIns()
{
    static QHash<const DataServiceClient*, StandIn*> standIns;
    return standIns;
}

StandIn* StandInOf(const DataServiceClient* client)
{
    QMutexLocker locker(&StandInLock());
    return StandIns().value(client, nullptr);
}
} // namespace

StandIn::~StandIn() = default;

void Install(const DataServiceClient* client, StandIn* standIn)
{
    QMutexLocker locker(&StandInLock());
    if (standIn)
        StandIns().insert(client, standIn);
    else
        StandIns().remove(client);
}

// A free function beside the class, but with the same call pattern as its members. It leaves the
// client's own proxy alone, so replies and the last error kept there are unaffected.
Outcome GetGeoTrackerWells5GZip(DataServiceClient& client, const DataServiceAccount& account,
                                const DataServiceClient::SiteBox& box, int minValueCountGWL, int minValueCountGWQ,
                                int startingRecord, int requestedChunkSize, QByteArray* payload)
{
    if (StandIn* standIn = StandInOf(&client))
        return standIn->Wells(account, box, minValueCountGWL, minValueCountGWQ, startingRecord, requestedChunkSize,
                              payload);
    // A named copy because the proxy only points at its endpoint text. It is declared before the
    // proxy and therefore destroyed after it; passing client.Endpoint() directly to PointLike
    // would leave the proxy with the text of a temporary that is already gone.
    const QByteArray endpoint = client.Endpoint();
    DataService2SoapProxy proxy;
    // Has to come before Ask: a new proxy has no endpoint and would otherwise take the configured
    // default at its first call, even when the client was built for another one.
    PointLike(proxy, client, endpoint);
    return Ask(proxy, &DataService2SoapProxy::GetGeoTrackerWells5GZip, account,
               [&](auto& r) {
                   // The box and the two minimum counts together choose the wells, so keep all of
                   // them unchanged while paging; a different minimum gives a different list for
                   // startingRecord to count in.
                   SetBox(r, box);
                   r.MinValueCountGWL = minValueCountGWL;
                   r.MinValueCountGWQ = minValueCountGWQ;
                   Page(r, startingRecord, requestedChunkSize);
               },
               PayloadInto(payload));
}

// Works like GetGeoTrackerWells5GZip, with the box as its only filter.
Outcome GetGeoTrackerUST4GZip(DataServiceClient& client, const DataServiceAccount& account,
                              const DataServiceClient::SiteBox& box, int startingRecord, int requestedChunkSize,
                              QByteArray* payload)
{
    if (StandIn* standIn = StandInOf(&client))
        return standIn->Tanks(account, box, startingRecord, requestedChunkSize, payload);
    // Must outlive the proxy below, as in GetGeoTrackerWells5GZip, so keep the order of these two
    // declarations.
    const QByteArray endpoint = client.Endpoint();
    DataService2SoapProxy proxy;
    PointLike(proxy, client, endpoint);
    return Ask(proxy, &DataService2SoapProxy::GetGeoTrackerUST4GZip, account,
               [&](auto& r) { SetBox(r, box); Page(r, startingRecord, requestedChunkSize); },
               PayloadInto(payload));
}

} // namespace DataServiceGTWells
