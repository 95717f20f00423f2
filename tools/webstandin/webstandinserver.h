#pragma once
// The HTTP server of the local stand-ins for public web services: a small
// server on a loopback address whose routes (chosen by path prefix) answer
// with a status, a body and a content type, later, or never (a dead
// service). Each request's path, query and headers are kept. The program
// quillmere-webstandin serves the routes of the public services the demo
// uses; tests run the same routes in process on port 0.
//
// Needs QtCore and QtNetwork only; nothing throws.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class WebStandInServer : public QObject
{
public:
    struct Request
    {
        QString path;  // "/tiles/3/1/2.png"
        QString query; // percent-decoded
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool hang = false; // keep the connection open and never answer
        int delayMs = 0;   // answer this long after the request came
        QByteArray contentType = "text/xml; charset=utf-8";
        // Send the head (with the whole body's length) and only this many
        // bytes of the body, then close: a reply that breaks off.
        int cutAfter = -1;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit WebStandInServer(QObject* parent = nullptr);
    ~WebStandInServer() override;

    // Port 0 takes a free one.
    bool Listen(const QHostAddress& address, quint16 port);
    bool Listening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString ErrorText() const { return m_server.errorString(); }
    QString Address() const;

    // The first route whose prefix starts the path answers; none: 404.
    void On(const QString& pathPrefix, Handler handler);
    // The path and query of each request, in arrival order ("/a/b?x=1").
    const QStringList& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

private:
    void Read(QTcpSocket* socket);

    QTcpServer m_server;
    QList<QPair<QString, Handler>> m_handlers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QStringList m_requests;
};
