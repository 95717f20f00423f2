/*
 * Holds the registry of window factories and maps each viewer kind to its title prefix and command
 * name. Both mappings follow the Viewer enum, so a new kind needs an entry in each.
 */
#include "layers/wells/xstationwindows.h"


namespace XStationWindows {

// Built on the first call, so code that registers during static initialisation finds it ready
// whatever the order of the source files.
Registry& Windows()
{
    static Registry registry;
    return registry;
}

QString ViewerTitlePrefix(Viewer viewer)
{
    switch (viewer) {
    case WaterLevelViewer:
        return QStringLiteral("Groundwater Level Time Series [");
    case ProductionViewer:
        return QStringLiteral("Groundwater Production Time Series [");
    case EfficiencyViewer:
        return QStringLiteral("Well Efficiency Time Series [");
    case QualityViewer:
        return QStringLiteral("GW Quality/Subsurface Parameter Time Series [");
    case ChartWindow:
        return QStringLiteral("Groundwater Multivariate Chart [");
    case SingleWellPiper:
        return QStringLiteral("Single-Well Piper Diagram [");
    case MultipleWellPiper:
        return QStringLiteral("Multiple-Well Piper Diagram [");
    case CrossSectionViewer:
        return QStringLiteral("Cross Sections [");
    case ViewerCount:
        break;
    }
    return QString();
}

QString ViewerCommand(Viewer viewer)
{
    // Indexed by the enum value: CrossSectionViewer is 7 and picks the eighth name. ViewerCount
    // itself fails the range check and gives an empty text.
    static const char* const names[ViewerCount] = {
        "DisplayWaterLevel",     "DisplayWaterProduction", "DisplayWellEfficiency", "DisplayWaterQuality",
        "DisplayCharts",         "DisplaySwPiperDiagram",  "DisplayMwPiperDiagram", "DisplayCrossSection"};
    return viewer >= 0 && viewer < ViewerCount ? QString::fromLatin1(names[viewer]) : QString();
}

QString CurrentWell(QObject* window)
{
    return XSiteWindows::CurrentSite(window, "currentWellID", "CurrentWellID");
}

} // namespace XStationWindows
