/*
 * Supplies the fallback answers for the Landsat layers' state and keeps the installed instance in
 * one file-local holder that Current and Install share. The extent queries answer false without
 * writing their outputs, so a caller has to test the result first. FetchIndexValues does real
 * work: it makes one service call through a client chosen by the calling thread.
 */
#include "layers/grids/landsatstate.h"

#include "data/xinstalledstate.h"
#include "service/xservicecall.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace {
XInstalledState<XLandsatState> g_installed;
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
        // With an empty endpoint there is no address to hand over, so the new client is
        // default-constructed.
        own = endpoint.isEmpty() ? std::make_unique<DataServiceClient>()
                                 : std::make_unique<DataServiceClient>(endpoint);
        own->SetCallTimeouts(client->CallTimeouts());
        client = own.get();
    }
    // Outcomes other than Ok become false. A client made above is owned by this scope and outlives
    // the call.
    return client->GetNDVIGridDataGZip(call.Account(), sceneId, imageTypeId, cells, payload)
           == DataServiceClient::Outcome::Ok;
}

XLandsatState& XLandsatState::Current()
{
    return g_installed.Current();
}

XLandsatState* XLandsatState::Install(XLandsatState* state)
{
    return g_installed.Install(state);
}
