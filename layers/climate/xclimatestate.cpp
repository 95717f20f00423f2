#include "layers/climate/xclimatestate.h"

namespace {
XClimateState* g_installed = nullptr;
}

XClimateState::XClimateState() = default;

XClimateState::~XClimateState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

double XClimateState::UnitFactor(int fromUnit, int toUnit) const
{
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
    static XClimateState fallback;
    return g_installed ? *g_installed : fallback;
}

XClimateState* XClimateState::Install(XClimateState* state)
{
    XClimateState* previous = g_installed;
    g_installed = state;
    return previous;
}
