/*
 * Keeps one global pointer that is swapped and never deleted here, so an installed object must
 * outlive its use.
 */
#include "charts/xchartlookups.h"

namespace {
XChartLookups* installed = nullptr;
} // namespace

XChartLookups::~XChartLookups() = default;

XChartLookups* XChartLookups::Instance()
{
    return installed;
}

XChartLookups* XChartLookups::Install(XChartLookups* context)
{
    XChartLookups* previous = installed;
    installed = context;
    return previous;
}
