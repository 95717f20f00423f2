/*
 * Supplies the default answers for shapefile layers and keeps the installed state that Current
 * hands out.
 */
#include "layers/shapefiles/xshapefilesstate.h"

#include "data/xinstalledstate.h"
#include "data/xmapspatialreference.h"

#include <QDir>

namespace {
XInstalledState<XShapefilesState> g_installed;
} // namespace

XShapefilesState::XShapefilesState() = default;

XShapefilesState::~XShapefilesState()
{
    // A state destroyed while installed must be withdrawn, or Current would return a dangling
    // reference.
    g_installed.Forget(this);
}

const OGRSpatialReference* XShapefilesState::MapSpatialReference() const
{
    return XMapSpatialReference::Get();
}

QString XShapefilesState::DataFolder() const
{
    return QDir::homePath() + QStringLiteral("/Quillmere");
}

XShapefilesState& XShapefilesState::Current()
{
    return g_installed.Current();
}

XShapefilesState* XShapefilesState::Install(XShapefilesState* state)
{
    return g_installed.Install(state);
}
