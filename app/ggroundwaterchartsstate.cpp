/*
 * Names the water-quality standard for the chart window from the current preferences, with "MCL"
 * when the name there is empty.
 */
#include "app/ggroundwaterchartsstate.h"

#include "app/preferencesdata.h"

GGroundwaterChartsState::GGroundwaterChartsState(GAppData& app) : GSubsystemState(app) {}

GGroundwaterChartsState::~GGroundwaterChartsState() = default;

QString GGroundwaterChartsState::WQStandardName() const
{
    const QString name = gPreferencesData.WQStandardName;
    return name.isEmpty() ? QStringLiteral("MCL") : name;
}
