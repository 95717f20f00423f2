/*
 * Keeps the layer's installed state in one file-local holder, which is told to forget a state
 * being destroyed.
 */
#include "layers/wqp/xwqpstate.h"

#include "data/xinstalledstate.h"

namespace {
XInstalledState<XWQPState> g_installed;
} // namespace

XWQPState::XWQPState() = default;

XWQPState::~XWQPState()
{
    g_installed.Forget(this);
}

XWQPState& XWQPState::Current()
{
    return g_installed.Current();
}

XWQPState* XWQPState::Install(XWQPState* state)
{
    return g_installed.Install(state);
}
