/*
 * Builds a well collection's tree entry from new or restored data, and runs its legend, viewers,
 * reports and attribute dialogs. The constructors attach a ZStationData through Init() and then
 * have the base class build, with MakeSiteVisual() and BuildSiteVisual() supplying the steps
 * specific to wells. Viewers come from factories in XStationWindows::Windows(), so a kind without
 * one cannot be opened for the first time, and dialogClosed() leads back through a close slot to
 * CloseViewer(). m_ContextWellID names the well that the document, photo and attribute commands
 * work on.
 */
#include "layers/wells/xstationitem.h"

#include "charts/attributetabledialog.h"
#include "layers/common/xsitefolder.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationpropertytable.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QWidget>

#include <vtkRenderer.h>

namespace {

QWidget* MainWindow()
{
    return XTreeState::Current().MainWindow();
}

// The close slot of each viewer kind (in XStationWindows::Viewer order), for
// the connection to dialogClosed().
const char* CloseSlot(XStationWindows::Viewer kind)
{
    // SLOT() gives a plain string, so the compiler cannot catch a wrong order: an entry out of
    // step with the Viewer enum would close another kind of window. An index outside 0 to
    // ViewerCount - 1 gets the cross-section slot instead of reading past the table.
    static const char* const closers[XStationWindows::ViewerCount] = {
        SLOT(WLViewerClosed()), SLOT(WPViewerClosed()), SLOT(WEViewerClosed()), SLOT(WQViewerClosed()),
        SLOT(ChartsClosed()),   SLOT(SwPiperClosed()),  SLOT(MwPiperClosed()),  SLOT(CrossSectionClosed())};
    return closers[kind >= 0 && kind < XStationWindows::ViewerCount ? kind : XStationWindows::CrossSectionViewer];
}

} // namespace

XStationItem::XStationItem(XSiteFolder* folder, ZStationData* data, QString text)
    : XSiteCollectionItem(folder, text, XStationWindows::ViewerCount)
{
    // When TakeData() refuses, m_pStationData stays null, a state that BuildLegendChildren() and
    // Attributes() test for.
    if (!TakeData(data))
        return;
    // The name is made unique before anything is built from the data; without a folder there are
    // no names to compare with.
    data->name = UniqueName(folder ? folder->Names(false) : QStringList(), data->name);
    Init(data);
    if (data->wellIdList.isEmpty())
        return;
    // The load gets its own copy of the id list, so a change to data->wellIdList on the way cannot
    // alter the argument being read.
    BuildNewCollection([data] { return data->LoadStationData(QStringList(data->wellIdList)); });
}

XStationItem::XStationItem(XSiteFolder* folder, QDataStream& in, QString text)
    : XSiteCollectionItem(folder, text, XStationWindows::ViewerCount)
{
    auto* data = new ZStationData;
    Init(data);
    // The data object is attached before the read, so a record that fails to read leaves an item
    // that holds data but is not built.
    if (ReadData(data, in))
        BuildRestoredCollection(true);
}

XStationItem::XStationItem(XSiteFolder* folder, ZStationData* restored, QString text, bool)
    : XSiteCollectionItem(folder, text, XStationWindows::ViewerCount)
{
    if (!TakeRestoredData(restored))
        return;
    Init(restored);
    // A collection without wells is dropped by the folder. Stored wells that
    // could not be loaded (no service at the time) keep the collection, so
    // that the next save writes them back instead of losing them.
    BuildRestoredCollection(!restored->wellDataMap.isEmpty() || !restored->keptWells.isEmpty());
}

void XStationItem::Init(ZStationData* data)
{
    m_pStationData = data;
    m_nCurrentVertex = 0;
    // Both callbacks capture this and look up the picked id or the chart window when called, so
    // they follow later changes. They must not be called once the item is gone.
    data->pickedWell = [this] { return m_PickedWellID; };
    // An open chart window keeps its charts in the collection before it is
    // saved.
    data->storeChartSettings = [this] {
        XStationWindows::Call(SiteWindow(XStationWindows::ChartWindow), "updateSettings");
    };
}

void XStationItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VStation>(this, m_pStationData));
    // This is a typed view of the visual the base owns. The baseline visual is this class's own,
    // and the null test below keeps a second call from replacing it and leaking the first.
    m_pVStation = static_cast<VStation*>(Visual());
    const XStationWindows::BaselineVisualFactory& baselines = XStationWindows::Windows().baselineVisual;
    if (!m_pVBaseline && baselines)
        m_pVBaseline = baselines(this, m_pStationData);
}

bool XStationItem::BuildSiteVisual()
{
    return m_pVStation && m_pVStation->Build();
}

XPropertyTableWidget* XStationItem::CreatePropertyPane(QWidget* dock)
{
    return new XStationPropertyTable(this, m_pStationData, dock);
}

XStationItem::~XStationItem()
{
    BeginTeardown();
    using namespace XStationWindows;
    // The viewers were made with a pointer to this item, so they go while its visuals and data
    // still exist.
    DeleteSiteWindows({SingleWellPiper, MultipleWellPiper, QualityViewer, WaterLevelViewer, EfficiencyViewer,
                       ProductionViewer, CrossSectionViewer, ChartWindow});
    // The baseline visual leaves the renderer, if there is one, before it is deleted. Clearing the
    // pointer keeps CompanionVisual() and BaselineVisual() from returning a deleted object.
    if (m_pVBaseline) {
        if (vtkRenderer* renderer = XMapState::Get()->renderer)
            m_pVBaseline->RemoveFromRenderer(renderer, false);
        delete m_pVBaseline;
        m_pVBaseline = nullptr;
    }
    // The base takes the well visual off the map and deletes it, then the
    // data object.
    m_pVStation = nullptr;
    m_pStationData = nullptr;
}

QWidget* XStationItem::ViewerWindow(XStationWindows::Viewer kind) const
{
    return SiteWindow(kind);
}

void XStationItem::RemovePickHighlight(bool render)
{
    VStation::RemovePickHighlight(render);
}

// --- Legend children ----------------------------------------------------------

void XStationItem::BuildLegendChildren()
{
    if (!m_pStationData)
        return;
    XObjectList* tree = qobject_cast<XObjectList*>(treeWidget());
    // Signals stay off so that the tree's handlers do not react while entries are replaced.
    // blockSignals() returns the earlier state, and putting that back at the end keeps a caller's
    // own block in force.
    const bool blocked = tree ? tree->blockSignals(true) : false;
    // The old entries go before the lookup, so a legend field without a list leaves no group
    // entries and does not touch the wells' IsShown.
    DeleteChildren();
    ZStationData* data = m_pStationData;
    const int field = data->legendField;
    const XWellsState::LookupList* list = XWellsState::Current().Lookup(field);
    if (list) {
        for (const QString& text : list->codes) {
            const int code = text.toInt();
            if (!data->GroupHasWells(code))
                continue;
            QString name;
            double r = 0, g = 0, b = 0;
            int symbol = 0;
            data->GetGroupStyle(code, name, r, g, b, symbol);
            // Visibility is kept per legend field and group name. A name with no entry counts as
            // 1, so a new group starts out shown; a stored 0 makes shown false, and the loop below
            // clears IsShown on each well with this code.
            const bool shown = data->groupVisibility[field].value(name, 1) != 0;
            // The wells of a hidden group are not drawn.
            for (WellData& well : data->wellDataMap)
                if (data->LegendCode(well) == code)
                    well.IsShown = shown;
            MakeLegendChild(field, name, QPixmap::fromImage(data->GetGroupSymbolImage(code)), shown);
        }
    }
    if (tree)
        tree->blockSignals(blocked);
}

// --- Viewers ----------------------------------------------------------------------

void XStationItem::DisplayViewer(XStationWindows::Viewer kind)
{
    using namespace XStationWindows;
    const ViewerFactory& factory = Windows().viewers[kind];
    // A window that is already open can be shown again without a factory; only a first opening
    // needs one.
    if (!SiteWindow(kind) && !factory)
        return;
    XTreeState::Current().SetDocumentModified();
    XMapState* map = XMapState::Get();
    // The returned state must go back to RestoreCursor() on each way out from here, including the
    // early return when no window is made.
    const bool cursor = map->SetWaitCursor();
    const QString command = ViewerCommand(kind);
    // The cross-section command is logged before its window is made, so it is on record even if
    // that fails. The others are logged at the end, and not at all when no window was made.
    if (kind == CrossSectionViewer)
        WriteLog(command);

    const bool timeSeries = kind == WaterLevelViewer || kind == ProductionViewer || kind == EfficiencyViewer ||
                            kind == QualityViewer;
    QWidget* window = SiteWindow(kind);
    if (!window) {
        window = MakeSiteWindow(
            kind, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags); },
            ViewerTitlePrefix(kind));
        if (!window) {
            map->RestoreCursor(cursor);
            return;
        }
        // A time-series viewer gets the current pick once, when it is made. The chart window gets
        // it further down at every display, so on a first opening its charts are initialised
        // before the pick arrives.
        if (timeSeries) {
            HandOverPick();
        } else if (kind == ChartWindow) {
            // Showing the window and running pending events lets it handle its show and resize
            // events before the charts are initialised. User input is held back, so a click cannot
            // start another command midway.
            window->showNormal();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            Call(window, "InitializeCharts");
        } else {
            // The Piper dialogs and the cross-section viewer: connected once.
            connect(window, SIGNAL(dialogClosed()), this, CloseSlot(kind));
        }
    }
    if (timeSeries || kind == ChartWindow)
        connect(window, SIGNAL(dialogClosed()), this, CloseSlot(kind));

    if (timeSeries) {
        window->showNormal();
        Call(window, "setPlotSize");
    } else if (kind == ChartWindow) {
        HandOverPick();
    } else {
        window->showNormal();
    }
    if (kind != CrossSectionViewer)
        WriteLog(command);
    map->RestoreCursor(cursor);
}

void XStationItem::CloseViewer(XStationWindows::Viewer kind)
{
    CloseSiteWindow(kind);
}

void XStationItem::DisplayWaterLevel() { DisplayViewer(XStationWindows::WaterLevelViewer); }
void XStationItem::DisplayWaterProduction() { DisplayViewer(XStationWindows::ProductionViewer); }
void XStationItem::DisplayWellEfficiency() { DisplayViewer(XStationWindows::EfficiencyViewer); }
void XStationItem::DisplayWaterQuality() { DisplayViewer(XStationWindows::QualityViewer); }
void XStationItem::DisplayCharts() { DisplayViewer(XStationWindows::ChartWindow); }
void XStationItem::DisplaySwPiperDiagram() { DisplayViewer(XStationWindows::SingleWellPiper); }
void XStationItem::DisplayMwPiperDiagram() { DisplayViewer(XStationWindows::MultipleWellPiper); }
void XStationItem::DisplayCrossSection() { DisplayViewer(XStationWindows::CrossSectionViewer); }

void XStationItem::WLViewerClosed() { CloseViewer(XStationWindows::WaterLevelViewer); }
void XStationItem::WPViewerClosed() { CloseViewer(XStationWindows::ProductionViewer); }
void XStationItem::WEViewerClosed() { CloseViewer(XStationWindows::EfficiencyViewer); }
void XStationItem::WQViewerClosed() { CloseViewer(XStationWindows::QualityViewer); }
void XStationItem::ChartsClosed() { CloseViewer(XStationWindows::ChartWindow); }
void XStationItem::SwPiperClosed() { CloseViewer(XStationWindows::SingleWellPiper); }
void XStationItem::MwPiperClosed() { CloseViewer(XStationWindows::MultipleWellPiper); }
void XStationItem::CrossSectionClosed() { CloseViewer(XStationWindows::CrossSectionViewer); }

// --- Reports, documents, attributes ------------------------------------------------

void XStationItem::RunReport(XStationWindows::Report kind, const QString& slotName)
{
    const XStationWindows::ReportFactory& factory = XStationWindows::Windows().reports[kind];
    if (factory)
        XSiteCollectionItem::RunReport(
            factory(MainWindow(), this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
            slotName);
}

void XStationItem::GroundwaterLevelReport() { RunReport(XStationWindows::LevelReport, QStringLiteral("GroundwaterLevelReport")); }
void XStationItem::GroundwaterProductionReport() { RunReport(XStationWindows::ProductionReport, QStringLiteral("GroundwaterProductionReport")); }
void XStationItem::GroundwaterQualityReport() { RunReport(XStationWindows::QualityReport, QStringLiteral("GroundwaterQualityReport")); }
void XStationItem::WellConstructionReport() { RunReport(XStationWindows::ConstructionReport, QStringLiteral("WellConstructionReport")); }
void XStationItem::WellEfficiencyReport() { RunReport(XStationWindows::EfficiencyReport, QStringLiteral("WellEfficiencyReport")); }

void XStationItem::DisplayDocuments()
{
    if (RunEntityViewer(XStationWindows::Windows().documents, 250, m_ContextWellID, 0))
        WriteLog(QStringLiteral("DisplayDocuments"));
}

void XStationItem::DisplayPhotos()
{
    if (RunEntityViewer(XStationWindows::Windows().photos, 180, m_ContextWellID, 0))
        WriteLog(QStringLiteral("DisplayPhotos"));
}

void XStationItem::Attributes()
{
    const XStationWindows::WellAttributeFactory& factory = XStationWindows::Windows().wellAttributes;
    if (!m_pStationData || !factory)
        return;
    // The id may be empty or name a well no longer in the collection, so a failed lookup ends the
    // command quietly.
    const auto it = m_pStationData->wellDataMap.find(m_ContextWellID);
    if (it == m_pStationData->wellDataMap.end())
        return;
    // The dialog gets a pointer to the entry inside wellDataMap, not a copy, so that entry must
    // stay in the map until exec() returns.
    std::unique_ptr<QDialog> dialog(factory(MainWindow(), &it.value(),
                                            Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint));
    if (!dialog)
        return;
    if (dialog->exec() == QDialog::Accepted) {
        if (m_pVStation)
            m_pVStation->ShowFeatureProperties(m_ContextWellID);
        Rebuild(true);
    }
}

void XStationItem::OpenAttributeTableSlot()
{
    WriteLog(QStringLiteral("OpenAttributeTable"));
    const XStationWindows::AttributeTableFactory& factory = XStationWindows::Windows().attributeTable;
    if (factory) {
        OpenAttributeTable(factory, true, QStringLiteral("Well Attributes ["), m_ContextWellID);
        return;
    }
    // The table itself joins the collection's picks, both ways.
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* data, Qt::WindowFlags flags) {
            auto* dialog = new AttributeTableDialog(parent, data, this);
            // setWindowFlags() hides a widget that is already visible, so the flags are set before
            // the dialog is handed back for display.
            dialog->setWindowFlags(flags);
            return dialog;
        },
        false, QStringLiteral("Well Attributes ["), m_ContextWellID);
}
