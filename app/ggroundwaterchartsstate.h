#pragma once
// The groundwater chart window's view of the application state: the name of
// the water-quality standard in the user's preferences.

#include "app/gsubsystemstate.h"
#include "layers/multicharts/xgroundwaterchartsstate.h"

class GGroundwaterChartsState : public XGroundwaterChartsState, public GSubsystemState
{
public:
    explicit GGroundwaterChartsState(GAppData& app);
    ~GGroundwaterChartsState() override;

    QString WQStandardName() const override;
};
