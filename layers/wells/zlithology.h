#pragma once
// One lithology interval of a well on a cross-section baseline: its rows'
// keys, its depths in the user's length unit, where it stands along the
// baseline and the ground surface it hangs from (-999 where unknown).

#include <QString>

class ZLithology
{
public:
    ZLithology() = default;
    ZLithology(const ZLithology&) = default;
    ZLithology& operator=(const ZLithology&) = default;
    virtual ~ZLithology() = default;

    QString wellId;
    int wellSiteLithologyId = 0;
    int wellSiteId = 0;
    int lithologyId = 0;
    double depthFrom = -999;
    double depthTo = -999;
    double chainage = -999;
    double groundSurface = -999;
    QString code;
    QString description;
};
