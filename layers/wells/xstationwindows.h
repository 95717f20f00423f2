#pragma once
// The windows a well collection opens, as the subsystems that build them
// register them: the eight viewers of which a collection keeps one open each,
// the five spreadsheet report dialogs, the document and photo viewers, the
// well attribute dialog and the attribute table. A kind without a
// registration is not offered (its command does nothing), so the collection
// runs before, and without, every viewer.
//
// The collection talks to an open window through its slots by name
// (TimePeriodChanged, setPlotSize, AddWells, ...): XSiteWindows::Call.

#include "layers/common/xsitewindows.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QDialog;
class QObject;
class QWidget;
class WellData;
class VObject;
class XStationItem;
class ZStationData;

namespace XStationWindows {

// The viewers of which a collection keeps at most one open.
enum Viewer {
    WaterLevelViewer,   // XWLViewerDialog
    ProductionViewer,   // XGWProductionViewerDialog
    EfficiencyViewer,   // XWEViewerDialog
    QualityViewer,      // XWQViewerDialog
    ChartWindow,        // QuillmereGroundwaterCharts
    SingleWellPiper,    // XSwPiperDiagramDialog
    MultipleWellPiper,  // XMwPiperDiagramDialog
    CrossSectionViewer, // XSectionViewerDialog
    ViewerCount
};

enum Report {
    LevelReport,        // XGroundwaterLevelReportDialog
    ProductionReport,   // XGWProductionReportDialog
    QualityReport,      // XGroundwaterQualityReportDialog
    ConstructionReport, // XWellConstructionReportDialog
    EfficiencyReport,   // XWellEfficiencyReportDialog
    ReportCount
};

using WindowRegistry = XSiteWindows::Registry<XStationItem, ViewerCount, ReportCount>;
using ViewerFactory = WindowRegistry::ViewerFactory;
using ReportFactory = WindowRegistry::ReportFactory;
// The document or photo viewer of one entity (kind 0: a well).
using EntityViewerFactory = WindowRegistry::EntityViewerFactory;
// Edits a well's bedrock flag and aquifer-bottom elevation in place.
using WellAttributeFactory = std::function<QDialog*(QWidget* parent, WellData* well, Qt::WindowFlags flags)>;
using AttributeTableFactory = WindowRegistry::AttributeTableFactory;

// The collection's second map visual, the baselines; none without one.
using BaselineVisualFactory = std::function<VObject*(XStationItem* item, ZStationData* data)>;

struct Registry : WindowRegistry
{
    WellAttributeFactory wellAttributes;
    BaselineVisualFactory baselineVisual;
};

// The one registry; the subsystems fill it at start-up, tests as they need.
Registry& Windows();

// The title prefix of a viewer ("Groundwater Level Time Series [", ...).
QString ViewerTitlePrefix(Viewer viewer);
// The close slot's and the display slot's names of a viewer.
QString ViewerCommand(Viewer viewer);

using XSiteWindows::Call;
// A window's current well (its property "currentWellID", or the result of a
// slot CurrentWellID()); empty when it has neither.
QString CurrentWell(QObject* window);

} // namespace XStationWindows
