#include "layers/grids/landsatstate.h"

#include "service/xservicecall.h"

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
    if (!call.Client())
        return false;
    return call.Client()->GetNDVIGridDataGZip(call.Account(), sceneId, imageTypeId, cells, payload)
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
