#pragma once
// What new site records take from the signed-in user's preferences: the
// default chart symbols of each kind of series. The application state
// installs a provider; without one the preferences' own defaults hold.

#include <functional>

struct RecordDefaults
{
    // Symbol ids as the preferences keep them.
    int wellEfficiencySymbol = 0;
    int groundwaterLevelSymbol = 0;
    int groundwaterParameterSymbol = 1;
    int streamFlowSymbol = 0;
    int effluentSymbol = 0;
    int surfaceWaterQualitySymbol = 1;
    int timeSeriesSymbol = 0;
    // Symbol size ids (0 Bit .. 5 Extra Large) of the charts of new layers.
    int groundwaterLevelSymbolSize = 2;
    int streamFlowSymbolSize = 2;

    using Provider = std::function<RecordDefaults()>;
    static RecordDefaults Current();
    // Installs a provider (null removes it) and returns the previous one.
    static Provider SetProvider(Provider provider);
};
