#pragma once
// The contexts the service helpers and the retrievers read, set for a test
// that calls a data service (the local one or a fake): each guard installs
// its provider for the time it lives and puts the previous one back, however
// the test leaves. Tests never spend the pauses between tries.

#include "qmxtest.h"
#include "data/xsettings.h"
#include "service/dataserviceclient.h"
#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>

#include <functional>

namespace qmxtest {

// The service helpers (XUtility's SQL and run-time log, XServiceCall) call
// through client as user (0: nobody signed in yet) of the default database.
class ServiceUser
{
public:
    explicit ServiceUser(DataServiceClient* client, int user = 0) : m_client(client), m_user(user)
    {
        m_previous = XServiceContext::SetProvider([this] {
            XServiceContext context = XServiceContext::Defaults();
            context.userID = m_user;
            context.client = m_client;
            context.retry.wait = [](qint64) {};
            return context;
        });
    }
    ~ServiceUser() { XServiceContext::SetProvider(m_previous); }
    ServiceUser(const ServiceUser&) = delete;
    ServiceUser& operator=(const ServiceUser&) = delete;

    // The next calls go as this user.
    void SetUser(int user) { m_user = user; }

private:
    DataServiceClient* m_client;
    int m_user;
    XServiceContext::Provider m_previous;
};

// The retrievers take the service helpers' account, user and client (as
// RetrieverContext::Defaults() does) without pauses; adjust changes what a
// test needs besides (a cache store, the project, options).
class Retrievers
{
public:
    explicit Retrievers(std::function<void(RetrieverContext&)> adjust = {})
    {
        m_previous = RetrieverContext::SetProvider([adjust] {
            RetrieverContext context = RetrieverContext::Defaults();
            context.wait = [](qint64) {};
            if (adjust)
                adjust(context);
            return context;
        });
    }
    ~Retrievers() { RetrieverContext::SetProvider(m_previous); }
    Retrievers(const Retrievers&) = delete;
    Retrievers& operator=(const Retrievers&) = delete;

private:
    RetrieverContext::Provider m_previous;
};

// The service helpers and the retrievers call a loopback port where nothing
// listens, as user 2.
class DeadServiceUser
{
public:
    DeadServiceUser()
        : m_client(QByteArray("http://127.0.0.1:") + QByteArray::number(DeadPort()) + "/"), m_user(&m_client, 2)
    {
    }

private:
    DataServiceClient m_client;
    ServiceUser m_user;
    Retrievers m_retrievers;
};


// A data service out of reach, as the outage tests meet it: a loopback port
// where nothing listens, or with `silent` a server that accepts connections and
// never answers. While it lives one user action waits at most `boundMs` on it
// (the "Service/OutageWait" setting, put back by RestoreBound or at the end).
class UnreachableService
{
public:
    UnreachableService(bool silent, qint64 boundMs)
        : m_silent(silent), m_previousBound(XSettings::Value(BoundKey()))
    {
        XSettings::SetValue(BoundKey(), boundMs);
        if (silent && m_server.listen(QHostAddress::LocalHost, 0))
            m_port = m_server.serverPort();
    }
    ~UnreachableService() { RestoreBound(); }
    UnreachableService(const UnreachableService&) = delete;
    UnreachableService& operator=(const UnreachableService&) = delete;

    // False when the silent server could not listen.
    bool Ready() const { return !m_silent || m_server.isListening(); }
    QByteArray Url() const { return QByteArray("http://127.0.0.1:") + QByteArray::number(m_port) + "/"; }
    bool HasConnections() const { return m_server.hasPendingConnections(); }
    // The connections the silent server accepted so far, closed as counted.
    int TakeConnections()
    {
        int connections = 0;
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++connections;
            delete socket;
        }
        return connections;
    }
    void RestoreBound()
    {
        if (m_restored)
            return;
        XSettings::SetValue(BoundKey(), m_previousBound);
        m_restored = true;
    }

private:
    static QString BoundKey() { return QStringLiteral("Service/OutageWait"); }

    bool m_silent;
    QVariant m_previousBound;
    bool m_restored = false;
    QTcpServer m_server;
    quint16 m_port = DeadPort();
};

} // namespace qmxtest

// Starts the local data service `server` (a qmxtest::DataService) in a test
// function: skipped where it is not built (failed under CI), failed with what
// the service printed when it does not come up.
#define QMX_START_DATASERVICE(server)                                                                      \
    do {                                                                                                   \
        QMX_REQUIRE(qmxtest::DataService::Built(),                                                         \
                    "the local data service quillmere-dataservice (tools/dataservice) is not built");      \
        QVERIFY2((server).Start(), qPrintable((server).Output()));                                         \
    } while (false)
