#include "layers/piper/xpiperstiffstate.h"

#include "service/xutility_service.h"

namespace {
XPiperStiffState* g_installed = nullptr;
const double kWorldEdge = 20037508.0;
} // namespace

XPiperStiffState::XPiperStiffState() = default;

XPiperStiffState::~XPiperStiffState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

bool XPiperStiffState::CurrentTimePeriod(QDateTime*, QDateTime*) const
{
    return false;
}

bool XPiperStiffState::GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const
{
    *x0 = *y0 = -kWorldEdge;
    *x1 = *y1 = kWorldEdge;
    return true;
}

bool XPiperStiffState::ProjectExtent(double*, double*, double*, double*) const
{
    return false;
}

bool XPiperStiffState::Rows(const QString& sql, int nValues, QStringList* rows) const
{
    bool answered = false;
    *rows = XUtility::GetContent(sql, nValues, true, &answered);
    return answered;
}

XPiperStiffState& XPiperStiffState::Current()
{
    static XPiperStiffState fallback;
    return g_installed ? *g_installed : fallback;
}

XPiperStiffState* XPiperStiffState::Install(XPiperStiffState* state)
{
    XPiperStiffState* previous = g_installed;
    g_installed = state;
    return previous;
}
