/*
 * Tests sample times against a period; when XChartContext reports no current period, the result is
 * an open one that admits every time.
 */
#include "layers/piper/pipertimeperiod.h"

#include "charts/xchartcontext.h"

PiperTimePeriod::PiperTimePeriod(double startMilliseconds, double endMilliseconds)
    : m_bounded(true), m_start(startMilliseconds), m_end(endMilliseconds)
{
}

PiperTimePeriod PiperTimePeriod::Current()
{
    double start = 0;
    double end = 0;
    if (!XChartContext::Current().CurrentTimePeriod(&start, &end))
        return PiperTimePeriod();
    return PiperTimePeriod(start, end);
}

bool PiperTimePeriod::Contains(double t) const
{
    // A period from 10 to 20 admits both 10 and 20.
    return !m_bounded || (m_start <= t && t <= m_end);
}

bool IsInTimePeriod(double sampleMilliseconds)
{
    return PiperTimePeriod::Current().Contains(sampleMilliseconds);
}
