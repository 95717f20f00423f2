#include "dsserver.h"

#include "dsstore.h"

#include <cstdio>
#include <memory>

#include <poll.h>
#include <sys/socket.h>

namespace {
constexpr soap_mode Mode = SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE;

int (*g_shutdownSocket)(struct soap*, SOAP_SOCKET, int) = nullptr;
int (*g_closeSocket)(struct soap*, SOAP_SOCKET) = nullptr;
int (*g_parse)(struct soap*) = nullptr;
int (*g_response)(struct soap*, int, ULONG64) = nullptr;

// A request whose header has been read is pending until its answer starts.
int Parse(struct soap* soap)
{
    static_cast<DsService*>(soap)->requestPending = true;
    return g_parse(soap);
}

int Response(struct soap* soap, int status, ULONG64 count)
{
    static_cast<DsService*>(soap)->requestPending = false;
    return g_response(soap, status, count);
}

// gSOAP takes a body that ends inside its XML (or never comes) for a vanished
// peer and closes without a word; a client whose request was read but never
// answered gets "400 Bad Request" instead.
void AnswerUnreadRequest(struct soap* soap, SOAP_SOCKET socket)
{
    auto* service = static_cast<DsService*>(soap);
    if (service->requestPending) {
        static const char reply[] = "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 33\r\n"
                                    "Connection: close\r\n\r\nthe request is not a SOAP message";
        ::send(socket, reply, sizeof reply - 1, MSG_NOSIGNAL);
    }
    service->requestPending = false;
}

// Whether the other end of the connection has closed it (or it broke).
bool PeerGone(SOAP_SOCKET socket)
{
    if (!soap_valid_socket(socket))
        return false;
    pollfd p{socket, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int ShutdownSocket(struct soap* soap, SOAP_SOCKET socket, int how)
{
    AnswerUnreadRequest(soap, socket);
    return g_shutdownSocket(soap, socket, how);
}

int CloseSocket(struct soap* soap, SOAP_SOCKET socket)
{
    AnswerUnreadRequest(soap, socket);
    return g_closeSocket(soap, socket);
}
}

DsServer::DsServer(const DsServerOptions& options, const DsServiceConfig& config)
    : m_options(options), m_config(config), m_listener(m_config, Mode)
{
    // Every copy inherits these limits from the listening context.
    m_listener.bind_flags = SO_REUSEADDR;
    m_listener.accept_timeout = -100000; // 0.1 s (negative: microseconds): how often the loop looks at the stop flag
    m_listener.recv_timeout = m_options.receiveTimeoutSeconds;
    m_listener.send_timeout = m_options.sendTimeoutSeconds;
    m_listener.transfer_timeout = m_options.receiveTimeoutSeconds; // a whole request, however slowly it trickles in
    m_listener.recv_maxlength = ULONG64(m_options.maxRequestBytes);
    m_listener.maxlevel = 64;
    m_listener.maxoccurs = 100000;
    m_listener.max_keep_alive = 100;
    g_shutdownSocket = m_listener.fshutdownsocket;
    g_closeSocket = m_listener.fclosesocket;
    g_parse = m_listener.fparse;
    g_response = m_listener.fresponse;
    m_listener.fshutdownsocket = ShutdownSocket;
    m_listener.fclosesocket = CloseSocket;
    m_listener.fparse = Parse;
    m_listener.fresponse = Response;
}

DsServer::~DsServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_all();
    m_room.notify_all();
    for (std::thread& t : m_workers) {
        if (t.joinable())
            t.join();
    }
    for (DsService* s : m_queue)
        delete s;
}

bool DsServer::Bind(QString* error)
{
    const QByteArray host = m_options.host.toUtf8();
    if (!soap_valid_socket(m_listener.bind(host.constData(), m_options.port, 128))) {
        char buffer[512] = {0};
        m_listener.soap_sprint_fault(buffer, sizeof buffer);
        if (error)
            *error = QString::fromUtf8(buffer).simplified();
        return false;
    }
    return true;
}

int DsServer::Run()
{
    for (int i = 0; i < m_options.workers; ++i)
        m_workers.emplace_back([this] { Work(); });
    std::fprintf(stderr, "quillmere-dataservice: listening on %s:%d\n", m_options.host.toUtf8().constData(),
                 m_options.port);
    while (!m_stop.load()) {
        const SOAP_SOCKET s = m_listener.accept();
        if (!soap_valid_socket(s)) {
            if (m_listener.errnum == 0 || m_stop.load())
                continue; // time-out: look at the stop flag again
            std::fprintf(stderr, "quillmere-dataservice: accept failed (%d)\n", m_listener.errnum);
            continue;
        }
        auto* copy = static_cast<DsService*>(m_listener.copy());
        m_listener.socket = SOAP_INVALID_SOCKET; // the copy owns the connection now
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [this] { return int(m_queue.size()) < m_options.queueLimit || m_closing; });
        m_queue.push_back(copy);
        lock.unlock();
        m_ready.notify_one();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_all();
    m_room.notify_all();
    for (std::thread& t : m_workers)
        t.join();
    m_workers.clear();
    std::fprintf(stderr, "quillmere-dataservice: stopped\n");
    return 0;
}

void DsServer::Work()
{
    // A worker whose databases could not be opened says so and tries again
    // with the next request; meanwhile its requests get a fault, never an
    // answer from fewer databases.
    std::unique_ptr<DsStore> store;
    auto open = [&] {
        auto candidate = std::make_unique<DsStore>(m_options.databaseFile);
        QString error;
        if (candidate->Open(&error)) {
            candidate->Bridge().SetStatementTimeout(m_options.statementTimeoutSeconds * 1000);
            store = std::move(candidate);
        } else
            std::fprintf(stderr, "quillmere-dataservice: worker cannot open the databases: %s\n",
                         error.toUtf8().constData());
    };
    open();
    for (;;) {
        DsService* service = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty())
                return; // closing, nothing left to serve
            service = m_queue.front();
            m_queue.pop_front();
        }
        m_room.notify_one();
        if (!store)
            open();
        service->SetStore(store.get());
        // A statement whose client has gone stops rather than run on.
        if (store)
            store->Bridge().SetCancelCheck([service] { return PeerGone(service->socket); });
        service->serve(); // answers faults and HTTP errors itself
        if (store)
            store->Bridge().SetCancelCheck({});
        service->destroy();
        delete service;
    }
}
