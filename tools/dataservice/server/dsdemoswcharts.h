#pragma once
// The rows the surface-water chart window draws in the demo project:
// stations 2511 to 2513 (open, otherwise without records) with stream flows
// and effluent (a dubious one of each kind at 2511) and nitrate samples by
// measurement methods 1 and 5, one result at -999999 (no value) and a
// dubious one; nitrate's upper limit is the demo standards' 10. Every record
// lies in October 2022, inside the default period, so the window's data
// tables list them as the charts draw them.

#include <QString>

namespace DsDemoSWCharts {

constexpr int FirstStation = 2511;
constexpr int LastStation = 2513;

bool Write(const QString& projectFile, QString* error);

} // namespace DsDemoSWCharts
