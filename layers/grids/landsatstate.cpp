#include "layers/grids/landsatstate.h"

#include "service/xservicecall.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace {
XLandsatState* g_installed = nullptr;
} // namespace

XLandsatState::XLandsatState() = default;

XLandsatState::~XLandsatState() = default;

QList<XLandsatState::SavedView> XLandsatState::SavedViews() const
{
    return {};
}

bool XLandsatState::ViewBounds(double*, double*, double*, double*) const
{
    return false;
}

bool XLandsatState::ProjectExtent(double*, double*, double*, double*) const
{
    return false;
}

bool XLandsatState::FetchIndexValues(const QString& sceneId, int imageTypeId, const QByteArray& cells,
                                     QByteArray* payload) const
{
    XServiceCall call;
    DataServiceClient* client = call.Client();
    if (!client)
        return false;
    // A client belongs to one thread: a fetch on a helper thread (a load
    // fetching ahead) goes through a client of its own to the same endpoint,
    // with the same time-outs.
    std::unique_ptr<DataServiceClient> own;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        const QByteArray endpoint = client->Endpoint();
        own = endpoint.isEmpty() ? std::make_unique<DataServiceClient>()
                                 : std::make_unique<DataServiceClient>(endpoint);
        own->SetCallTimeouts(client->CallTimeouts());
        client = own.get();
    }
    return client->GetNDVIGridDataGZip(call.Account(), sceneId, imageTypeId, cells, payload)
           == DataServiceClient::Outcome::Ok;
}

XLandsatState& XLandsatState::Current()
{
    static XLandsatState fallback;
    return g_installed ? *g_installed : fallback;
}

XLandsatState* XLandsatState::Install(XLandsatState* state)
{
    XLandsatState* previous = g_installed;
    g_installed = state;
    return previous;
}
