#pragma once
// One reading of a geophysical log of a well site on a cross-section
// baseline: the log type, its depth in the user's length unit and its value
// as logged (-999 where unknown).

class ZGeophysics
{
public:
    ZGeophysics() = default;
    ZGeophysics(const ZGeophysics&) = default;
    ZGeophysics& operator=(const ZGeophysics&) = default;
    virtual ~ZGeophysics() = default;

    int wellSiteId = 0;
    double logType = 0;
    double depth = -999;
    double value = -999;
    double chainage = -999;
    double groundSurface = -999;
};
