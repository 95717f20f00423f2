#include "service/xutility_service.h"

#include "data/xmessagesink.h"
#include "data/xruntimelogsink.h"
#include "data/xserviceoutage.h"
#include "service/xservicecall.h"
#include "data/xsettings.h"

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

QString LogMessage(const QString& message, const XServiceContext& context)
{
    // Masked before and after simplifying, so neither the caller's spacing
    // nor the simplifying can let a secret through.
    const QString text = QStringLiteral("QMX: ") + MaskSecrets(message, context);
    return MaskSecrets(text.simplified(), context);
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
    explicit LogTimeouts(DataServiceClient* client) : m_client(client), m_saved(client->CallTimeouts())
    {
        const QString key = QStringLiteral("Service/LogTimeout");
        qlonglong ms = XSettings::Value(key).toLongLong();
        // A log call always has a time-out; without a usable setting, the default.
        if (ms <= 0)
            ms = XSettings::Default(key).toLongLong();
        ms = qMin<qlonglong>(ms, 600000);
        DataServiceClient::Timeouts timeouts;
        timeouts.connect = timeouts.send = timeouts.receive = timeouts.transfer = ms;
        client->SetCallTimeouts(timeouts);
    }
    ~LogTimeouts() { m_client->SetCallTimeouts(m_saved); }
    LogTimeouts(const LogTimeouts&) = delete;
    LogTimeouts& operator=(const LogTimeouts&) = delete;

private:
    DataServiceClient* m_client;
    DataServiceClient::Timeouts m_saved;
};

// Sends one entry with the retry rule of writes: an entry the service may
// already hold is not sent twice. Failures are dropped without a word.
void SendEntry(XServiceCall& call, const std::function<DataServiceClient::Outcome()>& send)
{
    // While the program holds the service out of reach an entry would only
    // wait out the short bound after every command the user gives; it is
    // dropped, as one that cannot be delivered is. The next action tries
    // the service again.
    if (XServiceOutage::OutOfReach())
        return;
    const XServiceOutage::Unheeded unheeded;
    call.Run([&](int) {
        DataServiceClient::Outcome outcome;
        {
            LogTimeouts timeouts(call.Client());
            outcome = send();
        }
        return XServiceCall::WriteFailure(outcome);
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
    const QString text = LogMessage(message, context);
    DataServiceAccount account = call.Account();
    // The service files entries before sign-in under the first user.
    if (account.userID == 0)
        account.userID = 1;
    if (account.databaseName.isEmpty())
        account.databaseName = QByteArrayLiteral("Quillmere");
    SendEntry(call, [&] {
        return call.Client()->StoreRunTimeLogEx(account, text, context.hostName,
                                                context.hardwareAddress);
    });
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
    const QString text = LogMessage(message, context);
    SendEntry(call, [&] { return call.Client()->StoreRunTimeLog(call.Account(), text); });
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
