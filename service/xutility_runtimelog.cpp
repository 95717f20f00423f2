#include "data/xutility.h"

#include "data/xmessagesink.h"
#include "data/xruntimelogsink.h"
#include "service/xservicecall.h"
#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>

namespace {
const char* const kMask = "*****";

QString PassPhrase()
{
    const QString key = QStringLiteral("Security/PassPhrase");
    const QString phrase = XSettings::Value(key).toString();
    return phrase.isEmpty() ? XSettings::Default(key).toString() : phrase;
}

// Passwords and the pass phrase never reach the log or the screen, whatever
// text a caller hands over.
QString MaskSecrets(QString text, const XServiceContext& context)
{
    const QStringList secrets{QString::fromUtf8(context.servicePassword), context.password,
                              PassPhrase()};
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QLatin1String(kMask));
    return text;
}

QByteArray LogMessage(const QString& message, const XServiceContext& context)
{
    // Masked before and after simplifying, so neither the caller's spacing
    // nor the simplifying can let a secret through.
    const QString text = QStringLiteral("QMX: ") + MaskSecrets(message, context);
    return MaskSecrets(text.simplified(), context).toUtf8();
}

// The service is called from the application's thread only; an entry from
// anywhere else waits there for its turn.
bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Queue(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Short time-outs of their own for log calls: an entry must not hold up the
// action it records for long when the service hangs. The client's own are
// back in place before any pause, so calls made meanwhile keep theirs.
class LogTimeouts
{
public:
    explicit LogTimeouts(DataService2SoapProxy* client)
        : m_client(client),
          m_connect(client->connect_timeout),
          m_send(client->send_timeout),
          m_recv(client->recv_timeout),
          m_transfer(client->transfer_timeout)
    {
        const QString key = QStringLiteral("Service/LogTimeout");
        qlonglong ms = XSettings::Value(key).toLongLong();
        // A log call always has a time-out; without a usable setting, the default.
        if (ms <= 0)
            ms = XSettings::Default(key).toLongLong();
        ms = qMin<qlonglong>(ms, 600000);
        const int usec = -int(ms * 1000); // negative: microseconds
        client->connect_timeout = usec;
        client->send_timeout = usec;
        client->recv_timeout = usec;
        client->transfer_timeout = usec;
    }
    ~LogTimeouts()
    {
        m_client->connect_timeout = m_connect;
        m_client->send_timeout = m_send;
        m_client->recv_timeout = m_recv;
        m_client->transfer_timeout = m_transfer;
    }
    LogTimeouts(const LogTimeouts&) = delete;
    LogTimeouts& operator=(const LogTimeouts&) = delete;

private:
    DataService2SoapProxy* m_client;
    int m_connect, m_send, m_recv, m_transfer;
};

// Sends one entry with the retry rule of writes: an entry the service may
// already hold is not sent twice. Failures are dropped without a word.
template <class Request, class Response>
void SendEntry(XServiceCall& call, Request& request,
               int (DataService2SoapProxy::*operation)(Request*, Response&))
{
    call.Run([&](int) {
        int code;
        {
            LogTimeouts timeouts(call.Client());
            Response response;
            code = (call.Client()->*operation)(&request, response);
        }
        call.EndTry();
        return XServiceCall::WriteFailure(code);
    });
}
} // namespace

void XUtility::WriteRunTimeLog(const QString& message)
{
    if (!OnApplicationThread()) {
        Queue([message] { WriteRunTimeLog(message); });
        return;
    }
    XServiceCall call;
    const XServiceContext& context = call.Context();
    QByteArray text = LogMessage(message, context);
    QByteArray host = context.hostName.toUtf8();
    QByteArray address = context.hardwareAddress.toUtf8();
    QByteArray database = context.databaseName.isEmpty() ? QByteArrayLiteral("Quillmere")
                                                         : context.databaseName;
    _ns1__StoreRunTimeLogEx request;
    request.UserName = call.UserName();
    request.Password = call.Password();
    // The service files entries before sign-in under the first user.
    request.UserID = call.UserID() == 0 ? 1 : call.UserID();
    request.logMessage = text.data();
    request.clientComputerName = host.data();
    request.clientComputerIP = address.data();
    request.databaseName = database.data();
    SendEntry(call, request, &DataService2SoapProxy::StoreRunTimeLogEx);
}

void XUtility::ReportError(const QString& message, bool showBox, bool bareMessage)
{
    if (!OnApplicationThread()) {
        Queue([message, showBox, bareMessage] { ReportError(message, showBox, bareMessage); });
        return;
    }
    XServiceCall call;
    const XServiceContext& context = call.Context();
    if (showBox) {
        const QString shown = MaskSecrets(message, context);
        const QString boxText =
            bareMessage ? shown
                        : QStringLiteral("The following error has occured during the execution of "
                                         "Quillmere.\n\"")
                              + shown + QLatin1Char('"');
        XMessageSink::Show(XMessageSink::Warning, boxText, QStringLiteral("Quillmere"));
    }
    QByteArray text = LogMessage(message, context);
    _ns1__StoreRunTimeLog request;
    request.UserName = call.UserName();
    request.Password = call.Password();
    request.UserID = call.UserID();
    request.logMessage = text.data();
    request.databaseName = call.DatabaseName();
    SendEntry(call, request, &DataService2SoapProxy::StoreRunTimeLog);
}

void XUtility::ForwardRunTimeLogSink()
{
    // Queued even on the application's thread: the entry then goes out once
    // the code that failed (an inflater inside a retriever) has unwound.
    XRunTimeLogSink::SetHandler([](const QString& message) {
        if (QCoreApplication::instance())
            Queue([message] { WriteRunTimeLog(message); });
        else
            qWarning().noquote() << message;
    });
}
