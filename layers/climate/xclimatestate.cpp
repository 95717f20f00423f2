/*
 * Keeps the installed climate state behind Current and Install, and answers the shorter UnitFactor
 * and SaveFileName calls through the longer inherited ones.
 */
#include "layers/climate/xclimatestate.h"

#include "data/xinstalledstate.h"

namespace {
XInstalledState<XClimateState> g_installed;
} // namespace

XClimateState::XClimateState() = default;

XClimateState::~XClimateState()
{
    // Keeps Current from returning a destroyed state.
    g_installed.Forget(this);
}

double XClimateState::UnitFactor(int fromUnit, int toUnit) const
{
    // Stays -1 if the lookup writes no factor.
    double factor = -1;
    UnitFactor(fromUnit, toUnit, &factor);
    return factor;
}

QString XClimateState::SaveFileName(QWidget* parent, const QString& caption, const QString& filter) const
{
    return SaveFileName(parent, caption, filter, QString());
}

bool XClimateState::OpenFile(const QUrl& file) const
{
    return OpenUrl(file);
}

XClimateState& XClimateState::Current()
{
    return g_installed.Current();
}

XClimateState* XClimateState::Install(XClimateState* state)
{
    return g_installed.Install(state);
}
