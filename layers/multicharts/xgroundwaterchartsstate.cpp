#include "layers/multicharts/xgroundwaterchartsstate.h"

namespace {
XGroundwaterChartsState*& Installed()
{
    static XGroundwaterChartsState* state = nullptr;
    return state;
}
} // namespace

XGroundwaterChartsState::XGroundwaterChartsState() = default;

XGroundwaterChartsState::~XGroundwaterChartsState()
{
    if (Installed() == this)
        Installed() = nullptr;
}

QString XGroundwaterChartsState::WQStandardName() const
{
    return QStringLiteral("MCL");
}

XGroundwaterChartsState& XGroundwaterChartsState::Current()
{
    static XGroundwaterChartsState fallback;
    XGroundwaterChartsState* state = Installed();
    return state ? *state : fallback;
}

XGroundwaterChartsState* XGroundwaterChartsState::Install(XGroundwaterChartsState* state)
{
    XGroundwaterChartsState* previous = Installed();
    Installed() = state;
    return previous;
}
