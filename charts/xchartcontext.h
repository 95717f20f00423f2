#pragma once
// What the charts read of the application state: the stored water levels of
// the current project time period (where a picked level goes) and that
// period's bounds. The application state installs a provider that answers
// from its members; tests install their own. Without one, nothing is stored
// and no period is known.
//
// Library quillmere_charts (over quillmere_tree and quillmere_map).
//
// Errors: nothing throws. A chart or viewer step that can fail returns false
// (or an empty value) and, where the caller needs the reason, gives it
// through a QString* why; messages for the user go to XMessageSink.

#include <functional>

class DBGWLByTimePeriodData;

class XChartContext
{
public:
    // The water levels of the current time period; null: none to store in.
    DBGWLByTimePeriodData* levelsByTimePeriod = nullptr;
    // The current project time period in milliseconds since the reference
    // date-time; false when the current period id names no known period.
    std::function<bool(double* startMilliseconds, double* endMilliseconds)> currentTimePeriod;

    bool CurrentTimePeriod(double* startMilliseconds, double* endMilliseconds) const;

    using Provider = std::function<XChartContext()>;
    static XChartContext Current();
    // Installs a provider (null removes it) and returns the previous one.
    static Provider SetProvider(Provider provider);
};
