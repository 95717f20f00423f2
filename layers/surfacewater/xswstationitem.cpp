/*
 * Ties one station collection in the tree to its data, its map symbols, its legend and its
 * windows. The constructors load a new collection or rebuild a stored one. FeaturePicked is the
 * hub for picks: it records the pick in the item and the map state, rebuilds the symbols and
 * signals the open windows. DisplayViewer makes windows through the factories of
 * XSWStationWindows, passes them the current pick and connects their closing to a slot of this
 * item. The destructor takes windows, visual and data apart in a fixed order, because they point
 * at one another.
 */
#include "layers/surfacewater/xswstationitem.h"

#include "charts/attributetabledialog.h"
#include "layers/common/xsitefolder.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswstationpropertytable.h"
#include "layers/surfacewater/xswstationsettingtable.h"
#include "layers/surfacewater/xswstationsymbolchecklistitem.h"
#include "layers/surfacewater/zswstationdata.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <vtkRenderer.h>

namespace {
// A station's documents and photos: title bar, maximise and close buttons.
constexpr Qt::WindowFlags kStationViewerFlags =
    Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

QWidget* MainWindow()
{
    return XTreeState::Current().MainWindow();
}

// The closed slot of each kept kind (in XSWStationWindows::Viewer order),
// for the connection to dialogClosed().
const char* CloseSlot(XSWStationWindows::Viewer kind)
{
    // Slots are given as text because the windows are handled as plain QWidget pointers, so
    // dialogClosed() has to be found by name at run time. The kind is the index: a new kind needs
    // its entry at the same position.
    static const char* const closers[XSWStationWindows::ViewerCount] = {
        SLOT(FlowViewerClosed()), SLOT(EffluentViewerClosed()), SLOT(SWQViewerClosed()),
        SLOT(ChartsClosed()),     SLOT(SsPiperClosed()),        SLOT(MsPiperClosed())};
    // A kind outside the table gets the chart window's slot instead of reading past the array.
    return closers[kind >= 0 && kind < XSWStationWindows::ViewerCount ? kind : XSWStationWindows::ChartWindow];
}

} // namespace

XSWStationItem::XSWStationItem(XSiteFolder* folder, QDataStream& in, QString text)
    : XSiteCollectionItem(folder, text, XSWStationWindows::ViewerCount)
{
    auto* data = new ZSWStationData;
    // The item takes hold of the data object before reading starts. When the read fails, the item
    // keeps that object but builds nothing from it.
    Init(data);
    if (ReadData(data, in))
        BuildRestoredCollection(true);
}

XSWStationItem::XSWStationItem(XSiteFolder* folder, ZSWStationData* data, QString text)
    : XSiteCollectionItem(folder, text, XSWStationWindows::ViewerCount)
{
    // A refused data object ends construction before Init, so nothing below may count on
    // m_stationData having been set.
    if (!TakeData(data))
        return;
    // The name is made unique against the folder's names before anything is built with it. Without
    // a folder there is nothing to clash with.
    data->name = UniqueName(folder ? folder->Names(false) : QStringList(), data->name);
    Init(data);
    // With no station ids there is nothing to load, and the item stays unbuilt.
    if (data->stationIDs.isEmpty())
        return;
    // The step loads the records first and the flow network only once they are there; returning
    // false reports a failed load. It captures the raw pointer, which stays good because the item
    // owns the object.
    BuildNewCollection([data] {
        if (!data->LoadStationRecords(data->stationIDs))
            return false;
        data->LoadFlowNetwork(data->stationIDs);
        return true;
    });
}

// The unnamed bool only tells this constructor from the one for new collections. The stations were
// fetched while the document was read, so no records are loaded here.
XSWStationItem::XSWStationItem(XSiteFolder* folder, ZSWStationData* restored, QString text, bool)
    : XSiteCollectionItem(folder, text, XSWStationWindows::ViewerCount)
{
    if (!TakeRestoredData(restored))
        return;
    Init(restored);
    // Stored stations that could not be fetched keep the collection, so
    // that the next save writes them back.
    BuildRestoredCollection(!restored->stations.isEmpty() || !restored->keptStations.isEmpty());
}

// The function set here captures this item and reads the pick at each call, so a report sees the
// latest one. The destructor has to clear it before the item is gone.
void XSWStationItem::Init(ZSWStationData* data)
{
    m_stationData = data;
    // The reports take the pick as this item holds it.
    data->pickedStation = [this] { return m_pickedStationID; };
}

XSWStationItem::~XSWStationItem()
{
    BeginTeardown();
    using namespace XSWStationWindows;
    // These windows go while the visual and the data object still exist.
    DeleteSiteWindows({WaterParameterViewer, StreamFlowViewer, EffluentViewer, ChartWindow});
    if (VObject* visual = Visual()) {
        // The visual leaves the renderer, and the map's pick on it is cleared, while it is still a
        // whole object; SetVisual(nullptr) then drops it. In another order the map state could
        // keep a pointer to a deleted visual.
        if (vtkRenderer* renderer = XMapState::Get()->renderer)
            visual->RemoveFromRenderer(renderer, false);
        XTreeState::Current().ClearPickedFeatureOf(visual, false);
        SetVisual(nullptr);
    }
    m_stationVisual = nullptr;
    DeleteSiteWindows({MultipleStationPiper, SingleStationPiper});
    // The data object outlives this destructor body, so the function that captured the item is
    // removed from it first.
    if (m_stationData)
        m_stationData->pickedStation = nullptr;
    // The base deletes the data object.
    m_stationData = nullptr;
}

void XSWStationItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VSWStation>(this, m_stationData));
    // A typed second pointer to the visual that SetVisual now owns. It must be cleared whenever
    // the visual is dropped, as the destructor does.
    m_stationVisual = static_cast<VSWStation*>(Visual());
}

bool XSWStationItem::BuildSiteVisual()
{
    return m_stationVisual && m_stationVisual->Build();
}

XPropertyTableWidget* XSWStationItem::CreateSettingPane(QWidget* dock)
{
    auto* pane = new XSWStationSettingTable(this, m_stationData, dock);
    // The report settings name collections; a rename reaches them.
    QObject::connect(pane, &XSWStationSettingTable::NameChanged, pane, [](QString oldName, QString newName) {
        // The pane is both sender and context of this connection, so it ends with the pane, and
        // nothing of the item is captured.
        XSurfaceWaterState::Current().CollectionRenamed(oldName, newName);
    });
    return pane;
}

XPropertyTableWidget* XSWStationItem::CreatePropertyPane(QWidget* dock)
{
    return new XSWStationPropertyTable(this, m_stationData, dock);
}

void XSWStationItem::RemovePickHighlight(bool render)
{
    VSiteVisual::RemovePickHighlight(render);
}

bool XSWStationItem::WindowFollowsVisibility(int kind) const
{
    // The chart window keeps its own place on the screen.
    return kind != XSWStationWindows::ChartWindow;
}

void XSWStationItem::UpdateCounts()
{
    if (SettingPane())
        SettingPane()->UpdateTable();
}

// --- Legend children ------------------------------------------------------------

void XSWStationItem::BuildLegendChildren()
{
    if (!m_stationData)
        return;
    XObjectList* tree = qobject_cast<XObjectList*>(treeWidget());
    // Signals are held back so that adding and checking the children does not pass for the user's
    // own clicks. The former state is put back at the end, which keeps a block set by the caller
    // in force.
    const bool blocked = tree ? tree->blockSignals(true) : false;
    DeleteChildren();
    ZSWStationData* data = m_stationData;
    const XSiteLookupState& state = XSiteLookupState::Current();
    const int mode = data->symbolMode;
    // Mode 0 lists the station types and mode 1 the groups. Any other mode has no list, so the old
    // children are removed and none are added.
    const XSiteLookupState::LookupList* list = mode == 0 ? &state.stationTypes : mode == 1 ? &state.stationGroups : nullptr;
    if (list) {
        // A reference into the data object, so a class inserted below is remembered there and not
        // just in the legend.
        QMap<qint32, qint32>& shown = mode == 0 ? data->typeShown : data->groupShown;
        // Suppose mode is 1, the codes are 3, 4 and 8, group 4 has no stations, and groupShown
        // holds only 3 with value 1. Group 4 is skipped, 3 appears checked, and 8 is added to
        // groupShown with 0 and appears unchecked.
        for (const QString& text : list->codes) {
            const int code = text.toInt();
            if (!data->ClassHasStations(code))
                continue;
            auto* child = new XSWStationSymbolCheckListItem(mode, code, this, data, list->idToName.value(text));
            child->setIcon(0, QIcon(QPixmap::fromImage(data->ClassSymbolImage(code))));
            // A class the map does not know yet starts hidden.
            if (!shown.contains(code))
                shown.insert(code, 0);
            // The first state reaches the data object only.
            child->SetChecked(shown.value(code) != 0, true);
            child->SetReady(true);
        }
    }
    if (tree)
        tree->blockSignals(blocked);
}

// --- Picks ----------------------------------------------------------------------

void XSWStationItem::FeaturePicked(QString SWStationID, int CallerID)
{
    // The pick first makes this collection the tree's current item and handles it like a click.
    // When it is current already, the click is not repeated.
    if (QTreeWidget* tree = treeWidget()) {
        if (tree->currentItem() != this) {
            tree->setCurrentItem(this);
            if (auto* list = qobject_cast<XObjectList*>(tree))
                list->ClickedItem(this, 0);
        }
    }
    bool number = false;
    // The id is normalised through a number: " 12 " becomes "12", while "abc", "0" and "-3" end
    // the pick here. By then the tree's current item may already have moved.
    const int value = SWStationID.simplified().toInt(&number);
    if (!number || value < 1)
        return;
    const QString id = QString::number(value);
    XMapState* map = XMapState::Get();
    // Item and map state take the pick before the rebuild and the signals, so whatever runs in
    // answer finds it there. The owner is stored with the id because ids alone do not tell one
    // layer's features from another's.
    m_pickedStationID = id;
    map->pickedFeatureID = id;
    if (m_stationVisual)
        m_stationVisual->ShowFeatureProperties(id);
    map->pickedOwner = m_stationVisual;
    // The rebuild fans out the stations crowding the pick and marks it.
    Rebuild(true);
    // The caller id goes out unchanged, so that a window can recognise and ignore a pick it made
    // itself.
    emit FeaturePickedSignal(value, CallerID);
    emit PointPickedSignal(map->pickedFeatureID);
}

// --- Kept windows -----------------------------------------------------------------

void XSWStationItem::DisplayViewer(XSWStationWindows::Viewer kind)
{
    using namespace XSWStationWindows;
    const ViewerFactory& factory = Windows().viewers[kind];
    // A window that exists can be shown without a factory. With neither, the command returns
    // before the document is marked as modified.
    if (!SiteWindow(kind) && !factory)
        return;
    XTreeState::Current().SetDocumentModified();
    XMapState* map = XMapState::Get();
    // The result is kept because RestoreCursor needs it at each later exit, including the one for
    // a window that could not be made.
    const bool cursor = map->SetWaitCursor();
    const bool timeSeries = kind == StreamFlowViewer || kind == EffluentViewer || kind == WaterParameterViewer;
    const bool piper = kind == SingleStationPiper || kind == MultipleStationPiper;
    // A new window starts on the map's pick only when it is one of this
    // collection's stations: another layer's pick of the same number would
    // name an unrelated station.
    const bool ownPick = map->pickedOwner && map->pickedOwner == Visual() && !map->pickedFeatureID.isEmpty();

    QWidget* window = SiteWindow(kind);
    if (!window) {
        window = MakeSiteWindow(
            kind, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags); },
            ViewerTitlePrefix(kind));
        if (!window) {
            map->RestoreCursor(cursor);
            return;
        }
        if (timeSeries && ownPick) {
            // A new time-series viewer receives the pick through the full path. Caller id -1
            // differs from the water-parameter viewer's own id, 2, so that viewer does not ignore
            // it.
            FeaturePicked(map->pickedFeatureID, -1);
        } else if (kind == ChartWindow) {
            // The window is shown and its pending events are handled before the charts are set up,
            // so they meet a laid-out window. User input is held back, so the user cannot close it
            // in between.
            window->showNormal();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            Call(window, "InitializeCharts");
        } else if (piper) {
            // A Piper window is connected only when it is made.
            connect(window, SIGNAL(dialogClosed()), this, CloseSlot(kind), Qt::UniqueConnection);
        }
    }
    // The other kinds come through here on each display. Qt::UniqueConnection refuses a duplicate,
    // so opening a viewer twice still runs its closed slot once.
    if (!piper)
        connect(window, SIGNAL(dialogClosed()), this, CloseSlot(kind), Qt::UniqueConnection);
    if (timeSeries) {
        // Shown first, so that setPlotSize works with the size the window really has on the
        // screen.
        window->showNormal();
        Call(window, "setPlotSize");
    } else if (kind == ChartWindow) {
        // The chart window gets the pick by signal alone, because the item and the map already
        // hold it and need no rebuild. This happens on each display, not just for a new window.
        if (ownPick) {
            emit FeaturePickedSignal(map->pickedFeatureID.toInt(), -1);
            emit PointPickedSignal(map->pickedFeatureID);
        }
    } else {
        window->showNormal();
    }
    WriteLog(ViewerCommand(kind));
    map->RestoreCursor(cursor);
}

void XSWStationItem::DisplayFlow() { DisplayViewer(XSWStationWindows::StreamFlowViewer); }
void XSWStationItem::DisplayEffluent() { DisplayViewer(XSWStationWindows::EffluentViewer); }
void XSWStationItem::DisplayWaterQuality() { DisplayViewer(XSWStationWindows::WaterParameterViewer); }
void XSWStationItem::DisplayCharts() { DisplayViewer(XSWStationWindows::ChartWindow); }
void XSWStationItem::DisplaySsPiperDiagram() { DisplayViewer(XSWStationWindows::SingleStationPiper); }
void XSWStationItem::DisplayMsPiperDiagram() { DisplayViewer(XSWStationWindows::MultipleStationPiper); }

// dialogClosed() carries no argument to say which window closed, so each kind has a slot of its
// own.
void XSWStationItem::FlowViewerClosed() { CloseSiteWindow(XSWStationWindows::StreamFlowViewer); }
void XSWStationItem::EffluentViewerClosed() { CloseSiteWindow(XSWStationWindows::EffluentViewer); }
void XSWStationItem::SWQViewerClosed() { CloseSiteWindow(XSWStationWindows::WaterParameterViewer); }
void XSWStationItem::ChartsClosed() { CloseSiteWindow(XSWStationWindows::ChartWindow); }
void XSWStationItem::SsPiperClosed() { CloseSiteWindow(XSWStationWindows::SingleStationPiper); }
void XSWStationItem::MsPiperClosed() { CloseSiteWindow(XSWStationWindows::MultipleStationPiper); }

// --- Reports, photos, documents, attributes -----------------------------------------

void XSWStationItem::RunReport(XSWStationWindows::Report kind)
{
    const XSWStationWindows::ReportFactory& factory = XSWStationWindows::Windows().reports[kind];
    // A report kind with no factory installed makes the command do nothing.
    if (!factory)
        return;
    // The effluent report has a system menu; the other two do not.
    Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    if (kind == XSWStationWindows::EffluentReport)
        flags |= Qt::WindowSystemMenuHint;
    // This method hides the base method of the same name, so the call has to name the base class.
    XSiteCollectionItem::RunReport(factory(MainWindow(), this, flags), XSWStationWindows::ReportCommand(kind));
}

void XSWStationItem::FlowReport() { RunReport(XSWStationWindows::FlowReport); }
void XSWStationItem::EffluentReport() { RunReport(XSWStationWindows::EffluentReport); }
void XSWStationItem::WaterQualityReport() { RunReport(XSWStationWindows::WaterQualityReport); }

void XSWStationItem::DisplayPhotos()
{
    // The log entry is written only when RunEntityViewer reports success; the documents command
    // below works the same way.
    if (RunEntityViewer(XSWStationWindows::Windows().photos, 180, m_currentStationID, 1, kStationViewerFlags))
        WriteLog(QStringLiteral("DisplayPhotos"));
}

void XSWStationItem::DisplayDocuments()
{
    if (RunEntityViewer(XSWStationWindows::Windows().documents, 150, m_currentStationID, 1, kStationViewerFlags))
        WriteLog(QStringLiteral("DisplayDocuments"));
}

void XSWStationItem::OpenAttributeTableSlot()
{
    // Logged before the table opens, unlike the photo and document commands.
    WriteLog(QStringLiteral("OpenAttributeTable"));
    const XSWStationWindows::AttributeTableFactory& factory = XSWStationWindows::Windows().attributeTable;
    // An installed factory takes precedence over the built-in table below.
    if (factory) {
        OpenAttributeTable(factory, true, QStringLiteral("SW Station Attributes ["), m_currentStationID);
        return;
    }
    // The table itself joins the collection's picks, both ways.
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* data, Qt::WindowFlags flags) {
            // The flags are set on the finished dialog, as its constructor does not take them.
            auto* dialog = new AttributeTableDialog(parent, data, this);
            dialog->setWindowFlags(flags);
            return dialog;
        },
        false, QStringLiteral("SW Station Attributes ["), m_currentStationID);
}

void XSWStationItem::ExportData()
{
    if (m_stationData)
        m_stationData->ExportData();
}
