/*
 * Holds one provider slot shared by the whole program and calls it afresh for each context, so a
 * chart gets the state of that moment.
 */
#include "charts/xchartcontext.h"

namespace {
XChartContext::Provider& InstalledProvider()
{
    static XChartContext::Provider provider;
    return provider;
}
} // namespace

bool XChartContext::CurrentTimePeriod(double* startMilliseconds, double* endMilliseconds) const
{
    return currentTimePeriod && currentTimePeriod(startMilliseconds, endMilliseconds);
}

XChartContext XChartContext::Current()
{
    const Provider& provider = InstalledProvider();
    return provider ? provider() : XChartContext();
}

XChartContext::Provider XChartContext::SetProvider(Provider provider)
{
    // The move leaves the slot in an unspecified state until the next line fills it.
    Provider previous = std::move(InstalledProvider());
    InstalledProvider() = std::move(provider);
    return previous;
}
