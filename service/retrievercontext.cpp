#include "service/retrievercontext.h"

#include "service/xservicecontext.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/xutility_service.h"


namespace {

RetrieverContext::Provider& InstalledProvider()
{
    static RetrieverContext::Provider provider;
    return provider;
}

thread_local const RetrieverContext* tPinned = nullptr;

} // namespace

RetrieverContext::Pinned::Pinned(const RetrieverContext& context) : m_previous(tPinned)
{
    tPinned = &context;
}

RetrieverContext::Pinned::~Pinned()
{
    tPinned = m_previous;
}

RetrieverContext RetrieverContext::Current()
{
    if (tPinned)
        return *tPinned;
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
    // The account, user, database and client the service helpers use.
    const XServiceContext service = XServiceContext::Current();
    RetrieverContext context;
    context.client = service.Client();
    context.serviceUserName = service.serviceUserName;
    context.servicePassword = service.servicePassword;
    context.userID = service.userID;
    context.databaseName = service.databaseName;
    context.queryValue = [](const QString& sql, QString* value) {
        const QStringList rows = XUtility::GetContent(sql, 1, true);
        if (rows.isEmpty())
            return false;
        *value = rows.first();
        return true;
    };
    context.content = [](const QString& sql, int nValues) { return XUtility::GetContent(sql, nValues, true); };
    context.wait = [](qint64 ms) { XUtility::Wait(ms); };
    context.runTimeLog = [](const QString& message) { XUtility::WriteRunTimeLog(message); };
    return context;
}

DataServiceAccount RetrieverContext::Account() const
{
    return DataServiceAccount{serviceUserName, servicePassword, userID, databaseName};
}

void RetrieverContext::Wait(qint64 milliseconds) const
{
    // The pause before another try: pointless once the service is known to be
    // out of reach (the try fails at once).
    if (XServiceOutage::Noted())
        return;
    if (wait)
        wait(milliseconds);
    else
        XUtility::Wait(milliseconds);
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

QStringList RetrieverContext::Content(const QString& sql, int nValues) const
{
    return content ? content(sql, nValues) : QStringList();
}

void RetrieverContext::SetBusy(bool busy) const
{
    if (setBusy)
        setBusy(busy);
}
