#include "service/dataserviceclient.h"

#include "service/dataservice2soapproxy.h"

#include "soapH.h"

#include <climits>

namespace {
using Outcome = DataServiceClient::Outcome;

Outcome Classify(int code)
{
    // gSOAP reports a failed look-up or connect, and a call without an
    // endpoint, as a TCP error; a send or receive that broke off, a time-out
    // waiting for the reply, an HTTP status or a fault all come once the
    // service may have had the request.
    if (code == SOAP_OK)
        return Outcome::Ok;
    return code == SOAP_TCP_ERROR ? Outcome::NotSent : Outcome::Failed;
}

// gSOAP time-outs: seconds when positive, microseconds when negative.
qint64 TimeoutMs(int value)
{
    if (value > 0)
        return qint64(value) * 1000;
    return -qint64(value) / 1000;
}

int SoapTimeout(qint64 ms)
{
    if (ms <= 0)
        return 0;
    if (ms >= INT_MAX / 1000)
        return int(qMin<qint64>(ms / 1000, INT_MAX)); // whole seconds
    return int(-ms * 1000);
}

// The account in the form the request messages point at; it lives as long as
// the request. Empty fields go out as empty text, never as missing elements.
class WireAccount
{
public:
    explicit WireAccount(const DataServiceAccount& account)
        : m_userName(account.userName),
          m_password(account.password),
          m_databaseName(account.databaseName),
          m_userID(account.userID)
    {
    }
    template <class Request>
    void Fill(Request& request)
    {
        request.UserName = m_userName.data();
        request.Password = m_password.data();
        request.UserID = m_userID;
        request.databaseName = m_databaseName.data();
    }

private:
    QByteArray m_userName;
    QByteArray m_password;
    QByteArray m_databaseName;
    int m_userID;
};

// Writable text for a request field.
class WireText
{
public:
    explicit WireText(const QString& text) : m_bytes(text.toUtf8()) {}
    char* data() { return m_bytes.data(); }

private:
    QByteArray m_bytes;
};

// A request's base64 content pointing at bytes the caller keeps.
class WireBinary
{
public:
    explicit WireBinary(const QByteArray& content) : m_bytes(content)
    {
        m_binary.__ptr = reinterpret_cast<unsigned char*>(m_bytes.data());
        m_binary.__size = m_bytes.size();
    }
    xsd__base64Binary* get() { return &m_binary; }

private:
    QByteArray m_bytes;
    xsd__base64Binary m_binary;
};

QStringList Rows(const ns1__ArrayOfString* result)
{
    QStringList rows;
    if (!result)
        return rows;
    rows.reserve(int(result->string.size()));
    for (const char* item : result->string)
        rows.append(QString::fromUtf8(item ? item : ""));
    return rows;
}

Outcome TakePayload(const xsd__base64Binary* binary, QByteArray* payload)
{
    if (!binary || !binary->__ptr || binary->__size < 0)
        return Outcome::Failed;
    *payload = QByteArray(reinterpret_cast<const char*>(binary->__ptr), binary->__size);
    return Outcome::Ok;
}

// The steps every operation shares: send, classify, let read copy the reply
// out (it may still fail the call), free the reply.
template <class Request, class Response, class Read>
Outcome Call(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
             Request& request, Read read)
{
    Outcome outcome;
    {
        Response response;
        outcome = Classify((proxy.*operation)(&request, response));
        if (outcome == Outcome::Ok)
            outcome = read(response);
    }
    proxy.destroy();
    return outcome;
}

// Replies that are a list of texts.
template <class Request, class Response>
Outcome Strings(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
                Request& request, ns1__ArrayOfString* Response::*result, QStringList* rows)
{
    return Call(proxy, operation, request, [&](Response& response) {
        *rows = Rows(response.*result);
        return Outcome::Ok;
    });
}

template <class Response>
Outcome NoReply(Response&)
{
    return Outcome::Ok;
}

// Counts and payload chunks share their shape across the series kinds.
template <class Request, class Response, class Result>
Outcome Count(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
              const DataServiceAccount& account, Request& request, Result Response::*result, int* count)
{
    WireAccount wire(account);
    wire.Fill(request);
    return Call(proxy, operation, request, [&](Response& response) {
        *count = response.*result;
        return Outcome::Ok;
    });
}

template <class Request, class Response>
Outcome Chunk(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
              const DataServiceAccount& account, Request& request, xsd__base64Binary* Response::*result,
              int startingRecord, int requestedChunkSize, QByteArray* payload)
{
    WireAccount wire(account);
    wire.Fill(request);
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    return Call(proxy, operation, request,
                [&](Response& response) { return TakePayload(response.*result, payload); });
}

QString Text(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// An array reply's present elements, each converted by take; Failed when the
// reply holds no array.
template <class Array, class Element, class Item, class Take>
Outcome TakeElements(const Array* array, std::vector<Element*> Array::*elements, QVector<Item>* items,
                     Take take)
{
    if (!array)
        return Outcome::Failed;
    items->clear();
    items->reserve(int((array->*elements).size()));
    for (const Element* element : array->*elements) {
        if (element)
            items->append(take(*element));
    }
    return Outcome::Ok;
}

// List replies: each entry copied by copy, a missing one as not present.
template <class Item, class Element, class Copy>
Outcome Elements(const std::vector<Item*>* items, QVector<Element>* out, Copy copy)
{
    if (!items)
        return Outcome::Failed;
    out->clear();
    out->reserve(int(items->size()));
    for (const Item* item : *items) {
        Element element;
        if (item) {
            element.present = true;
            copy(*item, element);
        }
        out->append(element);
    }
    return Outcome::Ok;
}

// Replies that are one gzip payload.
template <class Request, class Response>
Outcome Payload(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
                Request& request, xsd__base64Binary* Response::*result, QByteArray* payload)
{
    return Call(proxy, operation, request,
                [&](Response& response) { return TakePayload(response.*result, payload); });
}

// Requests that name their sites by a comma-joined id list.
template <class Request>
void FillIds(Request& request, char* Request::*field, QByteArray& ids)
{
    request.*field = ids.data();
}
} // namespace

DataServiceClient::DataServiceClient() : m_proxy(std::make_unique<DataService2SoapProxy>()) {}

DataServiceClient::DataServiceClient(const QByteArray& endpoint)
    : m_endpoint(endpoint), m_proxy(std::make_unique<DataService2SoapProxy>())
{
    // Never null, even for an empty endpoint: a client built with one must
    // not fall back to the default.
    m_proxy->soap_endpoint = m_endpoint.constData();
}

DataServiceClient::~DataServiceClient() = default;

int DataServiceClient::LastErrorCode() const
{
    return m_proxy->error;
}

DataServiceClient::Timeouts DataServiceClient::CallTimeouts() const
{
    Timeouts t;
    t.connect = TimeoutMs(m_proxy->connect_timeout);
    t.send = TimeoutMs(m_proxy->send_timeout);
    t.receive = TimeoutMs(m_proxy->recv_timeout);
    t.transfer = TimeoutMs(m_proxy->transfer_timeout);
    return t;
}

void DataServiceClient::SetCallTimeouts(const Timeouts& t)
{
    m_proxy->connect_timeout = SoapTimeout(t.connect);
    m_proxy->send_timeout = SoapTimeout(t.send);
    m_proxy->recv_timeout = SoapTimeout(t.receive);
    m_proxy->transfer_timeout = SoapTimeout(t.transfer);
}

Outcome DataServiceClient::getContent(const DataServiceAccount& account, const QByteArray& content,
                                      int nValues, QStringList* rows)
{
    WireAccount wire(account);
    WireBinary binary(content);
    _ns1__getContent request;
    request.content = binary.get();
    request.nValues = nValues;
    wire.Fill(request);
    return Strings(*m_proxy, &DataService2SoapProxy::getContent, request,
                   &_ns1__getContentResponse::getContentResult, rows);
}

Outcome DataServiceClient::getContentClearCode(const DataServiceAccount& account,
                                               const QByteArray& content, int nValues,
                                               QStringList* rows)
{
    WireAccount wire(account);
    WireBinary binary(content);
    _ns1__getContentClearCode request;
    request.content = binary.get();
    request.nValues = nValues;
    wire.Fill(request);
    return Strings(*m_proxy, &DataService2SoapProxy::getContentClearCode, request,
                   &_ns1__getContentClearCodeResponse::getContentClearCodeResult, rows);
}

Outcome DataServiceClient::ExecuteNonQuery3UTF(const DataServiceAccount& account,
                                               const QByteArray& content, ExecutionResult* result)
{
    WireAccount wire(account);
    WireBinary binary(content);
    _ns1__ExecuteNonQuery3UTF request;
    request.content = binary.get();
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::ExecuteNonQuery3UTF, request,
                [&](_ns1__ExecuteNonQuery3UTFResponse& response) {
                    const ns1__executionResult* r = response.ExecuteNonQuery3UTFResult;
                    *result = ExecutionResult();
                    if (r) {
                        result->present = true;
                        result->successful = r->successful;
                        result->rowsAffected = r->numberOfRowAffected;
                    }
                    return Outcome::Ok;
                });
}

Outcome DataServiceClient::removeFile(const DataServiceAccount& account, const QString& filePath)
{
    WireAccount wire(account);
    WireText path(filePath);
    _ns1__removeFile request;
    request.filePath = path.data();
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::removeFile, request,
                NoReply<_ns1__removeFileResponse>);
}

Outcome DataServiceClient::GetGeocodingAccountData(const QByteArray& content, QStringList* values)
{
    WireBinary binary(content);
    _ns1__GetGeocodingAccountData request;
    request.content = binary.get();
    return Strings(*m_proxy, &DataService2SoapProxy::GetGeocodingAccountData, request,
                   &_ns1__GetGeocodingAccountDataResponse::GetGeocodingAccountDataResult, values);
}

Outcome DataServiceClient::GetDatabases(const QByteArray& content, QStringList* values)
{
    WireBinary binary(content);
    _ns1__GetDatabases request;
    request.content = binary.get();
    return Strings(*m_proxy, &DataService2SoapProxy::GetDatabases, request,
                   &_ns1__GetDatabasesResponse::GetDatabasesResult, values);
}

Outcome DataServiceClient::StoreRunTimeLog(const DataServiceAccount& account,
                                           const QString& logMessage)
{
    WireAccount wire(account);
    WireText message(logMessage);
    _ns1__StoreRunTimeLog request;
    wire.Fill(request);
    request.logMessage = message.data();
    return Call(*m_proxy, &DataService2SoapProxy::StoreRunTimeLog, request,
                NoReply<_ns1__StoreRunTimeLogResponse>);
}

Outcome DataServiceClient::StoreRunTimeLogEx(const DataServiceAccount& account,
                                             const QString& logMessage,
                                             const QString& clientComputerName,
                                             const QString& clientComputerIP)
{
    WireAccount wire(account);
    WireText message(logMessage);
    WireText host(clientComputerName);
    WireText address(clientComputerIP);
    _ns1__StoreRunTimeLogEx request;
    wire.Fill(request);
    request.logMessage = message.data();
    request.clientComputerName = host.data();
    request.clientComputerIP = address.data();
    return Call(*m_proxy, &DataService2SoapProxy::StoreRunTimeLogEx, request,
                NoReply<_ns1__StoreRunTimeLogExResponse>);
}

Outcome DataServiceClient::GetNumberofGWLRecords(const DataServiceAccount& account, int wellID,
                                                 int* count)
{
    _ns1__GetNumberofGWLRecords request;
    request.wellID = wellID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofGWLRecords, account, request,
                 &_ns1__GetNumberofGWLRecordsResponse::GetNumberofGWLRecordsResult, count);
}

Outcome DataServiceClient::GetGWLRecordsGZip(const DataServiceAccount& account, int wellID,
                                             int startingRecord, int requestedChunkSize,
                                             QByteArray* payload)
{
    _ns1__GetGWLRecordsGZip request;
    request.wellID = wellID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetGWLRecordsGZip, account, request,
                 &_ns1__GetGWLRecordsGZipResponse::GetGWLRecordsGZipResult, startingRecord,
                 requestedChunkSize, payload);
}

Outcome DataServiceClient::GetNumberofGWPRecords(const DataServiceAccount& account, int wellID,
                                                 int* count)
{
    _ns1__GetNumberofGWPRecords request;
    request.wellID = wellID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofGWPRecords, account, request,
                 &_ns1__GetNumberofGWPRecordsResponse::GetNumberofGWPRecordsResult, count);
}

Outcome DataServiceClient::GetGWPRecordsGZip2(const DataServiceAccount& account, int wellID,
                                              int startingRecord, int requestedChunkSize,
                                              QByteArray* payload)
{
    _ns1__GetGWPRecordsGZip2 request;
    request.wellID = wellID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetGWPRecordsGZip2, account, request,
                 &_ns1__GetGWPRecordsGZip2Response::GetGWPRecordsGZip2Result, startingRecord,
                 requestedChunkSize, payload);
}

Outcome DataServiceClient::GetNumberofGWQRecords(const DataServiceAccount& account, int wellID,
                                                 int analyteID, int* count)
{
    _ns1__GetNumberofGWQRecords request;
    request.wellID = wellID;
    request.analyteID = analyteID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofGWQRecords, account, request,
                 &_ns1__GetNumberofGWQRecordsResponse::GetNumberofGWQRecordsResult, count);
}

Outcome DataServiceClient::GetGWQRecordsGZip2(const DataServiceAccount& account, int wellID,
                                              int analyteID, int startingRecord,
                                              int requestedChunkSize, QByteArray* payload)
{
    _ns1__GetGWQRecordsGZip2 request;
    request.wellID = wellID;
    request.analyteID = analyteID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetGWQRecordsGZip2, account, request,
                 &_ns1__GetGWQRecordsGZip2Response::GetGWQRecordsGZip2Result, startingRecord,
                 requestedChunkSize, payload);
}

Outcome DataServiceClient::GetClimateTimeSeriesGZip(const DataServiceAccount& account,
                                                    int stationID, int dataTypeID,
                                                    int startingRecord, int requestedChunkSize,
                                                    QByteArray* payload)
{
    _ns1__GetClimateTimeSeriesGZip request;
    request.StationID = stationID;
    request.DataTypeID = dataTypeID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetClimateTimeSeriesGZip, account, request,
                 &_ns1__GetClimateTimeSeriesGZipResponse::GetClimateTimeSeriesGZipResult,
                 startingRecord, requestedChunkSize, payload);
}

Outcome DataServiceClient::GetGeoTrackerGWLRecords4GZip(const DataServiceAccount& account,
                                                        int wellID, int startingRecord,
                                                        int requestedChunkSize, QByteArray* payload)
{
    _ns1__GetGeoTrackerGWLRecords4GZip request;
    request.WellID = wellID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetGeoTrackerGWLRecords4GZip, account, request,
                 &_ns1__GetGeoTrackerGWLRecords4GZipResponse::GetGeoTrackerGWLRecords4GZipResult,
                 startingRecord, requestedChunkSize, payload);
}

Outcome DataServiceClient::GetNumberOfGeoTrackerGWQRecords3(const DataServiceAccount& account,
                                                            int wellID, const QString& analyte,
                                                            int* count)
{
    WireText analyteText(analyte);
    _ns1__GetNumberOfGeoTrackerGWQRecords3 request;
    request.WellID = wellID;
    request.Analyte = analyteText.data();
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberOfGeoTrackerGWQRecords3, account, request,
                 &_ns1__GetNumberOfGeoTrackerGWQRecords3Response::GetNumberOfGeoTrackerGWQRecords3Result,
                 count);
}

Outcome DataServiceClient::GetGeoTrackerGWQRecords3GZip(const DataServiceAccount& account,
                                                        int wellID, const QString& analyte,
                                                        int startingRecord, int requestedChunkSize,
                                                        QByteArray* payload)
{
    WireText analyteText(analyte);
    _ns1__GetGeoTrackerGWQRecords3GZip request;
    request.WellID = wellID;
    request.Analyte = analyteText.data();
    return Chunk(*m_proxy, &DataService2SoapProxy::GetGeoTrackerGWQRecords3GZip, account, request,
                 &_ns1__GetGeoTrackerGWQRecords3GZipResponse::GetGeoTrackerGWQRecords3GZipResult,
                 startingRecord, requestedChunkSize, payload);
}

Outcome DataServiceClient::GetNumberofGWLByTimePeriodRecords(const DataServiceAccount& account,
                                                             int timePeriodID, int* count)
{
    _ns1__GetNumberofGWLByTimePeriodRecords request;
    request.timePeriodID = timePeriodID;
    return Count(
        *m_proxy, &DataService2SoapProxy::GetNumberofGWLByTimePeriodRecords, account, request,
        &_ns1__GetNumberofGWLByTimePeriodRecordsResponse::GetNumberofGWLByTimePeriodRecordsResult,
        count);
}

Outcome DataServiceClient::GetGWLByTimePeriodRecords(const DataServiceAccount& account,
                                                     int timePeriodID, int startingRecord,
                                                     int requestedChunkSize,
                                                     QVector<TimePeriodLevel>* levels)
{
    WireAccount wire(account);
    _ns1__GetGWLByTimePeriodRecords request;
    request.TimePeriodID = timePeriodID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetGWLByTimePeriodRecords, request,
                [&](_ns1__GetGWLByTimePeriodRecordsResponse& response) {
                    const ns1__ArrayOfGWLByTimePeriodRecord* array =
                        response.GetGWLByTimePeriodRecordsResult;
                    if (!array)
                        return Outcome::Failed;
                    levels->clear();
                    levels->reserve(int(array->GWLByTimePeriodRecord.size()));
                    for (const ns1__GWLByTimePeriodRecord* item : array->GWLByTimePeriodRecord) {
                        TimePeriodLevel level;
                        if (item) {
                            level.present = true;
                            level.wellID = item->WellID;
                            level.timePeriodID = item->TimePeriodID;
                            level.elevation = item->GWLElevation;
                            level.dateTime = item->GWLDateTime;
                        }
                        levels->append(level);
                    }
                    return Outcome::Ok;
                });
}

Outcome DataServiceClient::StoreGWLByTimePeriod(const DataServiceAccount& account,
                                                int timePeriodID, int wellID,
                                                float groundwaterElevation, double elapsedTime,
                                                bool* stored)
{
    WireAccount wire(account);
    _ns1__StoreGWLByTimePeriod request;
    request.TimePeriodID = timePeriodID;
    request.WellID = wellID;
    request.GroundwaterElevation = groundwaterElevation;
    request.elapsedTime = elapsedTime;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::StoreGWLByTimePeriod, request,
                [&](_ns1__StoreGWLByTimePeriodResponse& response) {
                    *stored = response.StoreGWLByTimePeriodResult;
                    return Outcome::Ok;
                });
}

Outcome DataServiceClient::DeleteGWLByTimePeriod(const DataServiceAccount& account,
                                                 int timePeriodID, int wellID, bool* deleted)
{
    WireAccount wire(account);
    _ns1__DeleteGWLByTimePeriod request;
    request.TimePeriodID = timePeriodID;
    request.WellID = wellID;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::DeleteGWLByTimePeriod, request,
                [&](_ns1__DeleteGWLByTimePeriodResponse& response) {
                    *deleted = response.DeleteGWLByTimePeriodResult;
                    return Outcome::Ok;
                });
}

Outcome DataServiceClient::GetList(const DataServiceAccount& account, const QString& sql1,
                                   const QString& sql2, QStringList* values)
{
    WireAccount wire(account);
    WireText first(sql1);
    WireText second(sql2);
    _ns1__GetList request;
    request.sql1 = first.data();
    request.sql2 = second.data();
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetList, request, [&](_ns1__GetListResponse& response) {
        if (!response.GetListResult)
            return Outcome::Failed;
        *values = Rows(response.GetListResult);
        return Outcome::Ok;
    });
}

Outcome DataServiceClient::GetMappedList2GZip(const DataServiceAccount& account, const QString& sql,
                                              QByteArray* payload)
{
    WireAccount wire(account);
    WireText text(sql);
    _ns1__GetMappedList2GZip request;
    request.sql = text.data();
    wire.Fill(request);
    return Payload(*m_proxy, &DataService2SoapProxy::GetMappedList2GZip, request,
                   &_ns1__GetMappedList2GZipResponse::GetMappedList2GZipResult, payload);
}

Outcome DataServiceClient::GetMappedListwithSymbolGZip(const DataServiceAccount& account,
                                                       const QString& sql, QByteArray* payload)
{
    WireAccount wire(account);
    WireText text(sql);
    _ns1__GetMappedListwithSymbolGZip request;
    request.sql = text.data();
    wire.Fill(request);
    return Payload(*m_proxy, &DataService2SoapProxy::GetMappedListwithSymbolGZip, request,
                   &_ns1__GetMappedListwithSymbolGZipResponse::GetMappedListwithSymbolGZipResult,
                   payload);
}

Outcome DataServiceClient::GetMappedListGZip(const DataServiceAccount& account, const QString& sql1,
                                             const QString& sql2, QByteArray* payload)
{
    WireAccount wire(account);
    WireText first(sql1);
    WireText second(sql2);
    _ns1__GetMappedListGZip request;
    request.sql1 = first.data();
    request.sql2 = second.data();
    wire.Fill(request);
    return Payload(*m_proxy, &DataService2SoapProxy::GetMappedListGZip, request,
                   &_ns1__GetMappedListGZipResponse::GetMappedListGZipResult, payload);
}

Outcome DataServiceClient::getAnalyteGroups(const DataServiceAccount& account, int startingRecord,
                                            int requestedChunkSize,
                                            QVector<AnalyteGroupItem>* groups)
{
    WireAccount wire(account);
    _ns1__getAnalyteGroups request;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getAnalyteGroups, request,
                [&](_ns1__getAnalyteGroupsResponse& response) {
                    return TakeElements(response.getAnalyteGroupsResult,
                                        &ns1__ArrayOfAnalyteGroup::AnalyteGroup, groups,
                                        [](const ns1__AnalyteGroup& e) {
                                            AnalyteGroupItem item;
                                            item.analyteGroupID = e.AnalyteGroupID;
                                            item.name = Text(e.Name);
                                            item.guid = Text(e.GUID);
                                            item.comments = Text(e.comments);
                                            return item;
                                        });
                });
}

Outcome DataServiceClient::GetNumberofCoordinateSystems(const DataServiceAccount& account,
                                                        int* count)
{
    _ns1__GetNumberofCoordinateSystems request;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofCoordinateSystems, account, request,
                 &_ns1__GetNumberofCoordinateSystemsResponse::GetNumberofCoordinateSystemsResult,
                 count);
}

Outcome DataServiceClient::getCoordinateSystems(const DataServiceAccount& account,
                                                int startingRecord, int requestedChunkSize,
                                                QVector<CoordinateSystemItem>* systems)
{
    WireAccount wire(account);
    _ns1__getCoordinateSystems request;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getCoordinateSystems, request,
                [&](_ns1__getCoordinateSystemsResponse& response) {
                    return TakeElements(response.getCoordinateSystemsResult,
                                        &ns1__ArrayOfCoordinateSystem::CoordinateSystem, systems,
                                        [](const ns1__CoordinateSystem& e) {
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
                                        });
                });
}

Outcome DataServiceClient::GetNumberofAerialPhotos(const DataServiceAccount& account, int projectID,
                                                   int* count)
{
    _ns1__GetNumberofAerialPhotos request;
    request.ProjectID = projectID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofAerialPhotos, account, request,
                 &_ns1__GetNumberofAerialPhotosResponse::GetNumberofAerialPhotosResult, count);
}

Outcome DataServiceClient::getAerialPhotos2(const DataServiceAccount& account, int projectID,
                                            int startingRecord, int requestedChunkSize,
                                            QVector<AerialPhotoItem>* photos)
{
    WireAccount wire(account);
    _ns1__getAerialPhotos2 request;
    request.ProjectID = projectID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getAerialPhotos2, request,
                [&](_ns1__getAerialPhotos2Response& response) {
                    return TakeElements(response.getAerialPhotos2Result,
                                        &ns1__ArrayOfAerialPhoto::AerialPhoto, photos,
                                        [](const ns1__AerialPhoto& e) {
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
                                            item.fileDateTime = qint64(e.FileDateTime);
                                            item.tileResolution = e.TileResolution;
                                            item.numberOfResolutionLevels = e.NumberOfResolutionLevels;
                                            item.isBackground = e.IsBackground;
                                            return item;
                                        });
                });
}

Outcome DataServiceClient::GetBaseMapRecords(const DataServiceAccount& account, int projectID,
                                             int nRecords, QVector<BaseMapItem>* maps)
{
    WireAccount wire(account);
    _ns1__GetBaseMapRecords request;
    request.ProjectID = projectID;
    request.nRecords = nRecords;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetBaseMapRecords, request,
                [&](_ns1__GetBaseMapRecordsResponse& response) {
                    return TakeElements(response.GetBaseMapRecordsResult,
                                        &ns1__ArrayOfBaseMapRecord::BaseMapRecord, maps,
                                        [](const ns1__BaseMapRecord& e) {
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
                                        });
                });
}

Outcome DataServiceClient::GetNumberOfProjects(const DataServiceAccount& account, int* count)
{
    _ns1__GetNumberOfProjects request;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberOfProjects, account, request,
                 &_ns1__GetNumberOfProjectsResponse::GetNumberOfProjectsResult, count);
}

Outcome DataServiceClient::GetProjects(const DataServiceAccount& account,
                                       QVector<ProjectItem>* projects)
{
    WireAccount wire(account);
    _ns1__GetProjects request;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetProjects, request,
                [&](_ns1__GetProjectsResponse& response) {
                    return TakeElements(response.GetProjectsResult, &ns1__ArrayOfProject::Project,
                                        projects, [](const ns1__Project& e) {
                                            ProjectItem item;
                                            item.projectID = e.ProjectID;
                                            item.name = Text(e.Name);
                                            item.nZoomSteps = e.nZoomSteps;
                                            item.isActive = e.isActive;
                                            item.coordinateSystemID = e.CoordinateSystemID;
                                            item.xmin = e.xmin;
                                            item.ymin = e.ymin;
                                            item.xmax = e.xmax;
                                            item.ymax = e.ymax;
                                            return item;
                                        });
                });
}

Outcome DataServiceClient::GetNumberofShapefiles(const DataServiceAccount& account, int projectID,
                                                 int* count)
{
    _ns1__GetNumberofShapefiles request;
    request.ProjectID = projectID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofShapefiles, account, request,
                 &_ns1__GetNumberofShapefilesResponse::GetNumberofShapefilesResult, count);
}

Outcome DataServiceClient::getShapefiles3(const DataServiceAccount& account, int projectID,
                                          int startingRecord, int requestedChunkSize,
                                          QVector<ShapefileItem>* shapefiles)
{
    WireAccount wire(account);
    _ns1__getShapefiles3 request;
    request.ProjectID = projectID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getShapefiles3, request,
                [&](_ns1__getShapefiles3Response& response) {
                    return TakeElements(response.getShapefiles3Result,
                                        &ns1__ArrayOfShapefile3::Shapefile3, shapefiles,
                                        [](const ns1__Shapefile3& e) {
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
                                            item.year = e.Year;
                                            item.month = e.Month;
                                            item.day = e.Day;
                                            item.hour = e.Hour;
                                            item.minute = e.Minute;
                                            item.second = e.Second;
                                            item.milliSecond = e.MilliSecond;
                                            item.usePrj = e.UsePrj;
                                            return item;
                                        });
                });
}

Outcome DataServiceClient::GetNumberofTimePeriods(const DataServiceAccount& account, int projectID,
                                                  int* count)
{
    _ns1__GetNumberofTimePeriods request;
    request.ProjectID = projectID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofTimePeriods, account, request,
                 &_ns1__GetNumberofTimePeriodsResponse::GetNumberofTimePeriodsResult, count);
}

Outcome DataServiceClient::GetTimePeriods(const DataServiceAccount& account, int projectID,
                                          int startingRecord, int requestedChunkSize,
                                          QVector<TimePeriodItem>* periods)
{
    WireAccount wire(account);
    _ns1__GetTimePeriods request;
    request.ProjectID = projectID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetTimePeriods, request,
                [&](_ns1__GetTimePeriodsResponse& response) {
                    return TakeElements(response.GetTimePeriodsResult,
                                        &ns1__ArrayOfTimePeriod::TimePeriod, periods,
                                        [](const ns1__TimePeriod& e) {
                                            TimePeriodItem item;
                                            item.timePeriodID = e.TimePeriodID;
                                            item.name = Text(e.Name);
                                            item.startDateTime = e.StartDateTime;
                                            item.endDateTime = e.EndDateTime;
                                            return item;
                                        });
                });
}

Outcome DataServiceClient::GetWellsFromIDsGZip(const DataServiceAccount& account,
                                               const QByteArray& wellIDs, int startingRecord,
                                               int requestedChunkSize, QByteArray* payload)
{
    QByteArray ids(wellIDs);
    _ns1__GetWellsFromIDsGZip request;
    FillIds(request, &_ns1__GetWellsFromIDsGZip::wellIDs, ids);
    return Chunk(*m_proxy, &DataService2SoapProxy::GetWellsFromIDsGZip, account, request,
                 &_ns1__GetWellsFromIDsGZipResponse::GetWellsFromIDsGZipResult, startingRecord,
                 requestedChunkSize, payload);
}

Outcome DataServiceClient::getWeatherStationsFromIDsGZip(const DataServiceAccount& account,
                                                         const QByteArray& stationIDs,
                                                         int startingRecord, int requestedChunkSize,
                                                         QByteArray* payload)
{
    QByteArray ids(stationIDs);
    _ns1__getWeatherStationsFromIDsGZip request;
    FillIds(request, &_ns1__getWeatherStationsFromIDsGZip::StationIDs, ids);
    return Chunk(*m_proxy, &DataService2SoapProxy::getWeatherStationsFromIDsGZip, account, request,
                 &_ns1__getWeatherStationsFromIDsGZipResponse::getWeatherStationsFromIDsGZipResult,
                 startingRecord, requestedChunkSize, payload);
}

Outcome DataServiceClient::getStationsFromIDs(const DataServiceAccount& account,
                                              const QByteArray& stationIDs, int startingRecord,
                                              int requestedChunkSize, QVector<Station>* stations)
{
    WireAccount wire(account);
    QByteArray ids(stationIDs);
    _ns1__getStationsFromIDs request;
    FillIds(request, &_ns1__getStationsFromIDs::StationIDs, ids);
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getStationsFromIDs, request,
                [&](_ns1__getStationsFromIDsResponse& response) {
                    const ns1__ArrayOfStation* array = response.getStationsFromIDsResult;
                    return Elements(array ? &array->Station : nullptr, stations,
                                    [](const ns1__Station& e, Station& s) {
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
                                    });
                });
}

Outcome DataServiceClient::GetNumberofWellPerforations(const DataServiceAccount& account,
                                                       const QByteArray& wellIDs, int* count)
{
    QByteArray ids(wellIDs);
    _ns1__GetNumberofWellPerforations request;
    FillIds(request, &_ns1__GetNumberofWellPerforations::wellIDs, ids);
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofWellPerforations, account, request,
                 &_ns1__GetNumberofWellPerforationsResponse::GetNumberofWellPerforationsResult, count);
}

Outcome DataServiceClient::getWellPerforationFromIDs(const DataServiceAccount& account,
                                                     const QByteArray& wellIDs, int startingRecord,
                                                     int requestedChunkSize,
                                                     QVector<WellPerforation>* perforations)
{
    WireAccount wire(account);
    QByteArray ids(wellIDs);
    _ns1__getWellPerforationFromIDs request;
    FillIds(request, &_ns1__getWellPerforationFromIDs::wellIDs, ids);
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getWellPerforationFromIDs, request,
                [&](_ns1__getWellPerforationFromIDsResponse& response) {
                    const ns1__ArrayOfWellPerforation* array = response.getWellPerforationFromIDsResult;
                    return Elements(array ? &array->WellPerforation : nullptr, perforations,
                                    [](const ns1__WellPerforation& e, WellPerforation& p) {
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
                                    });
                });
}

Outcome DataServiceClient::GetNumberofWellEfficiencyRecords(const DataServiceAccount& account,
                                                            int wellID, int* count)
{
    _ns1__GetNumberofWellEfficiencyRecords request;
    request.wellID = wellID;
    return Count(
        *m_proxy, &DataService2SoapProxy::GetNumberofWellEfficiencyRecords, account, request,
        &_ns1__GetNumberofWellEfficiencyRecordsResponse::GetNumberofWellEfficiencyRecordsResult,
        count);
}

Outcome DataServiceClient::GetWellEfficiencyRecords(const DataServiceAccount& account, int wellID,
                                                    int startingRecord, int requestedChunkSize,
                                                    QVector<WellEfficiency>* records)
{
    WireAccount wire(account);
    _ns1__GetWellEfficiencyRecords request;
    request.wellID = wellID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetWellEfficiencyRecords, request,
                [&](_ns1__GetWellEfficiencyRecordsResponse& response) {
                    const ns1__ArrayOfWellEfficiencyRecord* array = response.GetWellEfficiencyRecordsResult;
                    return Elements(array ? &array->WellEfficiencyRecord : nullptr, records,
                                    [](const ns1__WellEfficiencyRecord& e, WellEfficiency& r) {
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
                                        r.IsDubious = e.IsDubious;
                                    });
                });
}

Outcome DataServiceClient::GetNumberofSWFlowRecords(const DataServiceAccount& account, int stationID,
                                                    int* count)
{
    _ns1__GetNumberofSWFlowRecords request;
    request.stationID = stationID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofSWFlowRecords, account, request,
                 &_ns1__GetNumberofSWFlowRecordsResponse::GetNumberofSWFlowRecordsResult, count);
}

Outcome DataServiceClient::GetSWFlowRecordsGZip(const DataServiceAccount& account, int stationID,
                                                int startingRecord, int requestedChunkSize,
                                                QByteArray* payload)
{
    _ns1__GetSWFlowRecordsGZip request;
    request.stationID = stationID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetSWFlowRecordsGZip, account, request,
                 &_ns1__GetSWFlowRecordsGZipResponse::GetSWFlowRecordsGZipResult, startingRecord,
                 requestedChunkSize, payload);
}

Outcome DataServiceClient::GetNumberofSWQRecords(const DataServiceAccount& account, int stationID,
                                                 int analyteID, int* count)
{
    _ns1__GetNumberofSWQRecords request;
    request.stationID = stationID;
    request.analyteID = analyteID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofSWQRecords, account, request,
                 &_ns1__GetNumberofSWQRecordsResponse::GetNumberofSWQRecordsResult, count);
}

Outcome DataServiceClient::GetSWQRecordsGZip2(const DataServiceAccount& account, int stationID,
                                              int analyteID, int startingRecord,
                                              int requestedChunkSize, QByteArray* payload)
{
    _ns1__GetSWQRecordsGZip2 request;
    request.stationID = stationID;
    request.analyteID = analyteID;
    return Chunk(*m_proxy, &DataService2SoapProxy::GetSWQRecordsGZip2, account, request,
                 &_ns1__GetSWQRecordsGZip2Response::GetSWQRecordsGZip2Result, startingRecord,
                 requestedChunkSize, payload);
}

Outcome DataServiceClient::GetNumberofSamples(const DataServiceAccount& account, int wellID, int* count)
{
    _ns1__GetNumberofSamples request;
    request.wellID = wellID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofSamples, account, request,
                 &_ns1__GetNumberofSamplesResponse::GetNumberofSamplesResult, count);
}

Outcome DataServiceClient::GetNumberofSWSamples(const DataServiceAccount& account, int stationID,
                                                int* count)
{
    _ns1__GetNumberofSWSamples request;
    request.stationID = stationID;
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofSWSamples, account, request,
                 &_ns1__GetNumberofSWSamplesResponse::GetNumberofSWSamplesResult, count);
}

namespace {
void CopySample(const ns1__SampleResultForPiperDiagram& e, DataServiceClient::PiperSample& s)
{
    s.SampleID = e.SampleID;
    s.WellID = e.WellID;
    s.SampleDateTime = e.SampleDateTime;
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
}
} // namespace

Outcome DataServiceClient::GetSampleResultsForPiperDiagram2(const DataServiceAccount& account,
                                                            int wellID, int ndOption, int analyteID,
                                                            int startingRecord, int requestedChunkSize,
                                                            QVector<PiperSample>* samples)
{
    WireAccount wire(account);
    _ns1__GetSampleResultsForPiperDiagram2 request;
    request.wellID = wellID;
    request.ND_USCOREOption = ndOption;
    request.analyteID = analyteID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetSampleResultsForPiperDiagram2, request,
                [&](_ns1__GetSampleResultsForPiperDiagram2Response& response) {
                    const ns1__ArrayOfSampleResultForPiperDiagram* array =
                        response.GetSampleResultsForPiperDiagram2Result;
                    return Elements(array ? &array->SampleResultForPiperDiagram : nullptr, samples,
                                    CopySample);
                });
}

Outcome DataServiceClient::GetSWSampleResultsForPiperDiagram2(const DataServiceAccount& account,
                                                              int stationID, int analyteID,
                                                              int ndOption, int startingRecord,
                                                              int requestedChunkSize,
                                                              QVector<PiperSample>* samples)
{
    WireAccount wire(account);
    _ns1__GetSWSampleResultsForPiperDiagram2 request;
    request.stationID = stationID;
    request.analyteID = analyteID;
    request.ND_USCOREOption = ndOption;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetSWSampleResultsForPiperDiagram2, request,
                [&](_ns1__GetSWSampleResultsForPiperDiagram2Response& response) {
                    const ns1__ArrayOfSampleResultForPiperDiagram* array =
                        response.GetSWSampleResultsForPiperDiagram2Result;
                    return Elements(array ? &array->SampleResultForPiperDiagram : nullptr, samples,
                                    CopySample);
                });
}

Outcome DataServiceClient::GetLastQuillGUIReleaseInfo(const DataServiceAccount& account, bool* present,
                                                      ReleaseInfo* info)
{
    WireAccount wire(account);
    _ns1__GetLastQuillGUIReleaseInfo request;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetLastQuillGUIReleaseInfo, request,
                [&](_ns1__GetLastQuillGUIReleaseInfoResponse& response) {
                    const ns1__QuillGUIReleaseInfo* r = response.GetLastQuillGUIReleaseInfoResult;
                    *present = r != nullptr;
                    *info = ReleaseInfo();
                    if (r) {
                        info->quillGUIID = r->QuillGUIID;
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
    WireAccount wire(account);
    _ns1__GetProjectUsers request;
    wire.Fill(request);
    request.ProjectID = projectID;
    return Call(*m_proxy, &DataService2SoapProxy::GetProjectUsers, request,
                [&](_ns1__GetProjectUsersResponse& response) {
                    return TakeElements(response.GetProjectUsersResult, &ns1__ArrayOfProjectUser::ProjectUser,
                                        users, [](const ns1__ProjectUser& e) {
                                            ProjectUserItem item;
                                            item.firstName = Text(e.FirstName);
                                            item.lastName = Text(e.LastName);
                                            item.email = Text(e.Email);
                                            return item;
                                        });
                });
}

Outcome DataServiceClient::SetAllPassword(const QByteArray& content, bool* changed)
{
    WireBinary binary(content);
    _ns1__SetAllPassword request;
    request.content = binary.get();
    return Call(*m_proxy, &DataService2SoapProxy::SetAllPassword, request,
                [&](_ns1__SetAllPasswordResponse& response) {
                    *changed = response.SetAllPasswordResult;
                    return Outcome::Ok;
                });
}

Outcome DataServiceClient::downloadFileGZip(const DataServiceAccount& account, const QString& fromPath,
                                            const QString& toPath, int requestedChunkSize, int chunkNumber,
                                            QByteArray* payload)
{
    WireAccount wire(account);
    WireText from(fromPath);
    WireText to(toPath);
    _ns1__downloadFileGZip request;
    request.fromPath = from.data();
    request.toPath = to.data();
    request.requestedChunkSize = requestedChunkSize;
    request.chunkNumber = chunkNumber;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::downloadFileGZip, request,
                [&](_ns1__downloadFileGZipResponse& response) {
                    return TakePayload(response.downloadFileGZipResult, payload);
                });
}

Outcome DataServiceClient::createReportFile(const DataServiceAccount& account, const QString& reportPath,
                                            const QString& parameterNames, const QString& parameterValues,
                                            const QString& format, FileDetails* details)
{
    WireAccount wire(account);
    WireText path(reportPath);
    WireText names(parameterNames);
    WireText values(parameterValues);
    WireText fmt(format);
    _ns1__createReportFile request;
    request.reportPath = path.data();
    request.parameterNames = names.data();
    request.parameterValues = values.data();
    request.format = fmt.data();
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::createReportFile, request,
                [&](_ns1__createReportFileResponse& response) {
                    const ns1__fileDetails* d = response.createReportFileResult;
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
    WireAccount wire(account);
    WireText path(reportPath);
    WireText names(parameterNames);
    WireText values(parameterValues);
    WireText fmt(format);
    WireText to(recipients);
    _ns1__createReportFileforEmail request;
    request.reportPath = path.data();
    request.parameterNames = names.data();
    request.parameterValues = values.data();
    request.format = fmt.data();
    request.recipients = to.data();
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::createReportFileforEmail, request,
                [&](_ns1__createReportFileforEmailResponse& response) {
                    *sent = response.createReportFileforEmailResult;
                    return Outcome::Ok;
                });
}

Outcome DataServiceClient::getReports(const DataServiceAccount& account, int projectID, int startingRecord,
                                      int requestedChunkSize, QVector<ReportItem>* reports)
{
    WireAccount wire(account);
    _ns1__getReports request;
    request.ProjectID = projectID;
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::getReports, request, [&](_ns1__getReportsResponse& response) {
        return TakeElements(response.getReportsResult, &ns1__ArrayOfReport::Report, reports,
                            [](const ns1__Report& e) {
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
                            });
    });
}

Outcome DataServiceClient::GetNumberofReferenceFiles4(const DataServiceAccount& account, int fileTypeID,
                                                      int objectID, int objectType, const QByteArray& matchPattern,
                                                      int* count)
{
    QByteArray pattern(matchPattern);
    _ns1__GetNumberofReferenceFiles4 request;
    request.FileTypeID = fileTypeID;
    request.ObjectID = objectID;
    request.ObjectType = objectType;
    request.matchPattern = pattern.data();
    return Count(*m_proxy, &DataService2SoapProxy::GetNumberofReferenceFiles4, account, request,
                 &_ns1__GetNumberofReferenceFiles4Response::GetNumberofReferenceFiles4Result, count);
}

Outcome DataServiceClient::GetReferenceFiles4(const DataServiceAccount& account, int fileTypeID, int objectID,
                                              int objectType, int loadThumbnail, const QByteArray& matchPattern,
                                              int startingRecord, int requestedChunkSize, int imageWidth,
                                              QVector<ReferenceFileItem>* files)
{
    WireAccount wire(account);
    QByteArray pattern(matchPattern);
    _ns1__GetReferenceFiles4 request;
    request.FileTypeID = fileTypeID;
    request.ObjectID = objectID;
    request.ObjectType = objectType;
    request.loadThumbnail = loadThumbnail;
    request.matchPattern = pattern.data();
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
    request.imageWidth = imageWidth;
    wire.Fill(request);
    return Call(*m_proxy, &DataService2SoapProxy::GetReferenceFiles4, request,
                [&](_ns1__GetReferenceFiles4Response& response) {
                    return TakeElements(response.GetReferenceFiles4Result, &ns1__ArrayOfReferenceFile::referenceFile,
                                        files, [](const ns1__referenceFile& e) {
                                            ReferenceFileItem item;
                                            item.referenceFileID = e.ReferenceFileID;
                                            item.fileTypeID = e.FileTypeID;
                                            item.providerID = e.ProviderID;
                                            item.path = Text(e.path);
                                            item.description = Text(e.description);
                                            item.originalFilename = Text(e.originalFilename);
                                            item.fileSize = e.fileSize;
                                            item.thumbnailSize = e.thumbnailSize;
                                            if (e.imageContent && e.imageContent->__ptr && e.imageContent->__size > 0)
                                                item.thumbnail = QByteArray(
                                                    reinterpret_cast<const char*>(e.imageContent->__ptr),
                                                    e.imageContent->__size);
                                            return item;
                                        });
                });
}
