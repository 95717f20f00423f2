#include "service/dataservice2soapproxy.h"

#include "data/xservicesession.h"
#include "data/xsettings.h"
#include "service/xserviceprefetch.h"

#include "soapH.h"

#include <QUrl>

// The runtime's process-wide table, in force until a context installs its own.
#include "DataService2Soap.nsmap"

#include <climits>
#include <cstring>
#include <sstream>

namespace {
// A time-out setting in milliseconds as gSOAP takes it: negative values are
// microseconds. Zero or less turns the time-out off.
int SoapTimeout(const char* key)
{
    const qlonglong ms = XSettings::Value(QString::fromLatin1(key)).toLongLong();
    if (ms <= 0)
        return 0;
    if (ms >= INT_MAX / 1000)
        return static_cast<int>(ms / 1000); // whole seconds
    return static_cast<int>(-ms * 1000);
}

using HeaderFunction = int (*)(struct soap*, const char*, const char*);

// The runtime's own header functions, taken from the first context once:
// clients are built on several threads, and nothing process-wide may be
// written after that.
struct RuntimeHeaders
{
    HeaderFunction post;
    HeaderFunction parse;
};

const RuntimeHeaders& Runtime(const struct soap* fresh)
{
    static const RuntimeHeaders headers{fresh->fposthdr, fresh->fparsehdr};
    return headers;
}

// The sign-in proof of the service's address goes with every request, as
// the last line of the head.
int PostHeader(struct soap* soap, const char* key, const char* value)
{
    if (!key && !value) {
        const QByteArray token = XServiceSession::Token(XServiceSession::Address(soap->host, soap->port));
        if (!token.isEmpty()) {
            if (int rc = Runtime(soap).post(soap, XServiceSession::Header, token.constData()))
                return rc;
        }
    }
    return Runtime(soap).post(soap, key, value);
}

// A sign-in's answer brings the proof.
int ParseHeader(struct soap* soap, const char* key, const char* value)
{
    if (key && value && soap_tag_cmp(key, XServiceSession::Header) == 0) {
        const QByteArray token = QByteArray(value).trimmed();
        if (!token.isEmpty() && token.size() <= 64)
            XServiceSession::SetToken(XServiceSession::Address(soap->host, soap->port), token);
    }
    return Runtime(soap).parse(soap, key, value);
}
} // namespace

DataService2SoapProxy::DataService2SoapProxy() : soap(SOAP_IO_DEFAULT)
{
    DataService2SoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
}

DataService2SoapProxy::DataService2SoapProxy(const char* endpoint) : soap(SOAP_IO_DEFAULT)
{
    DataService2SoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
    soap_endpoint = endpoint;
}

DataService2SoapProxy::DataService2SoapProxy(const DataService2SoapProxy& other)
    : soap(other), m_defaultEndpoint(other.m_defaultEndpoint), m_namespace(other.m_namespace)
{
    soap_endpoint = other.soap_endpoint == other.m_defaultEndpoint.c_str()
                        ? m_defaultEndpoint.c_str()
                        : other.soap_endpoint;
    // The copied context points at the other client's table; the connection
    // the other keeps open stays its own.
    InstallNamespaces();
    socket = SOAP_INVALID_SOCKET;
}

DataService2SoapProxy::~DataService2SoapProxy()
{
    DataService2SoapProxy::destroy();
}

void DataService2SoapProxy::DataService2SoapProxy_init(soap_mode imode, soap_mode omode)
{
    // Text is UTF-8 in both directions, so names outside ASCII survive. The
    // connection stays open between calls while the service keeps it (a
    // connection it closed is found closed before the next call and made
    // again): a project's start-up makes a score of small calls in a row.
    soap_imode(this, imode | SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
    soap_omode(this, omode | SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
    soap_endpoint = nullptr;
    m_namespace = XSettings::Value(QStringLiteral("Service/Namespace")).toString().toStdString();
    InstallNamespaces();
    // A dead service must fail the call, not hang the program.
    connect_timeout = SoapTimeout("Service/ConnectTimeout");
    send_timeout = SoapTimeout("Service/SendTimeout");
    recv_timeout = SoapTimeout("Service/ReceiveTimeout");
    // Every context starts with the runtime's own header functions; ours
    // call them after their own work.
    if (fposthdr != PostHeader) {
        Runtime(this);
        fposthdr = PostHeader;
    }
    if (fparsehdr != ParseHeader) {
        Runtime(this);
        fparsehdr = ParseHeader;
    }
}

void DataService2SoapProxy::InstallNamespaces()
{
    // SOAP 1.2 goes out; SOAP 1.1 replies and any schema year are read too.
    m_namespaces[0] = {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope",
                       "http://schemas.xmlsoap.org/soap/envelope/", nullptr};
    m_namespaces[1] = {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding",
                       "http://schemas.xmlsoap.org/soap/encoding/", nullptr};
    m_namespaces[2] = {"xsi", "http://www.w3.org/2001/XMLSchema-instance",
                       "http://www.w3.org/*/XMLSchema-instance", nullptr};
    m_namespaces[3] = {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema",
                       nullptr};
    m_namespaces[4] = {"ns1", m_namespace.c_str(), nullptr, nullptr};
    m_namespaces[5] = {nullptr, nullptr, nullptr, nullptr};
    soap_set_namespaces(this, m_namespaces);
}

DataService2SoapProxy* DataService2SoapProxy::copy()
{
    return new DataService2SoapProxy(*this);
}

void DataService2SoapProxy::destroy()
{
    soap_destroy(this);
    soap_end(this);
}

void DataService2SoapProxy::reset()
{
    destroy();
    soap_done(this);
    soap_initialize(this);
    DataService2SoapProxy_init(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
}

void DataService2SoapProxy::soap_noheader()
{
    header = nullptr;
}

::SOAP_ENV__Header* DataService2SoapProxy::soap_header()
{
    return header;
}

::SOAP_ENV__Fault* DataService2SoapProxy::soap_fault()
{
    return fault;
}

const char* DataService2SoapProxy::soap_fault_string()
{
    return ::soap_fault_string(this);
}

const char* DataService2SoapProxy::soap_fault_detail()
{
    return ::soap_fault_detail(this);
}

int DataService2SoapProxy::soap_close_socket()
{
    return ::soap_closesock(this);
}

int DataService2SoapProxy::soap_force_close_socket()
{
    return ::soap_force_closesock(this);
}

void DataService2SoapProxy::soap_print_fault(FILE* fd)
{
    ::soap_print_fault(this, fd);
}

void DataService2SoapProxy::soap_stream_fault(std::ostream& os)
{
    ::soap_stream_fault(this, os);
}

char* DataService2SoapProxy::soap_sprint_fault(char* buf, size_t len)
{
    return ::soap_sprint_fault(this, buf, len);
}

size_t DataService2SoapProxy::ReceiveKept(struct soap* ctx, char* buffer, size_t length)
{
    auto* self = static_cast<DataService2SoapProxy*>(ctx);
    const size_t n = std::min(length, self->m_kept->size() - self->m_keptAt);
    std::memcpy(buffer, self->m_kept->data() + self->m_keptAt, n);
    self->m_keptAt += n;
    return n;
}

namespace {
// Whether bytes received hold a whole reply: its head, and as many bytes
// after it as the head's Content-Length says. A reply without a length (or
// sent in chunks) is whole only when its reading ends.
bool WholeReply(const std::string& received)
{
    const size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    const QByteArray head = QByteArray::fromRawData(received.data(), int(headEnd)).toLower();
    if (head.contains("\r\ntransfer-encoding:"))
        return false;
    const int at = head.indexOf("\r\ncontent-length:");
    if (at < 0)
        return false;
    const int from = at + int(sizeof("\r\ncontent-length:")) - 1;
    const int lineEnd = head.indexOf("\r\n", from);
    bool ok = false;
    const qulonglong length = head.mid(from, lineEnd < 0 ? -1 : lineEnd - from).trimmed().toULongLong(&ok);
    return ok && received.size() - (headEnd + 4) >= length;
}
} // namespace

size_t DataService2SoapProxy::ReceiveRecorded(struct soap* ctx, char* buffer, size_t length)
{
    auto* self = static_cast<DataService2SoapProxy*>(ctx);
    const size_t n = self->m_socketReceive(ctx, buffer, length);
    self->m_recorded->append(buffer, n);
    // The owner reads the reply as soon as it is all here, while this side
    // still reads it for the job's own sake; a fault or an error status is
    // the owner's to find, as if it had come to its own request.
    if (self->m_recordedKey && WholeReply(*self->m_recorded)) {
        XServicePrefetch::End(*self->m_recordedKey, true, *self->m_recorded);
        self->m_recordedKey = nullptr;
    }
    return n;
}

int DataService2SoapProxy::RequestKey(const char* action, const std::function<int()>& put, std::string* key)
{
    struct soap* const ctx = this;
    std::ostringstream message;
    // The sign-in proof the request goes out with belongs to the key: a reply
    // recorded for one signed-in session is never handed to another (a new
    // sign-in, or none, on the same address makes other keys).
    const QUrl url(QString::fromUtf8(soap_endpoint));
    const QByteArray token =
        XServiceSession::Token(XServiceSession::Address(url.host().toUtf8().constData(),
                                                          url.port(url.scheme() == QLatin1String("https") ? 443 : 80)));
    message << soap_endpoint << '\n' << token.constData() << '\n' << action << '\n';
    ctx->os = &message;
    // As a request, never as an answer: a context that never sent reads a
    // status of 0 as a reply to write a head for.
    const int status = ctx->status;
    ctx->status = SOAP_POST;
    const int rc = soap_begin_send(ctx) || soap_envelope_begin_out(ctx) || soap_putheader(ctx)
                   || soap_body_begin_out(ctx) || put() || soap_body_end_out(ctx) || soap_envelope_end_out(ctx)
                   || soap_end_send(ctx);
    ctx->os = nullptr;
    ctx->status = status;
    if (rc)
        return ctx->error;
    *key = message.str();
    return SOAP_OK;
}

int DataService2SoapProxy::Invoke(const char* endpoint, const char* action, const char* operation,
                                  const std::function<void()>& serialize, const std::function<int()>& put,
                                  const std::function<void()>& get, const std::function<void()>& clear)
{
    struct soap* const ctx = this;
    if (endpoint)
        soap_endpoint = endpoint;
    if (!soap_endpoint) {
        m_defaultEndpoint = XSettings::Value(QStringLiteral("Service/Endpoint")).toString().toStdString();
        soap_endpoint = m_defaultEndpoint.c_str();
    }
    // gSOAP reads an empty endpoint as standard input and output: the request,
    // account and all, would go to the console. No endpoint is a failed call.
    if (!*soap_endpoint)
        return soap_set_sender_error(ctx, "No service endpoint", nullptr, SOAP_TCP_ERROR);
    if (!action) {
        m_action = m_namespace + '/' + operation;
        action = m_action.c_str();
    }

    // Literal SOAP 1.2: no encoding style, no types, no multi-reference ids.
    soap_begin(ctx);
    soap_set_version(ctx, 2);
    ctx->encodingStyle = nullptr;
    soap_serializeheader(ctx);
    serialize();

    const auto receive = [&] {
        if (soap_begin_recv(ctx) || soap_envelope_begin_in(ctx) || soap_recv_header(ctx)
            || soap_body_begin_in(ctx))
            return soap_closesock(ctx);
        get();
        if (ctx->error)
            return soap_recv_fault(ctx, 0);
        if (soap_body_end_in(ctx) || soap_envelope_end_in(ctx) || soap_end_recv(ctx))
            return soap_closesock(ctx);
        // gSOAP reads a reply under an error status as long as the envelope is
        // good; an HTTP status other than success is a failed call all the same.
        if (ctx->status < 200 || ctx->status > 299) {
            clear();
            soap_closesock(ctx);
            return ctx->error = ctx->status;
        }
        return soap_closesock(ctx);
    };

    // Work that asked its calls ahead (XServicePrefetch) reads the reply that
    // came for the very same request instead of sending it again.
    const XServicePrefetch::Part part =
        straightToService ? XServicePrefetch::Part::None : XServicePrefetch::ThisThread();
    std::string key;
    if (part != XServicePrefetch::Part::None) {
        if (RequestKey(action, put, &key))
            return ctx->error;
        std::string kept;
        bool unreachable = false;
        if (part == XServicePrefetch::Part::Owner && !XServicePrefetch::Take(key, &kept, &unreachable)
            && unreachable)
            return soap_set_sender_error(ctx, "The service could not be reached", nullptr, SOAP_TCP_ERROR);
        if (!kept.empty()) {
            // Read from memory: the connection this client keeps, and whether
            // it keeps it, are left as they were.
            const SOAP_SOCKET socket = ctx->socket;
            const int keepAlive = ctx->keep_alive;
            const auto socketReceive = ctx->frecv;
            ctx->socket = SOAP_INVALID_SOCKET;
            m_kept = &kept;
            m_keptAt = 0;
            ctx->frecv = ReceiveKept;
            const int rc = receive();
            ctx->frecv = socketReceive;
            m_kept = nullptr;
            ctx->socket = socket;
            ctx->keep_alive = keepAlive;
            return rc;
        }
        if (part == XServicePrefetch::Part::Fetcher && !XServicePrefetch::Begin(key))
            return soap_set_sender_error(ctx, "Sent by its owner", nullptr, SOAP_USER_ERROR);
    }
    // A call asked ahead hands its reply, as received, to its owner.
    std::string recorded;
    struct Ahead
    {
        DataService2SoapProxy* proxy;
        bool armed;
        int rc = SOAP_EOF;
        ~Ahead()
        {
            if (!armed)
                return;
            if (proxy->frecv == ReceiveRecorded)
                proxy->frecv = proxy->m_socketReceive;
            if (proxy->m_recordedKey) // not handed over while it came
                XServicePrefetch::End(*proxy->m_recordedKey, rc == SOAP_OK, std::move(*proxy->m_recorded),
                                      soap_tcp_error_check(proxy->error));
            proxy->m_recordedKey = nullptr;
            proxy->m_recorded = nullptr;
        }
    } ahead{this, part == XServicePrefetch::Part::Fetcher};
    if (ahead.armed) {
        m_recordedKey = &key;
        m_recorded = &recorded;
    }
    if (beforeSend && !beforeSend())
        return soap_set_sender_error(ctx, "The service could not be reached", nullptr, SOAP_TCP_ERROR);

    // A counting pass first, so the request goes out with a Content-Length.
    if (soap_begin_count(ctx))
        return ctx->error;
    if ((ctx->mode & SOAP_IO_LENGTH)
        && (soap_envelope_begin_out(ctx) || soap_putheader(ctx) || soap_body_begin_out(ctx) || put()
            || soap_body_end_out(ctx) || soap_envelope_end_out(ctx)))
        return ctx->error;
    if (soap_end_count(ctx))
        return ctx->error;
    if (soap_connect(ctx, soap_endpoint, action) || soap_envelope_begin_out(ctx)
        || soap_putheader(ctx) || soap_body_begin_out(ctx) || put() || soap_body_end_out(ctx)
        || soap_envelope_end_out(ctx) || soap_end_send(ctx))
        return soap_closesock(ctx);
    if (ahead.armed) {
        m_socketReceive = ctx->frecv;
        ctx->frecv = ReceiveRecorded;
    }
    return ahead.rc = receive();
}

#define QMX_DATASERVICE2_DEFINE(Op)                                                                \
    int DataService2SoapProxy::Op(const char* endpoint, const char* action, _ns1__##Op* request,   \
                                  _ns1__##Op##Response& response)                                  \
    {                                                                                              \
        struct __ns1__##Op message;                                                                \
        message.ns1__##Op = request;                                                               \
        response.soap_default(this);                                                               \
        return Invoke(                                                                             \
            endpoint, action, #Op, [&] { soap_serialize___ns1__##Op(this, &message); },            \
            [&] { return soap_put___ns1__##Op(this, &message, "-ns1:" #Op, ""); },                  \
            [&] { response.soap_get(this, "ns1:" #Op "Response", nullptr); },                      \
            [&] { response.soap_default(this); });                                                 \
    }
QMX_DATASERVICE2_OPERATIONS(QMX_DATASERVICE2_DEFINE)
#undef QMX_DATASERVICE2_DEFINE
