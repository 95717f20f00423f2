#pragma once
// The windows a well collection opens, as the subsystems that build them
// register them: the eight viewers of which a collection keeps one open each,
// the five spreadsheet report dialogs, the document and photo viewers, the
// well attribute dialog and the attribute table. A kind without a
// registration is not offered (its command does nothing), so the collection
// runs before, and without, every viewer.
//
// The collection talks to an open window through its slots by name
// (TimePeriodChanged, setPlotSize, AddWells, ...), as each window's class
// declares them; a window that lacks one is simply not told.

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QDialog;
class QObject;
class QWidget;
class WellData;
class XDialog;
class XStationItem;
class ZObjectData;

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

// A viewer window for the collection; it connects itself to the
// collection's WellPickedSignal and emits dialogClosed() when it closes.
using ViewerFactory = std::function<QWidget*(QWidget* parent, XStationItem* collection, Qt::WindowFlags flags)>;
// A report dialog with the collection set; the collection calls its
// initialize() and runs it.
using ReportFactory = std::function<QDialog*(QWidget* parent, XStationItem* collection, Qt::WindowFlags flags)>;
// The document or photo viewer of one entity (kind 0: a well).
using EntityViewerFactory =
    std::function<QDialog*(QWidget* parent, int width, int entityId, int kind, Qt::WindowFlags flags)>;
// Edits a well's bedrock flag and aquifer-bottom elevation in place.
using WellAttributeFactory = std::function<QDialog*(QWidget* parent, WellData* well, Qt::WindowFlags flags)>;
// The attribute table of a data object, with the signals dialogClosed() and
// FeaturePickedSignal(QString, int) and the slots Populate() and
// SelectFeatureRow(QString). Without a registration the collection opens an
// AttributeTableDialog.
using AttributeTableFactory = std::function<XDialog*(QWidget* parent, ZObjectData* data, Qt::WindowFlags flags)>;

struct Registry
{
    ViewerFactory viewers[ViewerCount];
    ReportFactory reports[ReportCount];
    EntityViewerFactory documents;
    EntityViewerFactory photos;
    WellAttributeFactory wellAttributes;
    AttributeTableFactory attributeTable;
};

// The one registry; the subsystems fill it at start-up, tests as they need.
Registry& Windows();

// The title prefix of a viewer ("Groundwater Level Time Series [", ...).
QString ViewerTitlePrefix(Viewer viewer);
// The close slot's and the display slot's names of a viewer.
QString ViewerCommand(Viewer viewer);

// Calls a slot of a window by name, when it has one; false when not.
bool Call(QObject* window, const char* slot);
bool Call(QObject* window, const char* slot, const QString& id);
bool Call(QObject* window, const char* slot, const QStringList& ids);
bool Call(QObject* window, const char* slot, const QStringList& ids, bool flag);
bool Call(QObject* window, const char* slot, const QString& id, bool flag);
// A window's current well (its property "currentWellID", or the result of a
// slot CurrentWellID()); empty when it has neither.
QString CurrentWell(QObject* window);

} // namespace XStationWindows
