#pragma once
// Request helpers of the tests that speak to the local data service through
// the program's own client: texts that live as long as the request, byte
// contents, the account from the settings, string lists of replies.

#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"

#include "soapH.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <list>

namespace dstest {

// Text fields of a request point at byte arrays that live as long as it.
class Texts
{
public:
    char* operator()(const QByteArray& text)
    {
        m_texts.push_back(text);
        return m_texts.back().data();
    }

private:
    std::list<QByteArray> m_texts;
};

inline QString PassPhrase()
{
    return XSettings::Value(QStringLiteral("Security/PassPhrase")).toString();
}

inline QByteArray ServiceUser()
{
    return XSettings::Value(QStringLiteral("Service/UserName")).toString().toUtf8();
}

inline QByteArray ServicePassword()
{
    return XSettings::Value(QStringLiteral("Service/Password")).toString().toUtf8();
}

struct Content
{
    explicit Content(const QByteArray& bytes) : data(bytes)
    {
        binary.__ptr = reinterpret_cast<unsigned char*>(data.data());
        binary.__size = data.size();
    }
    QByteArray data;
    xsd__base64Binary binary{};
};

inline QStringList Strings(const ns1__ArrayOfString* array)
{
    QStringList list;
    if (array)
        for (const char* s : array->string)
            list << QString::fromUtf8(s ? s : "");
    return list;
}

// The four fields almost every request carries: the account, the user, the
// database (none when null).
template <class Request>
void Carry(Request& request, Texts& t, int userId, const QByteArray& database = "Quillmere",
           const QByteArray& accountPassword = ServicePassword())
{
    request.UserName = t(ServiceUser());
    request.Password = t(accountPassword);
    request.UserID = userId;
    request.databaseName = database.isNull() ? nullptr : t(database);
}

// A scrambled query through getContent; the result code, the rows in *rows.
inline int Query(const QByteArray& endpoint, const QString& sql, QStringList* rows, int userId = 2,
                 const QByteArray& database = "Quillmere", const QByteArray& accountPassword = ServicePassword())
{
    DataService2SoapProxy proxy(endpoint.constData());
    Texts t;
    Content content(XScrambleCodec::ScrambledContent(sql, PassPhrase()));
    _ns1__getContent request;
    request.content = &content.binary;
    request.nValues = 1;
    Carry(request, t, userId, database, accountPassword);
    _ns1__getContentResponse response;
    const int rc = proxy.getContent(&request, response);
    if (rows)
        *rows = Strings(response.getContentResult);
    return rc;
}

// Whether the service answers a plain query right (the demo's two projects).
inline bool Serves(const QByteArray& endpoint)
{
    QStringList rows;
    return Query(endpoint, QStringLiteral("select count(*) from Project"), &rows) == 0
        && rows == QStringList{QStringLiteral("2")};
}

// -- raw HTTP, as a client without the program's proxy would speak

// A SOAP 1.2 envelope around the body's element (the service's namespace as ns1).
inline QByteArray SoapEnvelope(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns1=\"http://www.quillmere.example/QMServer\"><SOAP-ENV:Body>"
        + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The account and user fields of a raw request, in the order the service
// description gives them.
inline QByteArray RawCarry(int userId, const QByteArray& database = "Quillmere")
{
    return "<ns1:UserName>" + ServiceUser() + "</ns1:UserName><ns1:Password>" + ServicePassword()
        + "</ns1:Password><ns1:UserID>" + QByteArray::number(userId) + "</ns1:UserID><ns1:databaseName>" + database
        + "</ns1:databaseName>";
}

// One POST over a connection of its own, with the session token when one is
// given; the whole reply (head and body as long as it declares), or what
// came before the service closed; empty when nothing came within waitMs.
inline QByteArray RawExchange(quint16 port, const QByteArray& body, const QByteArray& session = QByteArray(),
                              int waitMs = 120000)
{
    const QByteArray request = "POST /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Type: application/soap+xml; charset=utf-8\r\n"
        + (session.isEmpty() ? QByteArray() : "X-Quillmere-Session: " + session + "\r\n")
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray reply;
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return reply;
    }
    for (qint64 at = 0; at < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + at, size_t(request.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        at += n;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    static const QRegularExpression length(QStringLiteral("Content-Length: *(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (;;) {
        const int head = reply.indexOf("\r\n\r\n");
        if (head >= 0) {
            const auto m = length.match(QString::fromLatin1(reply.left(head)));
            if (m.hasMatch() && reply.size() - head - 4 >= m.captured(1).toLongLong())
                break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, int(n));
    }
    ::close(fd);
    return reply;
}

// The session token a raw reply hands over (a sign-in's), empty when none.
inline QByteArray RawSession(const QByteArray& reply)
{
    const QByteArray head = reply.left(reply.indexOf("\r\n\r\n"));
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("x-quillmere-session:"))
            return line.mid(line.indexOf(':') + 1).trimmed();
    }
    return QByteArray();
}

// Whether a raw reply is a SOAP fault.
inline bool RawFault(const QByteArray& reply)
{
    return reply.isEmpty() || reply.contains(":Fault>") || !reply.startsWith("HTTP/1.1 200");
}

// The scrambled credential content of a sign-in, base64 for a raw request.
inline QByteArray RawCredentials(const QString& login, const QString& password)
{
    const QString joined = QStringList{QString::fromUtf8(ServiceUser()), QString::fromUtf8(ServicePassword()), login,
                                       password, QStringLiteral("QMX")}
                               .join(QLatin1Char('\t'));
    return XScrambleCodec::ScrambledContent(joined, PassPhrase()).toBase64();
}

} // namespace dstest
