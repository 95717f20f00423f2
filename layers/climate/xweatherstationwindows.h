#pragma once
// The windows of which a weather-station collection keeps at most one open:
// its time-series viewer.

namespace XWeatherStationWindows {

enum Viewer {
    TimeSeriesViewer, // XCDTimeSeriesViewerDialog
    ViewerCount
};

} // namespace XWeatherStationWindows
