/*
 * Answers which account, database, client and retry rule a service call works with. Current()
 * looks first at the context pinned on the calling thread, then at the installed provider, and
 * last at Defaults(). A worker gets a copy from ForOtherThread() and pins it, so its calls stay
 * off the provider.
 */
#include "service/xservicecontext.h"

#include "data/xhostidentity.h"
#include "data/xsettings.h"
#include "service/dataserviceclient.h"

namespace {
XServiceContext::Provider& CurrentProvider()
{
    static XServiceContext::Provider provider;
    return provider;
}

thread_local const XServiceContext* tPinned = nullptr;
} // namespace

XServiceContext::Pinned::Pinned(const XServiceContext& context) : m_previous(tPinned)
{
    // Keeps the address, not a copy: the context must outlive the Pinned. The earlier pointer is
    // saved so that nested pins unwind in reverse order.
    tPinned = &context;
}

XServiceContext::Pinned::~Pinned()
{
    tPinned = m_previous;
}

// The returned context points at the client in *own without owning it, so *own has to live as long
// as the context is used.
XServiceContext XServiceContext::ForOtherThread(std::unique_ptr<DataServiceClient>* own) const
{
    const QByteArray endpoint = Client()->Endpoint();
    *own = endpoint.isEmpty() ? std::make_unique<DataServiceClient>() : std::make_unique<DataServiceClient>(endpoint);
    XServiceContext other = *this;
    other.client = own->get();
    return other;
}

XServiceContext XServiceContext::Current()
{
    if (tPinned)
        return *tPinned;
    const Provider& provider = CurrentProvider();
    return provider ? provider() : Defaults();
}

XServiceContext::Provider XServiceContext::SetProvider(Provider provider)
{
    // Moved out and replaced at once, since a moved-from std::function has no dependable content.
    Provider previous = std::move(CurrentProvider());
    CurrentProvider() = std::move(provider);
    return previous;
}

XServiceContext XServiceContext::Defaults()
{
    XServiceContext context;
    context.serviceUserName = XSettings::Value(QStringLiteral("Service/UserName")).toString().toUtf8();
    context.servicePassword = XSettings::Value(QStringLiteral("Service/Password")).toString().toUtf8();
    context.databaseName = QByteArrayLiteral("Quillmere");
    // Looked up once: asking the system at every call would cost more than the call.
    static const QString hostName = XHostIdentity::HostName();
    static const QString hardwareAddress = XHostIdentity::HardwareAddress();
    context.hostName = hostName;
    context.hardwareAddress = hardwareAddress;
    return context;
}

DataServiceClient* XServiceContext::GlobalClient()
{
    // Built at first use: its settings need the application's folders.
    static DataServiceClient client;
    return &client;
}

DataServiceClient* XServiceContext::Client() const
{
    return client ? client : GlobalClient();
}

DataServiceAccount XServiceContext::Account() const
{
    return DataServiceAccount{serviceUserName, servicePassword, userID, databaseName};
}
