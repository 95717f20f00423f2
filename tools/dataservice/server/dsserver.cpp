#include "dsserver.h"

#include "dshttphead.h"
#include "dsstore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

constexpr soap_mode Mode = SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE;
// Requests being read or waiting for a worker hold at most this many times
// the largest request in memory; past it a request is told to come again.
// Memory is booked as bytes arrive, never for a length only declared; one
// peer's large requests hold at most a quarter of it, and the last part is
// kept for small requests (the program's usual calls), so that large
// bodies, sent or only declared, never shut the small ones out.
constexpr uint64_t BufferedRequests = 8;
constexpr uint64_t PeerShareDivisor = 4;
constexpr uint64_t SmallRequestBytes = 256 * 1024;
constexpr uint64_t SmallReserveBytes = 16 * 1024 * 1024;

int (*g_shutdownSocket)(struct soap*, SOAP_SOCKET, int) = nullptr;
int (*g_closeSocket)(struct soap*, SOAP_SOCKET) = nullptr;
int (*g_parse)(struct soap*) = nullptr;
int (*g_response)(struct soap*, int, ULONG64) = nullptr;
int (*g_parseHeader)(struct soap*, const char*, const char*) = nullptr;
int (*g_postHeader)(struct soap*, const char*, const char*) = nullptr;

// The session a request presents comes in a header of its own.
int ParseHeader(struct soap* soap, const char* key, const char* value)
{
    if (key && value && soap_tag_cmp(key, DsSessions::Header) == 0)
        static_cast<DsService*>(soap)->presentedSession = QByteArray(value).trimmed().left(64);
    return g_parseHeader(soap, key, value);
}

// The last call ends the head: the session a sign-in granted goes before it.
int PostHeader(struct soap* soap, const char* key, const char* value)
{
    auto* service = static_cast<DsService*>(soap);
    if (!key && !value && !service->grantedSession.isEmpty()) {
        const QByteArray token = service->grantedSession;
        service->grantedSession.clear();
        if (int rc = g_postHeader(soap, DsSessions::Header, token.constData()))
            return rc;
    }
    return g_postHeader(soap, key, value);
}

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

// gSOAP takes a body that ends inside its XML for a vanished peer and closes
// without a word; a client whose request was read but never answered gets
// "400 Bad Request" instead.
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

// The request a worker parses: the bytes the reader collected, then the end.
struct RequestInput
{
    const std::string* bytes;
    size_t at = 0;
};

size_t ReceiveFromRequest(struct soap* soap, char* buffer, size_t length)
{
    auto* input = static_cast<RequestInput*>(soap->user);
    const size_t n = std::min(length, input->bytes->size() - input->at);
    std::memcpy(buffer, input->bytes->data() + input->at, n);
    input->at += n;
    return n;
}

// Whether a request's body holds a NUL character, raw or as a character
// reference: no XML text may hold one, and a C string of gSOAP's would end
// at it, so "2020-01-01\0junk" would pass for a good date.
bool HoldsNul(const std::string& request, size_t from)
{
    if (request.find('\0', from) != std::string::npos)
        return true;
    for (size_t at = request.find("&#", from); at != std::string::npos; at = request.find("&#", at + 2)) {
        size_t i = at + 2;
        const bool hex = i < request.size() && (request[i] == 'x' || request[i] == 'X');
        if (hex)
            ++i;
        const size_t digits = i;
        while (i < request.size() && (request[i] == '0'))
            ++i;
        const bool isZero = i > digits;
        if (isZero && i < request.size() && request[i] == ';')
            return true;
    }
    return false;
}

// A short answer from the reader itself; the connection closes after it.
void AnswerAndClose(int fd, int status, const char* title, const std::string& text)
{
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + ' ' + title
        + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(text.size())
        + "\r\nConnection: close\r\n\r\n" + text;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

const char* StatusTitle(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Service Unavailable";
    }
}

} // namespace

struct DsServer::Connection
{
    int fd = -1;
    sockaddr_storage peer{};
    socklen_t peerLength = 0;
    std::string host;       // the peer's address as text
    std::string bytes;      // read and not yet served
    DsHttpHead head;        // of `bytes`, once its head is in
    uint64_t reserved = 0;  // of the reader's budget, for this request
    Clock::time_point since; // the current request's first byte, or the start of the wait for it
    bool busy = false;      // with a worker
    bool continued = false; // "100 Continue" sent for this request
    int served = 0;

    bool HeadKnown() const { return head.headBytes > 0; }
    bool Idle() const { return !busy && bytes.empty(); }
};

DsServer::DsServer(const DsServerOptions& options, const DsServiceConfig& config)
    : m_options(options), m_sessions(options.sessions), m_config(config), m_listener(m_config, Mode)
{
    m_config.accounts = &m_accounts;
    m_config.userPasswords = &m_userPasswords;
    m_config.sessions = &m_sessions;
    // Every copy inherits these limits from the listening context. The whole
    // request is in memory before gSOAP reads it, so its receive limits only
    // guard the reading thread's own checks; sending keeps its time-outs.
    m_listener.bind_flags = SO_REUSEADDR;
    m_listener.socket_flags = MSG_NOSIGNAL;
    m_listener.recv_timeout = m_options.receiveTimeoutSeconds;
    m_listener.send_timeout = m_options.sendTimeoutSeconds;
    m_listener.transfer_timeout = m_options.sendTimeoutSeconds;
    m_listener.recv_maxlength = ULONG64(m_options.maxRequestBytes) + DsHttpHead::MaxHeadBytes;
    m_listener.maxlevel = 64;
    m_listener.maxoccurs = 100000;
    m_listener.max_keep_alive = 100;
    // An answer is written once into memory and sent with its length, rather
    // than written twice (once only to count its bytes, then to send them).
    m_listener.omode = (m_listener.omode & ~SOAP_IO) | SOAP_IO_STORE;
    g_shutdownSocket = m_listener.fshutdownsocket;
    g_closeSocket = m_listener.fclosesocket;
    g_parse = m_listener.fparse;
    g_response = m_listener.fresponse;
    g_parseHeader = m_listener.fparsehdr;
    g_postHeader = m_listener.fposthdr;
    m_listener.fparsehdr = ParseHeader;
    m_listener.fposthdr = PostHeader;
    m_listener.fshutdownsocket = ShutdownSocket;
    m_listener.fclosesocket = CloseSocket;
    m_listener.fparse = Parse;
    m_listener.fresponse = Response;
    m_listener.frecv = ReceiveFromRequest;
}

DsServer::~DsServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_all();
    m_heavyReady.notify_all();
    for (std::thread& t : m_workers) {
        if (t.joinable())
            t.join();
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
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
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0 || ::fcntl(m_listener.master, F_SETFL, O_NONBLOCK) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

void DsServer::Wake()
{
    const char byte = 1;
    (void)!::write(m_wake[1], &byte, 1);
}

int DsServer::Run()
{
    for (int i = 0; i < m_options.workers; ++i)
        m_workers.emplace_back([this] { Work(false); });
    for (int i = 0; i < m_options.heavyWorkers; ++i)
        m_workers.emplace_back([this] { Work(true); });
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_workersOpened == int(m_workers.size()); });
    }
    std::fprintf(stderr, "quillmere-dataservice: listening on %s:%d\n", m_options.host.toUtf8().constData(),
                 m_options.port);
    const auto timeout = std::chrono::seconds(m_options.receiveTimeoutSeconds);
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<pollfd> polled;
    std::vector<Connection*> polledConnections;
    auto drop = [&](size_t i) {
        Connection& c = *connections[i];
        if (c.fd >= 0)
            ::close(c.fd);
        Release(c);
        connections[i] = std::move(connections.back());
        connections.pop_back();
    };
    while (!m_stop.load()) {
        // Connections the workers are done with: closed ones go, kept-alive
        // ones wait for their next request (which may be in already).
        std::vector<Connection*> returned;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            returned.swap(m_returned);
        }
        for (Connection* c : returned) {
            c->busy = false;
            Release(*c);
            // What came in behind the served request is still held.
            Book(*c, c->bytes.size());
            c->head = DsHttpHead{};
            c->continued = false;
            c->since = Clock::now();
        }
        for (size_t i = connections.size(); i-- > 0;) {
            Connection& c = *connections[i];
            if (std::find(returned.begin(), returned.end(), &c) == returned.end())
                continue;
            if (c.fd < 0) {
                drop(i);
                continue;
            }
            if (!c.bytes.empty()) {
                // A request that came right behind the last one.
                c.since = Clock::now();
                if (!TakeHead(c)) {
                    drop(i);
                    continue;
                }
                DispatchIfComplete(c);
            }
        }

        polled.clear();
        polledConnections.clear();
        polled.push_back({m_wake[0], POLLIN, 0});
        const bool room = int(connections.size()) < m_options.maxConnections
            || std::any_of(connections.begin(), connections.end(), [](const auto& c) { return !c->busy; });
        polled.push_back({room ? m_listener.master : -1, POLLIN, 0});
        auto next = Clock::now() + std::chrono::milliseconds(100); // how often the loop looks at the stop flag
        for (const auto& c : connections) {
            if (c->busy)
                continue;
            polled.push_back({c->fd, POLLIN | POLLRDHUP, 0});
            polledConnections.push_back(c.get());
            next = std::min(next, c->since + timeout);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        if (::poll(polled.data(), polled.size(), int(std::max<long long>(0, wait))) < 0 && errno != EINTR) {
            std::fprintf(stderr, "quillmere-dataservice: poll failed: %s\n", std::strerror(errno));
            break;
        }
        if (polled[0].revents & POLLIN) {
            char drain[256];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        std::vector<Connection*> gone;
        for (size_t i = 0; i < polledConnections.size(); ++i) {
            if (polled[i + 2].revents != 0 && ReadFrom(*polledConnections[i]))
                gone.push_back(polledConnections[i]);
        }
        // Requests not in within the time-out end, and so do idle connections.
        const auto now = Clock::now();
        for (const auto& c : connections) {
            if (c->busy || now < c->since + timeout || std::find(gone.begin(), gone.end(), c.get()) != gone.end())
                continue;
            if (c->Idle())
                ::close(c->fd);
            else
                AnswerAndClose(c->fd, 408, StatusTitle(408), "the request did not come in time");
            c->fd = -1;
            gone.push_back(c.get());
        }
        for (size_t i = connections.size(); i-- > 0;) {
            if (std::find(gone.begin(), gone.end(), connections[i].get()) != gone.end())
                drop(i);
        }
        if (polled[1].revents & POLLIN)
            Accept(connections);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_all();
    m_heavyReady.notify_all();
    for (std::thread& t : m_workers)
        t.join();
    m_workers.clear();
    for (const auto& c : connections) {
        if (c->fd >= 0)
            ::close(c->fd);
    }
    if (m_options.timings)
        PrintTimings();
    std::fprintf(stderr, "quillmere-dataservice: stopped\n");
    return 0;
}

void DsServer::PrintTimings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const StageSums& s = m_stageSums;
    const double n = double(std::max<uint64_t>(1, s.calls)) * 1000.0; // to microseconds per call
    std::fprintf(stderr,
                 "quillmere-dataservice: getContent timings: calls %llu; microseconds per call: read %.1f queue %.1f "
                 "parse %.1f admit %.1f translate %.1f run %.1f pack %.1f\n",
                 static_cast<unsigned long long>(s.calls), s.read / n, s.queue / n, s.parse / n, s.admit / n,
                 s.translate / n, s.run / n, s.pack / n);
    std::fprintf(stderr,
                 "quillmere-dataservice: getContent timings: worker CPU microseconds per call: parse %.1f admit %.1f "
                 "translate %.1f run %.1f pack %.1f\n",
                 s.parseCpu / n, s.admitCpu / n, s.translateCpu / n, s.runCpu / n, s.packCpu / n);
}

void DsServer::Accept(std::vector<std::unique_ptr<Connection>>& connections)
{
    for (;;) {
        auto c = std::make_unique<Connection>();
        c->peerLength = sizeof c->peer;
        c->fd = ::accept4(m_listener.master, reinterpret_cast<sockaddr*>(&c->peer), &c->peerLength,
                          SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c->fd < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                std::fprintf(stderr, "quillmere-dataservice: accept failed: %s\n", std::strerror(errno));
            return;
        }
        if (int(connections.size()) >= m_options.maxConnections) {
            // Room for the newest: an idle connection may be closed at any
            // time; failing that, the request that has taken longest.
            auto oldest = connections.end();
            for (auto it = connections.begin(); it != connections.end(); ++it) {
                if ((*it)->busy)
                    continue;
                if (oldest == connections.end() || (*it)->Idle() > (*oldest)->Idle()
                    || ((*it)->Idle() == (*oldest)->Idle() && (*it)->since < (*oldest)->since))
                    oldest = it;
            }
            if (oldest == connections.end()) {
                AnswerAndClose(c->fd, 503, StatusTitle(503), "the service is busy; try again");
                continue;
            }
            Connection& o = **oldest;
            if (o.Idle())
                ::close(o.fd);
            else
                AnswerAndClose(o.fd, 503, StatusTitle(503), "the service is busy; try again");
            Release(o);
            *oldest = std::move(connections.back());
            connections.pop_back();
        }
        char text[INET6_ADDRSTRLEN] = {0};
        if (c->peer.ss_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&c->peer)->sin_addr, text, sizeof text);
        else if (c->peer.ss_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&c->peer)->sin6_addr, text, sizeof text);
        c->host = text;
        c->since = Clock::now();
        connections.push_back(std::move(c));
    }
}

bool DsServer::ReadFrom(Connection& c)
{
    char buffer[64 * 1024];
    size_t want = sizeof buffer;
    if (c.HeadKnown())
        want = std::min(want, c.head.RequestBytes() - c.bytes.size()); // never past the declared length
    const ssize_t n = ::recv(c.fd, buffer, want, 0);
    if (n < 0)
        return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    if (n == 0) {
        // The client stopped sending: what it sent is all there is.
        if (!c.bytes.empty())
            AnswerAndClose(c.fd, 400, StatusTitle(400), "the request ended before its declared length");
        else
            ::close(c.fd);
        c.fd = -1;
        return true;
    }
    if (c.bytes.empty())
        c.since = Clock::now(); // the request's own time starts with its first byte
    c.bytes.append(buffer, size_t(n));
    Book(c, size_t(n));
    if (!c.HeadKnown() && !TakeHead(c))
        return true;
    if (!WithinBudget(c)) {
        AnswerAndClose(c.fd, 503, StatusTitle(503), "the service is busy; try again");
        c.fd = -1;
        return true;
    }
    if (c.HeadKnown() && c.head.expectsContinue && !c.continued && c.bytes.size() < c.head.RequestBytes()) {
        static const char goOn[] = "HTTP/1.1 100 Continue\r\n\r\n";
        ::send(c.fd, goOn, sizeof goOn - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        c.continued = true;
    }
    DispatchIfComplete(c);
    return false;
}

bool DsServer::TakeHead(Connection& c)
{
    c.head = DsHttpHead::Parse(c.bytes.data(), c.bytes.size(), uint64_t(m_options.maxRequestBytes));
    if (c.head.state == DsHttpHead::State::Refused) {
        AnswerAndClose(c.fd, c.head.status, StatusTitle(c.head.status), c.head.reason);
        c.fd = -1;
        return false;
    }
    if (!c.HeadKnown())
        return true;
    if (!WithinBudget(c)) {
        AnswerAndClose(c.fd, 503, StatusTitle(503), "the service is busy; try again");
        c.fd = -1;
        return false;
    }
    return true;
}

void DsServer::Book(Connection& c, size_t bytes)
{
    c.reserved += bytes;
    m_reserved += bytes;
    m_peerHeld[c.host] += bytes;
}

void DsServer::Release(Connection& c)
{
    m_reserved -= c.reserved;
    const auto it = m_peerHeld.find(c.host);
    if (it != m_peerHeld.end()) {
        it->second -= std::min<uint64_t>(it->second, c.reserved);
        if (it->second == 0)
            m_peerHeld.erase(it);
    }
    c.reserved = 0;
}

bool DsServer::WithinBudget(const Connection& c) const
{
    const uint64_t budget = BufferedRequests * uint64_t(m_options.maxRequestBytes);
    const bool small = c.HeadKnown() ? c.head.RequestBytes() <= SmallRequestBytes : c.bytes.size() <= SmallRequestBytes;
    if (small)
        return m_reserved <= budget;
    if (m_reserved > budget - std::min(budget / 2, SmallReserveBytes))
        return false;
    const auto it = m_peerHeld.find(c.host);
    return it == m_peerHeld.end() || it->second <= budget / PeerShareDivisor;
}

bool DsServer::DispatchIfComplete(Connection& c)
{
    if (!c.HeadKnown() || c.bytes.size() < c.head.RequestBytes())
        return false;
    Job job{&c, {}, c.head.headBytes, false, c.since, Clock::now()};
    if (c.bytes.size() == c.head.RequestBytes()) {
        job.request.swap(c.bytes);
    } else {
        job.request = c.bytes.substr(0, c.head.RequestBytes());
        c.bytes.erase(0, c.head.RequestBytes());
    }
    c.busy = true;
    job.heavy = m_options.heavyWorkers > 0 && IsHeavy(job.request, job.headBytes);
    const bool heavy = job.heavy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        (heavy ? m_heavyJobs : m_jobs).push_back(std::move(job));
    }
    (heavy ? m_heavyReady : m_ready).notify_one();
    return true;
}

bool DsServer::IsHeavy(const std::string& request, size_t headBytes)
{
    static const char* const heavy[] = {"GetNexradStageIVPrecipGridDataGZip", "GetRectilinearGridDataGZip",
                                        "GetASCIIGridDataGZip", "GetCMIPGridDataGZip", "GetNDVIGridDataGZip",
                                        "createReportFile", "createReportFileforEmail"};
    // The operation is the first element inside the envelope's Body.
    size_t at = request.find("Body", headBytes);
    while (at != std::string::npos && at > 0 && request[at - 1] != ':' && request[at - 1] != '<')
        at = request.find("Body", at + 4);
    if (at == std::string::npos)
        return false;
    at = request.find('<', at);
    if (at == std::string::npos)
        return false;
    size_t end = at + 1;
    while (end < request.size() && end - at < 128 && !std::strchr(" \t\r\n/>", request[end]))
        ++end;
    std::string name = request.substr(at + 1, end - at - 1);
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos)
        name.erase(0, colon + 1);
    for (const char* h : heavy)
        if (name == h)
            return true;
    return false;
}

void DsServer::Work(bool heavy)
{
    // Heavy work yields the processor to the small calls; the threads it
    // starts (packing) inherit the priority.
    if (heavy)
        (void)::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 10);
    std::condition_variable& ready = heavy ? m_heavyReady : m_ready;
    std::deque<Job>& jobs = heavy ? m_heavyJobs : m_jobs;
    // A worker whose databases could not be opened says so and tries again
    // with the next request; meanwhile its requests get a fault, never an
    // answer from fewer databases.
    std::unique_ptr<DsStore> store;
    auto open = [&] {
        auto candidate = std::make_unique<DsStore>(m_options.databaseFile);
        QString error;
        if (candidate->Open(&error)) {
            candidate->Bridge().SetStatementTimeout(m_options.statementTimeoutSeconds * 1000);
            candidate->Bridge().SetResultBytesLimit(m_config.maxReplyBytes);
            store = std::move(candidate);
        } else
            std::fprintf(stderr, "quillmere-dataservice: worker cannot open the databases: %s\n",
                         error.toUtf8().constData());
    };
    open();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_workersOpened;
    }
    m_opened.notify_one();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ready.wait(lock, [&] { return !jobs.empty() || m_closing; });
            if (jobs.empty())
                return; // closing, nothing left to serve
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        const auto picked = Clock::now();
        const qint64 pickedCpu = m_options.timings ? TsqlBridge::ThreadCpuNs() : 0;
        if (!store)
            open();
        auto* service = static_cast<DsService*>(m_listener.copy());
        service->SetStore(store.get());
        // A statement whose client has gone stops rather than run on.
        if (store)
            store->Bridge().SetCancelCheck([service] { return PeerGone(service->socket); });
        Serve(job, service);
        if (store)
            store->Bridge().SetCancelCheck({});
        const auto served = Clock::now();
        const qint64 servedCpu = m_options.timings ? TsqlBridge::ThreadCpuNs() : 0;
        const DsService::Stages stages = service->stages;
        service->destroy();
        delete service; // closes the connection unless Serve kept it
        // A heavy reply's memory goes back to the system rather than stay
        // with this thread's arena once it is sent.
        if (heavy)
            ::malloc_trim(0);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_returned.push_back(job.connection);
            if (m_options.timings && stages.timed) {
                auto ns = [](Clock::duration d) { return int64_t(std::chrono::nanoseconds(d).count()); };
                StageSums& s = m_stageSums;
                ++s.calls;
                s.read += ns(job.queued - job.received);
                s.queue += ns(picked - job.queued);
                s.parse += ns(stages.began - picked);
                s.admit += ns(stages.admitted - stages.began);
                s.translate += stages.bridge.translateNs;
                s.run += stages.bridge.runNs;
                s.pack += ns(served - stages.queried);
                s.parseCpu += stages.beganCpu - pickedCpu;
                s.admitCpu += stages.admittedCpu - stages.beganCpu;
                s.translateCpu += stages.bridge.translateCpuNs;
                s.runCpu += stages.bridge.runCpuNs;
                s.packCpu += servedCpu - stages.queriedCpu;
            }
        }
        Wake();
    }
}

void DsServer::Serve(Job& job, DsService* service)
{
    Connection& c = *job.connection;
    RequestInput input{&job.request};
    service->user = &input;
    service->socket = c.fd;
    service->master = SOAP_INVALID_SOCKET;
    std::memcpy(&service->peer, &c.peer, std::min(sizeof service->peer, size_t(c.peerLength)));
    service->peerlen = c.peerLength;
    std::snprintf(service->host, sizeof service->host, "%s", c.host.c_str());
    // As gSOAP's own serve loop counts: the last request allowed on a
    // connection is answered with "Connection: close".
    service->keep_alive = std::max(0, service->max_keep_alive - c.served);
    ++c.served;
    bool answered = false;
    if (soap_begin_serve(service) == SOAP_OK) { // answers HTTP errors and faults of the envelope itself
        // No request may end the process: memory it could not have, or any
        // other exception, becomes its own fault.
        bool failed = false;
        try {
            if (HoldsNul(job.request, job.headBytes)) {
                soap_sender_fault(service, "bad value: a text of the request holds a NUL character", nullptr);
                failed = true;
            } else
                failed = service->dispatch() && service->error && service->error < SOAP_STOP;
        } catch (const std::bad_alloc&) {
            soap_receiver_fault(service, "the service ran out of memory for this request; ask for less", nullptr);
            failed = true;
        } catch (const std::exception& e) {
            soap_receiver_fault(service, "the request could not be served", e.what());
            failed = true;
        }
        if (failed)
            soap_send_fault(service);
        else
            answered = service->error == SOAP_OK;
    }
    if (answered && service->keep_alive != 0 && soap_valid_socket(service->socket)) {
        service->socket = SOAP_INVALID_SOCKET; // the reader keeps it for the next request
        return;
    }
    c.fd = -1; // the service object closes it
}
