#pragma once
// What the groundwater chart window reads of the application state beyond
// the well collections' and the groundwater tables' states: the name of
// the water-quality standard the user chose, which labels the threshold
// lines. The application derives from this and installs itself; without
// one a default answers "MCL".

#include <QString>

class XGroundwaterChartsState
{
public:
    XGroundwaterChartsState();
    XGroundwaterChartsState(const XGroundwaterChartsState&) = delete;
    XGroundwaterChartsState& operator=(const XGroundwaterChartsState&) = delete;
    virtual ~XGroundwaterChartsState();

    // The standard's name; "MCL" when it has none.
    virtual QString WQStandardName() const;

    // The installed state, or the default one; never null.
    static XGroundwaterChartsState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XGroundwaterChartsState* Install(XGroundwaterChartsState* state);
};
