/*
 * Answers code lookups from the plain maps in lists, and passes Current and Install on to the one
 * file-wide holder of the installed state.
 */
#include "layers/groundwater/xgroundwaterstate.h"

#include "data/xinstalledstate.h"

namespace {
XInstalledState<XGroundwaterState> g_installed;
} // namespace

XGroundwaterState::XGroundwaterState() = default;
XGroundwaterState::~XGroundwaterState()
{
    g_installed.Forget(this);
}

QString XGroundwaterState::Name(List list, const QString& code) const
{
    // ListCount itself and any other value outside the array give an empty answer instead of an
    // access past its end.
    if (list < 0 || list >= ListCount)
        return QString();
    return lists[list].value(code);
}

QList<QString> XGroundwaterState::Codes(List list) const
{
    if (list < 0 || list >= ListCount)
        return {};
    return lists[list].keys();
}

XGroundwaterState& XGroundwaterState::Current()
{
    return g_installed.Current();
}

XGroundwaterState* XGroundwaterState::Install(XGroundwaterState* state)
{
    return g_installed.Install(state);
}
