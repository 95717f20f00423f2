#pragma once
// The listening side of the local data service: gSOAP's own bind and accept on
// the listening context, one copy of the context per accepted connection, and
// a fixed pool of workers that serve the copies. When every worker is busy
// and the queue is full, the accept loop waits, so connections wait in the
// listen backlog rather than piling up in memory. Stop() (safe from a signal
// handler) ends the loop; workers finish the requests they hold.

#include "dsservice.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct DsServerOptions
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString databaseFile;
    int workers = 8;
    int queueLimit = 64;
    qint64 maxRequestBytes = 16 * 1024 * 1024;
    int receiveTimeoutSeconds = 10;
    int sendTimeoutSeconds = 10;
    int statementTimeoutSeconds = 30; // a batch of the program's SQL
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

private:
    void Work();

    DsServerOptions m_options;
    DsServiceConfig m_config;
    DsService m_listener;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<DsService*> m_queue;
    bool m_closing = false;
    std::vector<std::thread> m_workers;
};
