/*
 * Answers HTTP requests from registered handlers and closes the connection after the reply. Read
 * gathers a socket's bytes in m_buffers until the blank line that ends the head, parses the
 * request line and headers, asks the first handler whose prefix fits, and writes the response at
 * once or from a timer. Handlers see the head's content alone, not a request body. The buffer goes
 * when the head is complete or the socket disconnects.
 */
#include "webstandinserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
// A request head larger than this is no request of ours.
constexpr int kMaxHead = 64 * 1024;

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return status < 400 ? QByteArray("OK") : QByteArray("Error");
    }
}
} // namespace

WebStandInServer::WebStandInServer(QObject* parent) : QObject(parent)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

WebStandInServer::~WebStandInServer()
{
    m_server.close();
}

bool WebStandInServer::Listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

QString WebStandInServer::Address() const
{
    QHostAddress host = m_server.serverAddress();
    // A wildcard address is no target for a client, so loopback is named instead.
    if (host.isNull() || host == QHostAddress::Any || host == QHostAddress::AnyIPv4)
        host = QHostAddress::LocalHost;
    return QStringLiteral("http://%1:%2").arg(host.toString()).arg(Port());
}

// Order matters: a longer prefix must be added before a shorter one that it starts with.
void WebStandInServer::On(const QString& pathPrefix, Handler handler)
{
    m_handlers.append({pathPrefix, std::move(handler)});
}

void WebStandInServer::Read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > kMaxHead) {
            m_buffers.remove(socket);
            socket->abort();
        }
        return;
    }
    // Copied before the remove, which ends what buffer refers to.
    const QByteArray head = buffer.left(end);
    m_buffers.remove(socket);
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    // Recorded before routing, so unanswered and 404 requests are listed too.
    m_requests.append(QString::fromLatin1(target));

    Request request;
    // A made-up scheme and host let QUrl parse a bare path.
    const QUrl url = QUrl::fromEncoded(QByteArray("http://127.0.0.1") + target);
    request.path = url.path();
    request.query = url.query(QUrl::FullyDecoded);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // A repeated header keeps its last value.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }

    Reply reply{404, QByteArray("no handler"), false, 0, "text/plain"};
    for (const auto& entry : qAsConst(m_handlers)) {
        if (request.path.startsWith(entry.first)) {
            reply = entry.second(request);
            break;
        }
    }
    if (reply.hang)
        return;
    // A body of 1000 bytes cut after 100 still announces 1000, so the client sees it break off.
    const QByteArray body = reply.cutAfter >= 0 ? reply.body.left(reply.cutAfter) : reply.body;
    const QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status)
                                + "\r\nContent-Type: " + reply.contentType
                                + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
                                + "\r\nConnection: close\r\n\r\n" + body;
    if (reply.delayMs > 0) {
        // The client may leave during the delay and the socket be deleted; the guarded pointer is
        // then null.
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
    // Bytes still queued are sent before the connection closes.
    socket->disconnectFromHost();
}
