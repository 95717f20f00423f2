/*
 * Keeps one program-wide pointer to the installed state and falls back to a built-in one while it
 * is null; an installed state that is destroyed clears the pointer itself.
 */
#include "layers/surfacewater/xswstationsstate.h"

namespace {
XSWStationsState* g_installed = nullptr;
}

XSWStationsState::XSWStationsState() = default;

XSWStationsState::~XSWStationsState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

XSWStationsState& XSWStationsState::Current()
{
    static XSWStationsState fallback;
    return g_installed ? *g_installed : fallback;
}

XSWStationsState* XSWStationsState::Install(XSWStationsState* state)
{
    XSWStationsState* previous = g_installed;
    g_installed = state;
    return previous;
}
