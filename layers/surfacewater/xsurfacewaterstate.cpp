/*
 * Answers lookups from in-memory lists and keeps the installed state in one file-wide holder,
 * which the destructor tells to forget the object.
 */
#include "layers/surfacewater/xsurfacewaterstate.h"

#include "data/xinstalledstate.h"

namespace {
XInstalledState<XSurfaceWaterState> g_installed;
} // namespace

XSurfaceWaterState::XSurfaceWaterState() = default;

XSurfaceWaterState::~XSurfaceWaterState()
{
    g_installed.Forget(this);
}

QString XSurfaceWaterState::Name(List list, const QString& code) const
{
    // ListCount is the array's size, so it is out of range just like a negative value.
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
    return g_installed.Current();
}

XSurfaceWaterState* XSurfaceWaterState::Install(XSurfaceWaterState* state)
{
    return g_installed.Install(state);
}
