#pragma once
// The windows a surface-water station collection opens, as the subsystems
// that build them register them: the viewers of which a collection keeps
// one open each, the three spreadsheet reports, the photo and document
// viewers and the attribute table. A kind without a registration is not
// offered (its command does nothing), so the collection runs before, and
// without, every viewer. The same mechanism as the well collection's
// (XSiteWindows); only the kinds differ.

#include "layers/common/xsitewindows.h"

#include <QString>

class QObject;
class XSWStationItem;

namespace XSWStationWindows {

// The windows of which a collection keeps at most one open.
enum Viewer {
    StreamFlowViewer,     // XFlowViewerDialog, flow type 1
    EffluentViewer,       // XFlowViewerDialog, flow type 2
    WaterParameterViewer, // XSWQViewerDialog
    ChartWindow,          // QuillmereSurfaceWaterCharts
    SingleStationPiper,   // XSsPiperDiagramDialog
    MultipleStationPiper, // XMsPiperDiagramDialog
    ViewerCount
};

enum Report {
    FlowReport,           // XFlowReportDialog, flow type 1
    EffluentReport,       // XFlowReportDialog, flow type 2
    WaterQualityReport,   // XSWQReportDialog
    ReportCount
};

using WindowRegistry = XSiteWindows::Registry<XSWStationItem, ViewerCount, ReportCount>;
using ViewerFactory = WindowRegistry::ViewerFactory;
using ReportFactory = WindowRegistry::ReportFactory;
// The document or photo viewer of one entity (kind 1: a surface-water
// station).
using EntityViewerFactory = WindowRegistry::EntityViewerFactory;
using AttributeTableFactory = WindowRegistry::AttributeTableFactory;

// The one registry; the subsystems fill it at start-up, tests as they need.
WindowRegistry& Windows();

// The title prefix of a kept window ("Stream Flow Time Series [", ...).
QString ViewerTitlePrefix(Viewer viewer);
// The display slot's name of a kept window ("DisplayFlow", ...).
QString ViewerCommand(Viewer viewer);
// The report slot's name ("FlowReport", ...).
QString ReportCommand(Report report);

using XSiteWindows::Call;
// A window's current station (its property "currentStationID", or the
// result of a slot CurrentStationID()); empty when it has neither.
QString CurrentStation(QObject* window);

} // namespace XSWStationWindows
