/*
 * Holds the registry of window factories and turns window and report kinds into titles and slot
 * names; a value outside an enumeration gives an empty string.
 */
#include "layers/surfacewater/xswstationwindows.h"

namespace XSWStationWindows {

WindowRegistry& Windows()
{
    static WindowRegistry registry;
    return registry;
}

QString ViewerTitlePrefix(Viewer viewer)
{
    // A prefix ends in an open bracket; the caller adds the collection's name and the closing one,
    // as in "Stream Flow Time Series [North]".
    switch (viewer) {
    case StreamFlowViewer:
        return QStringLiteral("Stream Flow Time Series [");
    case EffluentViewer:
        return QStringLiteral("Effluent/Water Supply Time Series [");
    case WaterParameterViewer:
        return QStringLiteral("Water Parameter Time Series [");
    case ChartWindow:
        return QStringLiteral("Surface Water Multivariate Chart [");
    case SingleStationPiper:
        return QStringLiteral("Single-Station Piper Diagram [");
    case MultipleStationPiper:
        return QStringLiteral("Multiple-Station Piper Diagram [");
    case ViewerCount:
        break;
    }
    return QString();
}

QString ViewerCommand(Viewer viewer)
{
    // Indexed by the enumeration, so the names must stay in its order: WaterParameterViewer is 2
    // and gives DisplayWaterQuality. The range test below keeps ViewerCount and negative values
    // off the array.
    static const char* const names[ViewerCount] = {"DisplayFlow",   "DisplayEffluent",       "DisplayWaterQuality",
                                                   "DisplayCharts", "DisplaySsPiperDiagram", "DisplayMsPiperDiagram"};
    return viewer >= 0 && viewer < ViewerCount ? QString::fromLatin1(names[viewer]) : QString();
}

QString ReportCommand(Report report)
{
    // Follows the order of Report in the same way; a new kind needs its name at the matching
    // place.
    static const char* const names[ReportCount] = {"FlowReport", "EffluentReport", "WaterQualityReport"};
    return report >= 0 && report < ReportCount ? QString::fromLatin1(names[report]) : QString();
}

QString CurrentStation(QObject* window)
{
    return XSiteWindows::CurrentSite(window, "currentStationID", "CurrentStationID");
}

} // namespace XSWStationWindows
