#pragma once
// The listening side of the local data service. One thread (Run) accepts
// connections and reads each request whole, exactly as long as its head
// declares, before any worker sees it; a fixed pool of workers then parse and
// answer complete requests from memory. So a client that sends slowly, or
// opens a connection and sends nothing, costs a descriptor and a buffer in the
// reading thread and never holds a worker; the reader ends it when its
// request is not in within the receive time-out. The operations that read
// rasters or build reports go to a smaller pool of their own, at a lower
// priority, so that a few large loads never keep the program's small calls
// waiting for a worker or the processor. Connections kept alive go
// back to the reader between requests. Stop() (safe from a signal handler)
// ends the loop; workers finish the requests they hold. The "listening" line
// comes once every worker has opened its databases: whoever starts on that
// line (a client, or a program reading the files beside the service) meets
// no worker still opening them.

#include "dsaccountguard.h"
#include "dsservice.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct DsServerOptions
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString databaseFile;
    int workers = 8;
    // Workers of their own for the operations that read rasters or build
    // reports (DsServer::IsHeavy): they run at a lower priority and never
    // take the workers the program's small calls wait for.
    int heavyWorkers = 2;
    // Connections held at once (being read, idle or served); past it the
    // oldest idle or unfinished one makes room for the newest.
    int maxConnections = 256;
    qint64 maxRequestBytes = 16 * 1024 * 1024;
    int receiveTimeoutSeconds = 10; // a whole request, and an idle connection
    int sendTimeoutSeconds = 10;
    int statementTimeoutSeconds = 30; // a batch of the program's SQL
    // When stopped, print where the time of getContent calls went (reading,
    // waiting for a worker, parsing, admitting, translating, running, packing).
    bool timings = false;
    DsSessions::Limits sessions;
};

class DsServer
{
public:
    DsServer(const DsServerOptions& options, const DsServiceConfig& config);
    ~DsServer();

    // Binds the address; false with *error set when it cannot.
    bool Bind(QString* error);
    // Serves until Stop(); returns the process's exit code.
    int Run();
    void Stop() { m_stop.store(true); }

    struct Connection;

private:
    struct Job
    {
        Connection* connection;
        std::string request; // one request, head and body
        size_t headBytes = 0;
        bool heavy = false;
        std::chrono::steady_clock::time_point received, queued; // its first byte; handed to the workers
    };
    // Sums of the stages of timed calls, in nanoseconds (--timings).
    struct StageSums
    {
        uint64_t calls = 0;
        int64_t read = 0, queue = 0, parse = 0, admit = 0, translate = 0, run = 0, pack = 0;
        // The worker's stages again as its CPU time.
        int64_t parseCpu = 0, admitCpu = 0, translateCpu = 0, runCpu = 0, packCpu = 0;
    };
    void PrintTimings();

    void Work(bool heavy);
public:
    // Whether the request (head and body) asks for one of the heavy
    // operations (grid values, images, reports).
    static bool IsHeavy(const std::string& request, size_t headBytes);

private:
    void Serve(Job& job, DsService* service);
    void Accept(std::vector<std::unique_ptr<Connection>>& connections);
    // Reads what the connection has; true when it is to be dropped.
    bool ReadFrom(Connection& c);
    // Judges the head of the connection's bytes and books its request's
    // memory; false when it refused the request (and closed the connection).
    bool TakeHead(Connection& c);
    // The reader's memory: booked per byte received, released when the
    // request is served or dropped; whether a request may go on holding it.
    void Book(Connection& c, size_t bytes);
    void Release(Connection& c);
    bool WithinBudget(const Connection& c) const;
    // Hands a complete request to the workers; true when it did.
    bool DispatchIfComplete(Connection& c);
    void Wake();

    DsServerOptions m_options;
    DsAccountGuard m_accounts;
    DsAccountGuard m_userPasswords;
    DsSessions m_sessions;
    DsServiceConfig m_config;
    DsService m_listener;
    std::atomic<bool> m_stop{false};
    int m_wake[2] = {-1, -1}; // workers tell the reader that connections came back
    uint64_t m_reserved = 0;  // bytes of requests being read or served
    std::unordered_map<std::string, uint64_t> m_peerHeld; // of m_reserved, per peer address
    std::mutex m_mutex;
    std::condition_variable m_ready, m_heavyReady;
    std::deque<Job> m_jobs, m_heavyJobs;
    std::vector<Connection*> m_returned;
    StageSums m_stageSums; // under m_mutex
    bool m_closing = false;
    std::vector<std::thread> m_workers;
    int m_workersOpened = 0; // workers past their first try to open the databases
    std::condition_variable m_opened;
};
