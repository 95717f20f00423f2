/*
 * Hands installing and looking up the state to one holder for the whole program, and supplies the
 * default standard name.
 */
#include "layers/multicharts/xgroundwaterchartsstate.h"

#include "data/xinstalledstate.h"

namespace {
XInstalledState<XGroundwaterChartsState> g_installed;
} // namespace

XGroundwaterChartsState::XGroundwaterChartsState() = default;

XGroundwaterChartsState::~XGroundwaterChartsState()
{
    // The holder must not keep a state that is being destroyed.
    g_installed.Forget(this);
}

QString XGroundwaterChartsState::WQStandardName() const
{
    return QStringLiteral("MCL");
}

XGroundwaterChartsState& XGroundwaterChartsState::Current()
{
    return g_installed.Current();
}

XGroundwaterChartsState* XGroundwaterChartsState::Install(XGroundwaterChartsState* state)
{
    return g_installed.Install(state);
}
