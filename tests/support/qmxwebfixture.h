#pragma once
// A small HTTP server on 127.0.0.1 for tests of the program's public web
// service clients: each request's path and query are recorded, and a handler
// chosen by path prefix answers with a status and a body we wrote in the
// service's reply format, or never answers (a dead service). It binds port 0
// and stops with the object, however the test leaves.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace qmxtest {

class WebFixture : public QObject
{
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool hang = false; // keep the connection open and never answer
        int delayMs = 0;   // answer this long after the request came
    };
    // Gets the request's path and percent-decoded query.
    using Handler = std::function<Reply(const QString& path, const QString& query)>;

    WebFixture()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
    }
    ~WebFixture() override { m_server.close(); }

    bool Listening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

    void On(const QString& pathPrefix, Handler handler) { m_handlers.append({pathPrefix, std::move(handler)}); }
    void On(const QString& pathPrefix, const Reply& reply)
    {
        On(pathPrefix, [reply](const QString&, const QString&) { return reply; });
    }
    // The path and query of each request, in arrival order ("/a/b?x=1").
    const QStringList& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

private:
    void Read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QByteArray target = requestLine.value(1);
        m_requests.append(QString::fromLatin1(target));
        const QUrl url = QUrl::fromEncoded(QByteArray("http://127.0.0.1") + target);
        Reply reply{404, QByteArray("no handler"), false};
        for (const auto& entry : qAsConst(m_handlers)) {
            if (url.path().startsWith(entry.first)) {
                reply = entry.second(url.path(), url.query(QUrl::FullyDecoded));
                break;
            }
        }
        if (reply.hang)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status)
                              + (reply.status == 200 ? " OK" : " Error") + "\r\nContent-Type: text/xml; charset=utf-8\r\n"
                              + "Content-Length: " + QByteArray::number(reply.body.size())
                              + "\r\nConnection: close\r\n\r\n" + reply.body;
        if (reply.delayMs > 0) {
            QPointer<QTcpSocket> later(socket);
            QTimer::singleShot(reply.delayMs, this, [later, response] {
                if (!later)
                    return;
                later->write(response);
                later->disconnectFromHost();
            });
            return;
        }
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QPair<QString, Handler>> m_handlers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QStringList m_requests;
};

} // namespace qmxtest
