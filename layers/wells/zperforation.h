#pragma once
// One screened interval of a well on a cross-section baseline, its depths
// in the user's length unit (-999 where unknown).

class ZPerforation
{
public:
    ZPerforation() = default;
    ZPerforation(const ZPerforation&) = default;
    ZPerforation& operator=(const ZPerforation&) = default;
    virtual ~ZPerforation() = default;

    int wellSiteId = 0;
    int wellId = 0;
    double depthTop = -999;
    double depthBottom = -999;
    double chainage = -999;
    double groundSurface = -999;
};
