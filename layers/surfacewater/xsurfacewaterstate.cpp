#include "layers/surfacewater/xsurfacewaterstate.h"

#include <QUrl>

namespace {
XSurfaceWaterState*& Installed()
{
    static XSurfaceWaterState* state = nullptr;
    return state;
}
} // namespace

XSurfaceWaterState::XSurfaceWaterState() = default;

XSurfaceWaterState::~XSurfaceWaterState()
{
    if (Installed() == this)
        Installed() = nullptr;
}

QString XSurfaceWaterState::Name(List list, const QString& code) const
{
    if (list < 0 || list >= ListCount)
        return QString();
    return lists[list].value(code);
}

QList<QString> XSurfaceWaterState::Codes(List list) const
{
    if (list < 0 || list >= ListCount)
        return {};
    return lists[list].keys();
}

XSurfaceWaterState& XSurfaceWaterState::Current()
{
    static XSurfaceWaterState fallback;
    XSurfaceWaterState* state = Installed();
    return state ? *state : fallback;
}

XSurfaceWaterState* XSurfaceWaterState::Install(XSurfaceWaterState* state)
{
    XSurfaceWaterState* previous = Installed();
    Installed() = state;
    return previous;
}
