#include "service/retrievercontext.h"

#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace {

RetrieverContext::Provider& InstalledProvider()
{
    static RetrieverContext::Provider provider;
    return provider;
}

void ProcessEventsFor(qint64 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, milliseconds - timer.elapsed())));
    }
}

} // namespace

RetrieverContext RetrieverContext::Current()
{
    const Provider& provider = InstalledProvider();
    return provider ? provider() : Defaults();
}

RetrieverContext::Provider RetrieverContext::SetProvider(Provider provider)
{
    Provider previous = InstalledProvider();
    InstalledProvider() = std::move(provider);
    return previous;
}

RetrieverContext RetrieverContext::Defaults()
{
    // One client for the GUI thread, on the configured endpoint.
    static DataService2SoapProxy* client = new DataService2SoapProxy();
    RetrieverContext context;
    context.client = client;
    context.serviceUserName = XSettings::Value(QStringLiteral("Service/UserName")).toString().toUtf8();
    context.servicePassword = XSettings::Value(QStringLiteral("Service/Password")).toString().toUtf8();
    context.databaseName = "Quillmere";
    return context;
}

void RetrieverContext::Wait(qint64 milliseconds) const
{
    if (wait)
        wait(milliseconds);
    else
        ProcessEventsFor(milliseconds);
}

void RetrieverContext::Log(const QString& message) const
{
    if (runTimeLog)
        runTimeLog(message);
}

bool RetrieverContext::QueryValue(const QString& sql, QString* value) const
{
    if (!queryValue)
        return false;
    QString text;
    const bool ok = queryValue(sql, &text);
    if (value)
        *value = ok ? text : QString();
    return ok;
}
