#pragma once
// The steps every DataServiceClient operation shares, for the files that
// define its operations (dataserviceclient*.cpp) and no one else: it brings in
// the generated message classes.
//
// An operation names the SOAP client's method, fills the request and says how
// to read the reply's result; Ask deduces the message types from the method,
// puts the account into the request, keeps the texts the request points at
// alive, sends, classifies and frees the reply:
//
//   return Ask(*m_proxy, &DataService2SoapProxy::GetNumberofGWQRecords, account,
//              [&](auto& r) { r.wellID = wellID; r.analyteID = analyteID; }, Into(count));
//
// A fill that sends text takes the Wire as well: [&](auto& r, Wire& w) {
// r.sql = w.Text(sql); }. Every reply message holds one element, its result,
// which the reader gets as it is; Send is for the operations whose reply the
// program does not read.

#include "data/xserviceoutage.h"
#include "service/dataserviceclient.h"
#include "service/dataservice2soapproxy.h"

#include "soapH.h"

#include <climits>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

namespace dataserviceclientcall {

using Outcome = DataServiceClient::Outcome;

inline Outcome Classify(int code)
{
    // gSOAP reports a failed look-up or connect, and a call without an
    // endpoint, as a TCP error; a send or receive that broke off, a time-out
    // waiting for the reply, an HTTP status or a fault all come once the
    // service may have had the request.
    if (code == SOAP_OK)
        return Outcome::Ok;
    return code == SOAP_TCP_ERROR ? Outcome::NotSent : Outcome::Failed;
}

// What a request's fields point at, kept until its reply is read. Empty texts
// go out as empty text, never as missing elements.
class Wire
{
public:
    char* Text(const QString& text) { return Keep(text.toUtf8()); }
    char* Bytes(const QByteArray& bytes) { return Keep(bytes); }
    xsd__base64Binary* Binary(const QByteArray& content)
    {
        QByteArray& bytes = m_bytes.emplace_back(content);
        xsd__base64Binary& binary = m_binaries.emplace_back();
        binary.__ptr = reinterpret_cast<unsigned char*>(bytes.data());
        binary.__size = bytes.size();
        return &binary;
    }
    template <class Request>
    void Account(Request& request, const DataServiceAccount& account)
    {
        request.UserName = Bytes(account.userName);
        request.Password = Bytes(account.password);
        request.UserID = account.userID;
        request.databaseName = Bytes(account.databaseName);
    }

private:
    char* Keep(const QByteArray& bytes) { return m_bytes.emplace_back(bytes).data(); }

    // deques: their elements stay where they are as more are added.
    std::deque<QByteArray> m_bytes;
    std::deque<xsd__base64Binary> m_binaries;
};

// The steps every operation shares: send, classify, let read copy the reply
// out (it may still fail the call), free the reply. Within work that already
// found the service out of reach (XServiceOutage) nothing is sent; a call
// that finds it so (a TCP error: refused, timed out, no reply) says so.
// A time-out in milliseconds in gSOAP's form: none at 0, microseconds as a
// negative count, whole seconds beyond what that holds.
inline int SoapTimeout(qint64 ms)
{
    if (ms <= 0)
        return 0;
    if (ms >= INT_MAX / 1000)
        return int(qMin<qint64>(ms / 1000, INT_MAX));
    return int(-ms * 1000);
}

// A SOAP client of an operation's own (one that must not share the
// client's), pointed where the client points, with the client's call
// time-outs; endpoint is client.Endpoint(), kept alive by the caller for as
// long as the proxy.
inline void PointLike(DataService2SoapProxy& proxy, const DataServiceClient& client, const QByteArray& endpoint)
{
    if (!endpoint.isEmpty())
        proxy.soap_endpoint = endpoint.constData();
    const DataServiceClient::Timeouts t = client.CallTimeouts();
    proxy.connect_timeout = SoapTimeout(t.connect);
    proxy.send_timeout = SoapTimeout(t.send);
    proxy.recv_timeout = SoapTimeout(t.receive);
    proxy.transfer_timeout = SoapTimeout(t.transfer);
}

// A gSOAP time-out (seconds when positive, microseconds when negative, none
// at 0) no longer than ms.
inline int BoundedTimeout(int timeout, qint64 ms)
{
    const qint64 us = timeout > 0 ? qint64(timeout) * 1000000 : timeout < 0 ? -qint64(timeout) : 0;
    const qint64 bound = qMax<qint64>(1, ms) * 1000;
    if (us > 0 && us <= bound)
        return timeout;
    return bound >= qint64(INT_MAX) ? int(bound / 1000000) : -int(bound);
}

// While a call may wait on the service only so long (XServiceOutage), its
// time-outs are cut to that; the configured ones come back after it.
class CallBound
{
public:
    CallBound(DataService2SoapProxy& proxy, qint64 ms)
        : m_proxy(proxy), m_connect(proxy.connect_timeout), m_send(proxy.send_timeout), m_receive(proxy.recv_timeout),
          m_bounded(ms >= 0)
    {
        if (!m_bounded)
            return;
        proxy.connect_timeout = BoundedTimeout(m_connect, ms);
        proxy.send_timeout = BoundedTimeout(m_send, ms);
        proxy.recv_timeout = BoundedTimeout(m_receive, ms);
    }
    ~CallBound()
    {
        if (!m_bounded)
            return;
        m_proxy.connect_timeout = m_connect;
        m_proxy.send_timeout = m_send;
        m_proxy.recv_timeout = m_receive;
    }
    CallBound(const CallBound&) = delete;
    CallBound& operator=(const CallBound&) = delete;

private:
    DataService2SoapProxy& m_proxy;
    int m_connect, m_send, m_receive;
    bool m_bounded;
};

// Requests that carry the data-service account.
template <class Request, class = void>
struct CarriesAccount : std::false_type
{
};
template <class Request>
struct CarriesAccount<Request, std::void_t<decltype(std::declval<Request&>().UserName),
                                           decltype(std::declval<Request&>().Password)>> : std::true_type
{
};

// Before the first call of an action to a service that answered a while ago
// (XServiceOutage::ProbeLimitMs), the release query (the cheapest request
// there is, asked before sign-in too) goes out on a connection of its own
// within the action's bound; any reply, even a fault, shows the service
// alive.
template <class Request>
void ProbeFirst(DataService2SoapProxy& proxy, const Request& request)
{
    if constexpr (CarriesAccount<Request>::value) {
        const QByteArray endpoint(proxy.soap_endpoint);
        const qint64 ms = XServiceOutage::ProbeLimitMs(endpoint);
        if (ms < 0)
            return;
        DataService2SoapProxy probe(proxy);
        // Only the service's own answer tells; a reply asked ahead would not.
        probe.straightToService = true;
        probe.connect_timeout = BoundedTimeout(probe.connect_timeout, ms);
        probe.send_timeout = BoundedTimeout(probe.send_timeout, ms);
        probe.recv_timeout = BoundedTimeout(probe.recv_timeout, ms);
        _ns1__GetLastQuillGUIReleaseInfo ask;
        ask.UserName = request.UserName;
        ask.Password = request.Password;
        ask.UserID = request.UserID;
        ask.databaseName = request.databaseName;
        _ns1__GetLastQuillGUIReleaseInfoResponse reply;
        XServiceOutage::CallStarts();
        // The check is a macro that reads its argument more than once: the
        // request goes out once, before it.
        const int code = probe.GetLastQuillGUIReleaseInfo(&ask, reply);
        if (soap_tcp_error_check(code))
            XServiceOutage::Note();
        else
            XServiceOutage::Answered(endpoint);
        probe.destroy();
    }
}

template <class Request, class Response, class Read>
Outcome Call(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
             Request& request, Read read)
{
    XServiceOutage::CallStarts();
    if (XServiceOutage::Noted()) {
        XServiceOutage::Note();
        return Outcome::NotSent;
    }
    Outcome outcome;
    {
        const CallBound bound(proxy, XServiceOutage::CallLimitMs(QByteArray(proxy.soap_endpoint)));
        // The probe goes out only with a request that does: a reply asked
        // ahead, or a request its owner sent already, needs none.
        proxy.beforeSend = [&proxy, &request] {
            ProbeFirst(proxy, request);
            if (XServiceOutage::Noted())
                return false;
            XServiceOutage::CallStarts();
            return true;
        };
        Response response;
        const int code = (proxy.*operation)(&request, response);
        proxy.beforeSend = nullptr;
        if (soap_tcp_error_check(code))
            XServiceOutage::Note();
        else
            XServiceOutage::Answered(QByteArray(proxy.soap_endpoint));
        outcome = Classify(code);
        if (outcome == Outcome::Ok)
            outcome = read(response);
    }
    proxy.destroy();
    return outcome;
}

// A fill takes the request, or the request and the Wire.
template <class Request, class Fill>
void FillRequest(Request& request, Wire& wire, Fill& fill)
{
    if constexpr (std::is_invocable_v<Fill&, Request&, Wire&>)
        fill(request, wire);
    else
        fill(request);
}

// Operations without an account.
template <class Request, class Response, class Fill, class Read>
Outcome Ask(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
            Fill fill, Read read)
{
    Wire wire;
    Request request;
    FillRequest(request, wire, fill);
    return Call(proxy, operation, request, [&](Response& response) {
        auto& [result] = response;
        return read(result);
    });
}

template <class Request, class Response, class Fill, class Read>
Outcome Ask(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
            const DataServiceAccount& account, Fill fill, Read read)
{
    return Ask(
        proxy, operation,
        [&](Request& request, Wire& wire) {
            FillRequest(request, wire, fill);
            wire.Account(request, account);
        },
        read);
}

template <class Response>
Outcome NoReply(Response&)
{
    return Outcome::Ok;
}

// Operations whose reply is not read: the call's outcome is all.
template <class Request, class Response, class Fill>
Outcome Send(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
             const DataServiceAccount& account, Fill fill)
{
    Wire wire;
    Request request;
    FillRequest(request, wire, fill);
    wire.Account(request, account);
    return Call(proxy, operation, request, NoReply<Response>);
}

// The chunk a paged request asks for.
template <class Request>
void Page(Request& request, int startingRecord, int requestedChunkSize)
{
    request.startingRecord = startingRecord;
    request.requestedChunkSize = requestedChunkSize;
}

inline QString Text(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

inline QStringList Rows(const ns1__ArrayOfString* result)
{
    QStringList rows;
    if (!result)
        return rows;
    rows.reserve(int(result->string.size()));
    for (const char* item : result->string)
        rows.append(Text(item));
    return rows;
}

inline Outcome TakePayload(const xsd__base64Binary* binary, QByteArray* payload)
{
    if (!binary || !binary->__ptr || binary->__size < 0)
        return Outcome::Failed;
    *payload = QByteArray(reinterpret_cast<const char*>(binary->__ptr), binary->__size);
    return Outcome::Ok;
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

// Readers of a reply's result.

// A plain value (a count, a flag), as it comes.
template <class T>
auto Into(T* out)
{
    return [out](auto result) {
        *out = result;
        return Outcome::Ok;
    };
}

// A gzip payload; Failed when the reply has none.
inline auto PayloadInto(QByteArray* payload)
{
    return [payload](const xsd__base64Binary* result) { return TakePayload(result, payload); };
}

// A list of texts; a reply without one is an empty list.
inline auto RowsInto(QStringList* rows)
{
    return [rows](const ns1__ArrayOfString* result) {
        *rows = Rows(result);
        return Outcome::Ok;
    };
}

// An array's present elements, each converted by take (TakeElements).
template <class Array, class Element, class Item, class Take>
auto ItemsInto(QVector<Item>* items, std::vector<Element*> Array::*elements, Take take)
{
    return [=](const Array* result) { return TakeElements(result, elements, items, take); };
}

// An array's entries, a missing one as not present (Elements).
template <class Array, class Element, class Item, class Copy>
auto EntriesInto(QVector<Item>* items, std::vector<Element*> Array::*elements, Copy copy)
{
    return [=](const Array* result) { return Elements(result ? &(result->*elements) : nullptr, items, copy); };
}

// The earlier forms, on which operations may still be written: the caller
// fills the request and names the reply's result.

// The account in the form the request messages point at; it lives as long as
// the request.
class WireAccount
{
public:
    explicit WireAccount(const DataServiceAccount& account) : m_account(account) {}
    template <class Request>
    void Fill(Request& request)
    {
        m_wire.Account(request, m_account);
    }

private:
    DataServiceAccount m_account;
    Wire m_wire;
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

// A request's base64 content pointing at bytes it keeps.
class WireBinary
{
public:
    explicit WireBinary(const QByteArray& content) : m_binary(m_wire.Binary(content)) {}
    xsd__base64Binary* get() { return m_binary; }

private:
    Wire m_wire;
    xsd__base64Binary* m_binary;
};

// Replies that are a list of texts.
template <class Request, class Response>
Outcome Strings(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
                Request& request, ns1__ArrayOfString* Response::*result, QStringList* rows)
{
    return Call(proxy, operation, request, [&](Response& response) { return RowsInto(rows)(response.*result); });
}

// Replies that are one gzip payload.
template <class Request, class Response>
Outcome Payload(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
                Request& request, xsd__base64Binary* Response::*result, QByteArray* payload)
{
    return Call(proxy, operation, request,
                [&](Response& response) { return PayloadInto(payload)(response.*result); });
}

// Counts and payload chunks: these fill the account (and the page) themselves.
template <class Request, class Response, class Result>
Outcome Count(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
              const DataServiceAccount& account, Request& request, Result Response::*result, int* count)
{
    WireAccount wire(account);
    wire.Fill(request);
    return Call(proxy, operation, request, [&](Response& response) { return Into(count)(response.*result); });
}

template <class Request, class Response>
Outcome Chunk(DataService2SoapProxy& proxy, int (DataService2SoapProxy::*operation)(Request*, Response&),
              const DataServiceAccount& account, Request& request, xsd__base64Binary* Response::*result,
              int startingRecord, int requestedChunkSize, QByteArray* payload)
{
    Page(request, startingRecord, requestedChunkSize);
    WireAccount wire(account);
    wire.Fill(request);
    return Payload(proxy, operation, request, result, payload);
}

} // namespace dataserviceclientcall
