/*
 * Keeps one monitoring-well layer in step between its well records, the map, the setting pane and
 * two optional viewers, one for levels and one for quality. The viewers are plain widgets reached
 * by slot name, so this code does not depend on their classes, and a closed one is skipped. The
 * actions on one well work on m_currentWellId, which a pick, the feature menu or the SelectFeature
 * family sets beforehand. Selecting is limited by SelectionCap, and each way of selecting checks
 * it before it changes a record. Removing a well clears the pick and tells the viewers before the
 * record is erased.
 */
#include "layers/geotracker/xgtwellitem.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "data/zpolygon2d.h"
#include "layers/geotracker/gtwellshapefileexport.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtsymbolchecklistitem.h"
#include "layers/geotracker/xgtwellspropertytable.h"
#include "layers/geotracker/xgtwellssettingtable.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xchildentries.h"
#include "tree/xtreestate.h"

#include <QMenu>
#include <QMetaObject>
#include <QVector>
#include <QWidget>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <memory>

namespace {

// With 120 wells and a cap of 100 this reads "The number of selected wells (120) may not exceed
// 100".
QString CapText(int count, int cap)
{
    return QStringLiteral("The number of selected wells (%1) may not exceed %2").arg(count).arg(cap);
}

// A viewer slot that answers whether it took the well; false for a viewer
// without it.
bool Took(QWidget* viewer, const char* slot, const QString& key)
{
    // Starts false so that a missing viewer or a failed call counts as not taken. The call is
    // direct because Qt cannot hand back a return value from a queued one, and the last operand
    // reads the answer only after the call succeeded.
    bool took = false;
    return viewer && QMetaObject::invokeMethod(viewer, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, took),
                                               Q_ARG(QString, key))
           && took;
}

// The overloads differ only in the arguments they pass to the slot. Each ignores a null viewer, so
// callers can hand over the result of SiteWindow unchecked.
void Tell(QWidget* viewer, const char* slot)
{
    if (viewer)
        XSiteWindows::Call(viewer, slot);
}

void Tell(QWidget* viewer, const char* slot, const QString& key)
{
    if (viewer)
        XSiteWindows::Call(viewer, slot, key);
}

void Tell(QWidget* viewer, const char* slot, const QStringList& keys)
{
    if (viewer)
        XSiteWindows::Call(viewer, slot, keys);
}

void Tell(QWidget* viewer, const char* slot, const QString& key, bool flag)
{
    if (viewer)
        XSiteWindows::Call(viewer, slot, key, flag);
}

void Tell(QWidget* viewer, const char* slot, const QStringList& keys, bool flag)
{
    if (viewer)
        XSiteWindows::Call(viewer, slot, keys, flag);
}

} // namespace

XGTWellItem::Windows& XGTWellItem::Registry()
{
    // Made on first use and shared by all well layers. It is returned by reference so that viewer
    // factories can be put in from elsewhere; OpenViewer does nothing for a kind without one.
    static Windows windows;
    return windows;
}

XGTWellItem::XGTWellItem(XFolder* folder, ZGTWells* data, QString text) : XCleanupSiteItem(folder, text, ViewerKinds)
{
    // Set before NewLayer, since the overrides of this class read m_data and not the argument.
    m_data = data;
    NewLayer(data, text);
}

XGTWellItem::XGTWellItem(XFolder* folder, ZGTWells* restored, QString text, bool)
    : XCleanupSiteItem(folder, text, ViewerKinds)
{
    m_data = restored;
    RestoreLayer(restored);
}

XGTWellItem::~XGTWellItem()
{
    BeginTeardown();
    // The viewers were made with a pointer to this item, so they go while m_data and m_view are
    // still set and anything they ask of the layer while closing can be answered.
    DeleteSiteWindows({LevelViewer, QualityViewer});
    m_view = nullptr;
    m_data = nullptr;
}

void XGTWellItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VGTWells>(this, m_data));
    // The visual belongs to the base through SetVisual; m_view is a typed pointer to the same
    // object.
    m_view = static_cast<VGTWells*>(Visual());
}

bool XGTWellItem::LoadRestored(ZCleanupSiteData*)
{
    // The record's read fetched the stored wells already; a layer stored
    // without wells asks for its area's.
    if (!m_data)
        return false;
    // Fetches only when the layer keeps no stored wells, holds none and has not been loaded; the
    // result is then that of the fetch.
    if (!m_data->KeepsStoredWells() && m_data->Wells.isEmpty() && !m_data->loaded)
        return m_data->LoadData();
    // A layer that keeps its stored wells gives false here even when loaded, as does one that
    // holds wells but is not marked loaded. Loaded without stored wells gives true.
    return m_data->loaded && !m_data->KeepsStoredWells();
}

bool XGTWellItem::BuildSiteVisual()
{
    return m_view && m_view->Build();
}

int XGTWellItem::SiteTotal() const
{
    return m_data ? m_data->Wells.size() : 0;
}

void XGTWellItem::AddPositions(XSiteSelection::ZoomExtent& extent) const
{
    if (!m_data)
        return;
    for (const GTWellRecord& w : m_data->Wells)
        extent.Add(w.X, w.Y);
}

XCleanupSiteItem::MenuTexts XGTWellItem::ContextMenuTexts() const
{
    MenuTexts texts;
    texts.exportData = QStringLiteral("Export Well Data");
    texts.exportShapefile = QStringLiteral("Export Wells to Shapefile");
    texts.zoom = QStringLiteral("Zoom to All Wells");
    return texts;
}

void XGTWellItem::Warn(const QString& text) const
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

// --- Menus -------------------------------------------------------------------------

QMenu* XGTWellItem::BuildFeatureMenu(const QString& featureId)
{
    if (!m_data || featureId.trimmed().isEmpty())
        return nullptr;
    // Remembered before the menu is shown, because the slots behind the entries take no argument
    // and find their well in m_currentWellId.
    m_currentWellId = featureId;
    const bool selected = m_data->IsFeatureSelected(featureId);
    const bool any = m_data->SelectedCount() > 0;
    // Made without a parent, so no Qt owner deletes the menu; whoever receives it has to.
    auto* menu = new QMenu;
    // This entry and the next get opposite flags, so only one of the two applies to the well as it
    // is now.
    AddMenuEntry(menu, "Select Well", ":/images/select.png", this, SLOT(SelectWell()), !selected)
        ->setShortcut(QKeySequence(QStringLiteral("S")));
    AddMenuEntry(menu, "Deselect Well", ":/images/unselect.png", this, SLOT(DeselectWell()), selected)
        ->setShortcut(QKeySequence(QStringLiteral("V")));
    AddMenuEntry(menu, "Remove Well from Display", ":/images/delete.png", this, SLOT(RemoveWell()))
        ->setShortcut(QKeySequence(QStringLiteral("R")));
    menu->addSeparator();
    AddMenuEntry(menu, "Select Wells within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    AddMenuEntry(menu, "Select All Wells", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(menu, "Deselect All Wells", ":/images/unselect.png", this, SLOT(DeselectAll()), any);
    AddMenuEntry(menu, "Remove Selected Wells from Display", ":/images/delete_selection.png", this,
                 SLOT(RemoveSelectedWells()), any);
    menu->addSeparator();
    AddMenuEntry(menu, "Groundwater Level Time Series", ":/images/waterlevel.png", this, SLOT(DisplayWaterLevel()));
    AddMenuEntry(menu, "Groundwater Parameter Time Series", ":/images/waterquality.png", this,
                 SLOT(DisplayWaterQuality()));
    return menu;
}

QMenu* XGTWellItem::BuildSelectionMenu()
{
    // With no well shown there is nothing to act on, and the caller gets null instead of a menu.
    // Unlike BuildFeatureMenu, this leaves m_currentWellId as it was.
    if (!m_data || m_data->ShownCount() < 1)
        return nullptr;
    const bool any = m_data->SelectedCount() > 0;
    auto* menu = new QMenu;
    AddMenuEntry(menu, "Select Wells within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()));
    AddMenuEntry(menu, "Select All Wells", ":/images/select.png", this, SLOT(SelectAll()));
    AddMenuEntry(menu, "Deselect All Wells", ":/images/unselect.png", this, SLOT(DeselectAll()), any);
    menu->addSeparator();
    AddMenuEntry(menu, "Remove Selected Wells from Display", ":/images/delete_selection.png", this,
                 SLOT(RemoveSelectedWells()), any);
    return menu;
}

// --- Picks and viewers --------------------------------------------------------------

void XGTWellItem::FeaturePicked(QString recordNumber, int CallerID)
{
    // Comes before the checks, so even a pick that is refused below makes this layer current.
    MakeCurrent();
    bool ok = false;
    const int id = recordNumber.toInt(&ok, 10);
    // The signal below carries the id as an int, so it has to be a positive decimal number: "12"
    // passes, while "12a", "0" and "-3" are dropped.
    if (!PropertyPane() || !ok || id <= 0)
        return;
    XMapState* map = XMapState::Get();
    m_currentWellId = recordNumber;
    map->pickedFeatureID = recordNumber;
    if (m_view)
        m_view->ShowFeatureProperties(recordNumber);
    PropertyPane()->ShowFeature(recordNumber);
    // OpenViewer and SelectWellswithinRadius compare this owner with m_view to learn whether the
    // map's pick belongs to this layer.
    map->pickedOwner = m_view;
    Rebuild(true);
    // CallerID travels with the signal so that receivers can tell where the pick came from. Picks
    // repeated by this class itself pass -1.
    emit WellPickedSignal(id, CallerID);
    emit PointPickedSignal(map->pickedFeatureID);
}

void XGTWellItem::OpenViewer(int kind, const QString& titlePrefix, const char* closedSlot, const QString& command)
{
    const Windows::ViewerFactory& factory = Registry().viewers[kind];
    QWidget* viewer = SiteWindow(kind);
    // The factory matters only for a viewer still to be made; one that is already open is just
    // shown again.
    if (!viewer && !factory)
        return;
    WaitCursor wait;
    if (!viewer) {
        // The factory gets this item along with the parent and flags, which ties the new viewer to
        // its layer.
        viewer = MakeSiteWindow(
            kind, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags); }, titlePrefix);
        if (!viewer)
            return;
        // A new viewer starts on the map's pick only when it is this layer's.
        const QString picked = XMapState::Get()->pickedFeatureID;
        // The separate test of m_view matters: with no pick owner and no visual, two null pointers
        // would compare equal.
        if (!picked.isEmpty() && XMapState::Get()->pickedOwner == m_view && m_view)
            FeaturePicked(picked, -1);
        // Connected by name because the viewer is known here only as a QWidget. A misspelt signal
        // or slot therefore shows up at run time and not when compiling.
        connect(viewer, SIGNAL(dialogClosed()), this, closedSlot, Qt::UniqueConnection);
    }
    // Also brings back a window that was minimized. The plot is sized afterwards, when the window
    // is shown.
    viewer->showNormal();
    XSiteWindows::Call(viewer, "setPlotSize");
    WriteLog(command);
}

void XGTWellItem::DisplayWaterLevel()
{
    OpenViewer(LevelViewer, QStringLiteral("Groundwater Level Time Series ["), SLOT(WLViewerClosed()),
               QStringLiteral("DisplayWaterLevel"));
}

void XGTWellItem::DisplayWaterQuality()
{
    OpenViewer(QualityViewer, QStringLiteral("Groundwater Parameter Time Series ["), SLOT(WQViewerClosed()),
               QStringLiteral("DisplayWaterQuality"));
}

void XGTWellItem::WLViewerClosed()
{
    // Deleted once its own close handling has returned.
    CloseSiteWindow(LevelViewer);
}

void XGTWellItem::WQViewerClosed()
{
    CloseSiteWindow(QualityViewer);
}

// --- One well ------------------------------------------------------------------------

void XGTWellItem::SelectWell()
{
    if (!m_data || !m_data->Wells.contains(m_currentWellId))
        return;
    const int cap = XGeoTrackerState::Current().SelectionCap();
    // The cap counts every selected well, also while the legend entry is off.
    const int selected = m_data->SelectedWells();
    // One more well is about to be added, so reaching the cap already refuses: with a cap of 100,
    // 99 selected wells let this one in and 100 do not.
    if (selected >= cap) {
        Warn(CapText(selected, cap));
        return;
    }
    WaitCursor wait;
    // The map's pick is saved because the viewer calls and the rebuild may change it; it is put
    // back and picked again at the end.
    const QString picked = XMapState::Get()->pickedFeatureID;
    XTreeState::Current().SetDocumentModified();
    const QString key = m_currentWellId;
    // The check on entry guarantees the key, as operator[] would otherwise insert an empty record.
    const GTWellRecord& well = m_data->Wells[key];
    if (QWidget* level = SiteWindow(LevelViewer)) {
        // A curve is added only when the viewer accepted the row and the well's own curve switch
        // is on. A well whose curve is off still gets its row.
        if (Took(level, "AddControlRow", key) && well.LevelCurveOn) {
            Tell(level, "AddCurve", key);
            Tell(level, "RescaleAndReplot");
        }
    }
    if (QWidget* quality = SiteWindow(QualityViewer)) {
        Tell(quality, "UpdateAnalyteList");
        Tell(quality, "UpdateUnitList");
        if (Took(quality, "InsertControlTableRow", key) && well.QualityCurveOn) {
            Tell(quality, "PlotWellCurve", key);
            Tell(quality, "RescaleAndReplot");
        }
    }
    m_data->SetFeatureSelected(key, true);
    Rebuild(true);
    XMapState::Get()->pickedFeatureID = picked;
    // Repeated through FeaturePicked, so the property pane and the signal receivers follow the
    // restored pick as well.
    if (!picked.isEmpty())
        FeaturePicked(picked, -1);
}

void XGTWellItem::DeselectWell()
{
    if (!m_data || !m_data->Wells.contains(m_currentWellId))
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    // A copy is needed, because FeaturePicked further down assigns m_currentWellId.
    const QString key = m_currentWellId;
    // Cleared before the viewers are told, so whatever they work out from the layer's selection no
    // longer includes this well.
    m_data->SetFeatureSelected(key, false);
    Rebuild(true);
    if (QWidget* level = SiteWindow(LevelViewer)) {
        Tell(level, "RemoveControlRow", key);
        Tell(level, "RemoveCurve", key);
        Tell(level, "UpdateAxisScales");
        Tell(level, "RefreshPlot");
    }
    if (QWidget* quality = SiteWindow(QualityViewer)) {
        Tell(quality, "UpdateAnalyteList");
        Tell(quality, "UpdateUnitList");
        Tell(quality, "RemoveControlTableRow", key);
        Tell(quality, "RemoveCurve", key);
        Tell(quality, "UpdateAxisScales");
        Tell(quality, "RefreshPlot");
    }
    // When the last selected well goes, it is picked so that its properties stay in view. The
    // highlight is removed after that, since the pick may draw one.
    if (m_data->SelectedWells() == 0)
        FeaturePicked(key, -1);
    VSiteVisual::RemovePickHighlight(true);
}

void XGTWellItem::RemoveWell()
{
    // The question comes last in the test, so the user is not asked about a well the layer does
    // not hold.
    if (!m_data || !m_data->Wells.contains(m_currentWellId)
        || !Ask(QStringLiteral("Do you want to remove the well from Display?")))
        return;
    WaitCursor wait;
    // RemoveOneWell takes the key by reference and clears m_currentWellId. Passing the member
    // itself would empty the key halfway through, and the record would then not be found for
    // removal.
    const QString key = m_currentWellId;
    RemoveOneWell(key, true);
    RedrawSites(true);
    ForgetInViewers({key});
}

void XGTWellItem::RemoveOneWell(const QString& key, bool refresh)
{
    if (!m_data || key.isEmpty())
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    // The pick is cleared while the record still exists, so the map does not go on pointing at an
    // erased well.
    if (key == XMapState::Get()->pickedFeatureID)
        XTreeState::Current().ClearPickedFeatureOf(m_view, true);
    if (key == m_currentWellId)
        m_currentWellId.clear();
    if (QWidget* level = SiteWindow(LevelViewer)) {
        Tell(level, "RemoveWell", key, true);
        Tell(level, "UpdateAxisScales");
        // A caller that removes several wells can pass false and redraw the plots once at the end;
        // the axis scales are updated either way.
        if (refresh)
            Tell(level, "RefreshPlot");
    }
    if (QWidget* quality = SiteWindow(QualityViewer)) {
        Tell(quality, "RemoveWell", key, true);
        Tell(quality, "UpdateAxisScales");
        if (refresh)
            Tell(quality, "RefreshPlot");
    }
    // The retrievers go first, so none is left working for a well that is no longer in the table.
    m_data->DropRetrievers(key);
    m_data->Wells.remove(key);
}

void XGTWellItem::ForgetInViewers(const QStringList& keys)
{
    for (int kind : {LevelViewer, QualityViewer}) {
        QWidget* viewer = SiteWindow(kind);
        if (!viewer)
            continue;
        const QString current = XSiteWindows::CurrentSite(viewer, "currentWellId", "CurrentWellId");
        // A viewer that names no current well has its table cleared too. With keys holding only
        // "12", a viewer on "12" or on none is cleared, while one on "15" keeps its table.
        if (current.isEmpty() || keys.contains(current))
            Tell(viewer, "ClearDataTable");
    }
}

void XGTWellItem::SelectFeature(QString featureID)
{
    // A well that is already selected stops here, so it is not added to the viewers a second time.
    if (!m_data || featureID.isEmpty() || !m_data->Wells.contains(featureID) || m_data->IsFeatureSelected(featureID))
        return;
    m_currentWellId = featureID;
    SelectWell();
}

void XGTWellItem::DeselectFeature(QString featureID)
{
    // Membership in Wells is left to DeselectWell, which checks it again.
    if (!m_data || featureID.isEmpty() || !m_data->IsFeatureSelected(featureID))
        return;
    m_currentWellId = featureID;
    DeselectWell();
}

void XGTWellItem::RemoveFeature(QString featureID)
{
    if (!m_data || featureID.isEmpty() || !m_data->Wells.contains(featureID))
        return;
    m_currentWellId = featureID;
    // The user is still asked, because the question is part of RemoveWell.
    RemoveWell();
}

// --- All wells -------------------------------------------------------------------------

void XGTWellItem::SelectAll()
{
    if (!m_data)
        return;
    const int cap = XGeoTrackerState::Current().SelectionCap();
    const int total = m_data->Wells.size();
    // All or nothing, and the total already includes the wells selected before. With a cap of 500,
    // a layer of 500 wells is selected whole and one of 501 not at all.
    if (cap < total) {
        XSiteItemHost::ProcessEvents();
        Warn(QStringLiteral("Total number of displayed wells is %1. \nThe number of selected wells may not exceed %2")
                 .arg(total)
                 .arg(cap));
        return;
    }
    WaitCursor wait;
    const QString picked = XMapState::Get()->pickedFeatureID;
    XTreeState::Current().SetDocumentModified();
    QWidget* level = SiteWindow(LevelViewer);
    QWidget* quality = SiteWindow(QualityViewer);
    // The loop runs over a copied key list, so events handled inside it cannot invalidate an
    // iterator into Wells.
    for (const QString& key : m_data->Wells.keys()) {
        Tell(level, "AddWell", key);
        Tell(quality, "AddWell", key);
        // Adding a well to an open viewer may take time, so pending events are handled between
        // wells. With both viewers closed this is not needed.
        if (level || quality)
            XSiteItemHost::ProcessEvents();
        m_data->SetFeatureSelected(key, true);
    }
    Tell(level, "RescaleAndRefresh");
    Tell(quality, "UpdateAnalyteList");
    Tell(quality, "UpdateUnitList");
    Tell(quality, "RefreshChart");
    // The viewer calls and the events handled in the loop may have moved the pick, so the saved
    // one is restored.
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty()) {
        FeaturePicked(picked, -1);
        VSiteVisual::RemovePickHighlight(true);
    }
    Rebuild(true);
}

void XGTWellItem::DeselectAll()
{
    if (!m_data)
        return;
    XTreeState::Current().SetDocumentModified();
    const QString picked = XMapState::Get()->pickedFeatureID;
    QStringList keys;
    for (auto it = m_data->Wells.begin(); it != m_data->Wells.end(); ++it) {
        // Collects the key of each well, selected or not, so the viewers drop whatever rows they
        // have.
        keys << it.key();
        it->Selected = false;
    }
    if (QWidget* level = SiteWindow(LevelViewer)) {
        // False says that the wells remain in the layer; RemoveWellList passes its erase argument
        // in the same place.
        Tell(level, "RemoveWells", keys, false);
        Tell(level, "RefreshPlot");
        // repaint draws at once, so the emptied plot is visible before the rebuild below starts.
        level->repaint();
    }
    if (QWidget* quality = SiteWindow(QualityViewer)) {
        Tell(quality, "RemoveWellList", keys, false);
        Tell(quality, "RefreshPlot");
        quality->repaint();
    }
    Rebuild(true);
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty()) {
        FeaturePicked(picked, -1);
        VSiteVisual::RemovePickHighlight(true);
    }
}

void XGTWellItem::RemoveSelectedWells()
{
    if (!m_data || !Ask(QStringLiteral("Do you want to remove the selected wells from Display?")))
        return;
    WaitCursor wait;
    // The keys are gathered first because RemoveWellList erases records, which must not happen
    // while this loop iterates over them.
    QStringList keys;
    for (auto it = m_data->Wells.constBegin(); it != m_data->Wells.constEnd(); ++it)
        if (it->Selected)
            keys << it.key();
    RemoveWellList(keys, true, true);
    // The redraw waits until the records are erased, so the removed wells are no longer drawn.
    RedrawSites(true);
}

void XGTWellItem::RemoveWellList(const QStringList& keys, bool refresh, bool erase)
{
    if (!m_data || keys.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    if (keys.contains(XMapState::Get()->pickedFeatureID))
        XTreeState::Current().ClearPickedFeatureOf(m_view, true);
    // Keeps later single-well actions from working on a well that was removed.
    if (keys.contains(m_currentWellId))
        m_currentWellId.clear();
    if (QWidget* level = SiteWindow(LevelViewer)) {
        Tell(level, "RemoveWells", keys, erase);
        Tell(level, "UpdateAxisScales");
        if (refresh)
            Tell(level, "RefreshPlot");
    }
    if (QWidget* quality = SiteWindow(QualityViewer)) {
        Tell(quality, "RemoveWellList", keys, erase);
        Tell(quality, "UpdateAxisScales");
        if (refresh)
            Tell(quality, "RefreshPlot");
    }
    ForgetInViewers(keys);
    // Without erase the viewers have let go of the wells, but their records and retrievers stay in
    // the layer.
    if (!erase)
        return;
    for (const QString& key : keys) {
        m_data->DropRetrievers(key);
        m_data->Wells.remove(key);
    }
}

// --- Box, polygon and radius -------------------------------------------------------

void XGTWellItem::SelectIn(const XSiteSelection::Area& area, const QString& warning)
{
    if (!m_data)
        return;
    // One pass: the wells inside and those selected already, which the cap
    // counts too.
    QStringList keys;
    // Points into the records themselves. This holds because no well is inserted or removed before
    // the flags are set below.
    QVector<GTWellRecord*> inside;
    int selected = 0;
    for (auto it = m_data->Wells.begin(); it != m_data->Wells.end(); ++it) {
        if (it->Selected) {
            // Counted wherever it lies and kept out of keys, so a selected well inside the area is
            // not counted twice.
            ++selected;
        } else if (area(it->X, it->Y)) {
            keys << it.key();
            inside << &it.value();
        }
    }
    const int cap = XGeoTrackerState::Current().SelectionCap();
    const int count = selected + keys.size();
    // Nothing has been changed yet, so a refusal leaves the selection as it was. With a cap of 100
    // and 90 selected, 10 new wells inside give 100 and pass, while 15 give 105 and none is taken.
    if (count > cap) {
        // The warning text has to hold %1 for the count and %2 for the cap.
        Warn(warning.arg(count).arg(cap));
        return;
    }
    WaitCursor wait;
    // qAsConst keeps the range loop from detaching the vector.
    for (GTWellRecord* well : qAsConst(inside))
        well->Selected = true;
    // An area without new wells neither marks the document modified nor disturbs the viewers.
    if (keys.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    Tell(SiteWindow(LevelViewer), "AddWells", keys);
    Tell(SiteWindow(QualityViewer), "AddWells", keys);
}

void XGTWellItem::DeselectIn(const XSiteSelection::Area& area)
{
    if (!m_data)
        return;
    WaitCursor wait;
    QStringList keys;
    for (auto it = m_data->Wells.begin(); it != m_data->Wells.end(); ++it) {
        // Only wells that really change are collected, so an area without selected wells leaves
        // the document unmodified.
        if (it->Selected && area(it->X, it->Y)) {
            it->Selected = false;
            keys << it.key();
        }
    }
    if (keys.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    // The two viewers name this slot differently, so the strings are not interchangeable.
    Tell(SiteWindow(LevelViewer), "RemoveWellsFromView", keys);
    Tell(SiteWindow(QualityViewer), "RemoveWells", keys);
}

void XGTWellItem::SelectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    SelectIn(XSiteSelection::InRect(xMin, xMax, yMin, yMax),
             QStringLiteral("The number of selected wells (%1) may not exceed %2"));
}

void XGTWellItem::DeselectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    DeselectIn(XSiteSelection::InRect(xMin, xMax, yMin, yMax));
}

void XGTWellItem::SelectInPolygon(ZPolygon2D polygon)
{
    SelectIn(XSiteSelection::InPolygon(polygon),
             QStringLiteral("The number of selected GeoTracker wells (%1) may not exceed %2"));
}

void XGTWellItem::DeselectInPolygon(ZPolygon2D polygon)
{
    DeselectIn(XSiteSelection::InPolygon(polygon));
}

QStringList XGTWellItem::WellsWithinRadius(double centreX, double centreY, double metres, bool* centred,
                                           int* selected) const
{
    QStringList keys;
    // Reset before the centre is converted, so the count is defined even when that fails. The
    // selected argument may be null, but centred is written without a check and must be given.
    if (selected)
        *selected = 0;
    // The centre arrives in map coordinates, while the distance is taken between geodetic
    // positions, so it is converted once before the loop.
    double latitude = 0, longitude = 0;
    *centred = m_data && XUtility::MapToGeodetic(centreX, centreY, QStringLiteral("WGE"), latitude, longitude,
                                                 QStringLiteral("WGE")) == XUtility::CoordinateOk;
    if (!*centred)
        return keys;
    for (auto it = m_data->Wells.constBegin(); it != m_data->Wells.constEnd(); ++it) {
        // Selected wells are counted at any distance, because the cap covers the whole layer, and
        // they are not returned as new keys.
        if (it->Selected) {
            if (selected)
                ++*selected;
            continue;
        }
        // On the sphere, strictly closer than the radius.
        if (XUtility::HaversineDistance(latitude, longitude, it->Latitude, it->Longitude) < metres)
            keys << it.key();
    }
    return keys;
}

void XGTWellItem::SelectWellswithinRadius()
{
    if (!m_data)
        return;
    double x = 0, y = 0;
    const auto well = m_data->Wells.constFind(m_currentWellId);
    XMapState* map = XMapState::Get();
    // The search is centred on the current well only when the map's pick belongs to this layer and
    // the well still exists. Otherwise the map point of the event is used, as when the menu was
    // opened away from a well.
    if (map->pickedOwner == m_view && m_view && well != m_data->Wells.constEnd()) {
        x = well->X;
        y = well->Y;
    } else if (!EventMapPoint(&x, &y)) {
        Warn(QStringLiteral("The search radius is out of range."));
        return;
    }
    double metres = 0;
    // Without a radius from the user the selection stays untouched and no circle is drawn.
    if (!XGeoTrackerState::Current().AskRadiusInMetres(&metres))
        return;
    bool centred = false;
    int selected = 0;
    const QStringList keys = WellsWithinRadius(x, y, metres, &centred, &selected);
    if (!centred) {
        // A centre without a geodetic position selects nothing and draws no circle.
        Warn(QStringLiteral("The search radius is out of range."));
        return;
    }
    const int cap = XGeoTrackerState::Current().SelectionCap();
    const int count = selected + keys.size();
    // Exceeding the cap selects nothing, yet the circle below is still drawn and shows the area
    // that was searched. With 95 selected and a cap of 100, 5 new wells pass and 6 do not.
    if (count > cap) {
        Warn(CapText(count, cap));
    } else {
        QWidget* level = SiteWindow(LevelViewer);
        QWidget* quality = SiteWindow(QualityViewer);
        for (const QString& key : keys) {
            Tell(level, "AddWell", key);
            Tell(quality, "AddWell", key);
            m_data->SetFeatureSelected(key, true);
        }
        // A search that finds no new well does not mark the document modified.
        if (!keys.isEmpty())
            XTreeState::Current().SetDocumentModified();
        Tell(level, "RescaleAndRefresh");
        Tell(quality, "UpdateAnalyteList");
        Tell(quality, "UpdateUnitList");
        Tell(quality, "RefreshChart");
    }
    // Without a visual there is no depth to ask for, so 0 is used.
    ShowSearchCircle(x, y, metres, m_view ? m_view->Depth() : 0);
}

// --- Export ------------------------------------------------------------------------------

void XGTWellItem::ExportToShapefile()
{
    GTWellShapefileExport::Export(m_data);
}

// --- Legend -----------------------------------------------------------------------------

void XGTWellItem::BuildLegendChildren()
{
    if (!m_data)
        return;
    RemakeChildEntries(this, [this] {
        // The entry gets the address of this layer's own parameters, so it works on the layer's
        // flags and not on a copy.
        auto* entry = new XGTWellsSymbolCheckListItem(this, &m_data->Parameters);
        entry->SyncFromType();
        entry->SetReady(true);
    });
}

// --- Panes ------------------------------------------------------------------------------

XPropertyTableWidget* XGTWellItem::CreateSettingPane(QWidget* dock)
{
    return new XGTWellsSettingTable(this, m_data, dock);
}

XPropertyTableWidget* XGTWellItem::CreatePropertyPane(QWidget* dock)
{
    return new XGTWellsPropertyTable(this, m_data, dock);
}

void XGTWellItem::Rebuild(bool render)
{
    // The base rebuild runs first, so the setting pane is refreshed from the state after it. The
    // selecting and deselecting slots that call Rebuild get their counts updated this way.
    XCleanupSiteItem::Rebuild(render);
    UpdateCounts();
}

void XGTWellItem::UpdateCounts()
{
    // There may be no setting pane, and then there are no counts to refresh.
    if (XPropertyTableWidget* pane = SettingPane())
        pane->UpdateTable();
}
