#include "xchartcontext.h"

namespace {
XChartContext* installed = nullptr;
} // namespace

XChartContext::~XChartContext() = default;

XChartContext* XChartContext::Instance()
{
    return installed;
}

XChartContext* XChartContext::Install(XChartContext* context)
{
    XChartContext* previous = installed;
    installed = context;
    return previous;
}
