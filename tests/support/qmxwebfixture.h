#pragma once
// A small HTTP server on 127.0.0.1 for tests of the program's public web
// service clients: the stand-ins' own server (tools/webstandin), bound to
// port 0 and stopped with the object, however the test leaves. Each
// request's path and query are recorded, and a handler chosen by path
// prefix answers with a status, a body and a content type we wrote in the
// service's reply format, later, cut short (a reply that breaks off), or
// never (a dead service). Stand-in routes
// of the program quillmere-webstandin (TileStandIn) run on Server() the same
// way.

#include "webstandinserver.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qmxtest {

class WebFixture
{
public:
    using Reply = WebStandInServer::Reply;
    // Gets the request's path and percent-decoded query.
    using Handler = std::function<Reply(const QString& path, const QString& query)>;

    WebFixture() { m_server.Listen(QHostAddress::LocalHost, 0); }

    bool Listening() const { return m_server.Listening(); }
    quint16 Port() const { return m_server.Port(); }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

    void On(const QString& pathPrefix, Handler handler)
    {
        m_server.On(pathPrefix, [handler = std::move(handler)](const WebStandInServer::Request& request) {
            return handler(request.path, request.query);
        });
    }
    void On(const QString& pathPrefix, const Reply& reply)
    {
        m_server.On(pathPrefix, [reply](const WebStandInServer::Request&) { return reply; });
    }
    // The path and query of each request, in arrival order ("/a/b?x=1").
    const QStringList& Requests() const { return m_server.Requests(); }
    void ClearRequests() { m_server.ClearRequests(); }
    WebStandInServer& Server() { return m_server; }

private:
    WebStandInServer m_server;
};

} // namespace qmxtest
