/*
 * Holds the NWIS state that the program has installed, and has each state withdraw itself when it
 * is destroyed.
 */
#include "layers/nwis/xnwisstate.h"

#include "data/xinstalledstate.h"

namespace {
XInstalledState<XNWISState> g_installed;
} // namespace

XNWISState::XNWISState() = default;

XNWISState::~XNWISState()
{
    g_installed.Forget(this);
}

XNWISState& XNWISState::Current()
{
    return g_installed.Current();
}

XNWISState* XNWISState::Install(XNWISState* state)
{
    return g_installed.Install(state);
}
