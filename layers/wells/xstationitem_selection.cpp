// Picking and selecting wells of a collection, and the collection's setting
// pane.
#include "layers/wells/xstationitem.h"

#include "data/xmessagesink.h"
#include "data/zpolygon2d.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationsettingtable.h"
#include "layers/wells/xwellselection.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QPointer>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Kind = XWellViewer::Kind;

// An open window of the collection as the selection steps see it: a site
// viewer's steps go through its interface, the others to the window's slot
// of that name, when it has one.
class WindowWellViewer : public XWellViewer
{
public:
    WindowWellViewer(QWidget* window, Kind kind) : m_window(window), m_kind(kind) {}
    Kind WellViewerKind() const override { return m_kind; }

    void AddWell(const QString& id) override { XStationWindows::Call(m_window, "AddWell", id); }
    void AddWells(const QStringList& ids) override { XSiteWindows::AddSites(m_window, ids, "AddWells"); }
    void RemoveWell(const QString& id, bool drop) override
    {
        // The windows that know no flag take the id alone.
        XSiteWindows::CallWithOptionalFlag(m_window, "RemoveWell", id, drop);
    }
    void RemoveWells(const QStringList& ids, bool drop) override
    {
        XSiteWindows::CallWithOptionalFlag(m_window, "RemoveWells", ids, drop);
    }
    void RemoveWellList(const QStringList& ids, bool drop) override
    {
        XSiteWindows::RemoveSites(m_window, ids, drop, "RemoveWellList");
    }
    // Needs an answer from the window, so it cannot go through the plain call by name that the
    // other steps use. The result is false when the window is gone or has no such method.
    bool InsertControlTableRow(const WellData& well) override
    {
        bool added = false;
        // The method is looked up by its normalized signature first, since invoking a missing one
        // makes Qt print a warning. A parameter declared as a const reference normalizes to the
        // same text. The direct connection makes the slot run at once, so the return value is
        // filled in before it is read.
        if (m_window && m_window->metaObject()->indexOfMethod("InsertControlTableRow(WellData)") >= 0)
            QMetaObject::invokeMethod(m_window, "InsertControlTableRow", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, added), Q_ARG(WellData, well));
        return added;
    }
    void RemoveControlTableRow(const QString& id) override { XStationWindows::Call(m_window, "RemoveControlTableRow", id); }
    void AddCurve(const QString& id) override { XStationWindows::Call(m_window, "AddCurve", id); }
    void RemoveCurve(const QString& id) override { XStationWindows::Call(m_window, "RemoveCurve", id); }
    void PlotGWLCurve(const QString& id) override { XStationWindows::Call(m_window, "PlotGWLCurve", id); }
    void PlotWellCurve(const QString& id) override { XStationWindows::Call(m_window, "PlotWellCurve", id); }
    void UpdateAnalyteList() override { XStationWindows::Call(m_window, "UpdateAnalyteList"); }
    void UpdatePlot() override { XStationWindows::Call(m_window, "UpdatePlot"); }
    void UpdateAxisScales() override { XStationWindows::Call(m_window, "UpdateAxisScales"); }
    void UpdateGWLAxisScale() override { XStationWindows::Call(m_window, "UpdateGWLAxisScale"); }
    void RescalePlot() override { XStationWindows::Call(m_window, "RescalePlot"); }
    void RescaleAndReplot() override { XStationWindows::Call(m_window, "RescaleAndReplot"); }
    void RefreshPlot() override { XSiteWindows::Refresh(m_window, "RefreshPlot"); }
    // Here repaint draws immediately, where update would only queue a paint event.
    void RepaintWindow() override
    {
        if (m_window)
            m_window->repaint();
    }
    void ReplotAllCharts() override { XStationWindows::Call(m_window, "ReplotAllCharts"); }
    void SelectWellRow(const QString& id) override { XStationWindows::Call(m_window, "SelectWellRow", id); }
    void RepaintLabel() override { XStationWindows::Call(m_window, "RepaintLabel"); }
    void RepaintDiagram() override { XStationWindows::Call(m_window, "RepaintDiagram"); }
    // One flag is mapped to two slots, so a window has to offer both ShowDiagram and HideDiagram
    // to follow it fully.
    void ShowDiagram(bool show) override { XStationWindows::Call(m_window, show ? "ShowDiagram" : "HideDiagram"); }

private:
    // Becomes null by itself when the window is destroyed, so an adapter that outlives its window
    // does not hold a dangling pointer.
    QPointer<QWidget> m_window;
    Kind m_kind;
};

// The collection's side of the selection steps: its open windows and its
// pick; the rest is every collection's.
class ItemSelectionHost : public XSiteItemSelectionHost<XWellSelectionHost>
{
public:
    explicit ItemSelectionHost(XStationItem* item) : XSiteItemSelectionHost(item), m_item(item) {}

    // Wraps each open window in an adapter and returns them in the order of the table. The host
    // owns the adapters: the pointers hold until the next call or the end of the host, whichever
    // comes first.
    QList<XWellViewer*> OpenWellViewers() override
    {
        using namespace XStationWindows;
        // Pairs each window of the collection with the kind the selection steps know it by. A new
        // sort of viewer takes part in selecting only once it has a row here.
        const struct {
            Viewer window;
            Kind kind;
        } kinds[] = {{ChartWindow, Kind::ChartWindow},
                     {WaterLevelViewer, Kind::LevelViewer},
                     {EfficiencyViewer, Kind::EfficiencyViewer},
                     {ProductionViewer, Kind::ProductionViewer},
                     {QualityViewer, Kind::QualityViewer},
                     {MultipleWellPiper, Kind::MultiWellPiper}};
        // Destroys the adapters of the previous call, so a list returned earlier must no longer be
        // used.
        m_viewers.clear();
        QList<XWellViewer*> open;
        for (const auto& k : kinds) {
            if (QWidget* window = m_item->ViewerWindow(k.window)) {
                // The vector holds owning pointers, so when it grows only those move; the adapters
                // stay where they are and the raw pointers already in the list remain valid.
                m_viewers.emplace_back(new WindowWellViewer(window, k.kind));
                open << m_viewers.back().get();
            }
        }
        return open;
    }
    // A pick made by a selection step takes the same path as one on the map, including the rebuild
    // and the signals of FeaturePicked.
    void PickWell(const QString& id, int callerId) override { m_item->FeaturePicked(id, callerId); }
    void RemovePickHighlight() override { VStation::RemovePickHighlight(true); }

private:
    XStationItem* m_item;
    std::vector<std::unique_ptr<WindowWellViewer>> m_viewers;
};

// Runs one selection step of a collection with the item as its host.
void Select(XStationItem* item, const std::function<void(XWellSelection&)>& step)
{
    // Without a data object the step is not run at all, which spares the callers the test. Results
    // they collect in the step then keep their starting values.
    if (!item->StationData())
        return;
    // Host and selection live for this one step, and the host is declared first because the
    // selection refers to it. The step runs before Select returns, so callers may capture their
    // locals by reference, but nothing may hold on to the selection afterwards.
    ItemSelectionHost host(item);
    XWellSelection selection(*item->StationData(), host);
    step(selection);
}

} // namespace

XPropertyTableWidget* XStationItem::CreateSettingPane(QWidget* parent)
{
    auto* pane = new XStationSettingTable(this, m_pStationData, parent);
    // The pane is also the connection's context object, so the connection ends with it. The
    // function captures nothing and does not depend on this item staying alive.
    QObject::connect(pane, &XStationSettingTable::NameChanged, pane, [](QString oldName, QString newName) {
        XWellsState::Current().CollectionRenamed(oldName, newName);
    });
    return pane;
}

// Makes the collection current in the tree and then, for a usable id, records the pick, rebuilds
// the map and tells the listeners. An id that gives no positive number stops after the first part.
void XStationItem::FeaturePicked(QString wellID, int CallerID)
{
    if (QTreeWidget* tree = treeWidget()) {
        // The click handling is run only when the current entry changes, so picking several wells
        // of one collection in a row does not repeat it.
        if (tree->currentItem() != this) {
            tree->setCurrentItem(this);
            // Setting the current item does not emit the tree's click signal, so the handler is
            // called directly.
            if (auto* list = qobject_cast<XObjectList*>(tree))
                list->ClickedItem(this, 0);
        }
    }
    // Text that is not a number converts to 0, so an empty id, 0 and -3 all end here with the
    // former pick left as it was.
    if (wellID.toInt() < 1)
        return;
    // Strips outer spaces, so that " 12 " is stored and reported as "12".
    const QString id = wellID.simplified();
    XMapState* map = XMapState::Get();
    m_PickedWellID = id;
    // The pick must be recorded here and in the item before the rebuild below, which draws from
    // it.
    map->pickedFeatureID = id;
    if (m_pVStation)
        m_pVStation->ShowFeatureProperties(id);
    map->pickedOwner = m_pVStation;
    // The rebuild spreads the wells crowding the pick and draws its highlight.
    Rebuild(true);
    // The signals come last, when the map already shows the pick. The first carries the id as a
    // number with the caller, the second as text.
    emit WellPickedSignal(id.toInt(), CallerID);
    emit PointPickedSignal(map->pickedFeatureID);
}

// Works on the context well, so that member must be set beforehand, as BuildFeatureMenu and
// SelectFeature do.
void XStationItem::SelectWell()
{
    Select(this, [&](XWellSelection& selection) { selection.SelectWell(m_ContextWellID); });
}

void XStationItem::UnselectWell()
{
    Select(this, [&](XWellSelection& selection) { selection.UnselectWell(m_ContextWellID); });
}

void XStationItem::SelectFeature(QString featureID)
{
    if (!m_pStationData || featureID.isEmpty())
        return;
    const auto it = m_pStationData->wellDataMap.constFind(featureID);
    // An unknown or already selected well ends here, before the context well is replaced, so
    // repeated requests change nothing.
    if (it == m_pStationData->wellDataMap.constEnd() || it->IsSelected)
        return;
    m_ContextWellID = featureID;
    SelectWell();
}

void XStationItem::DeselectFeature(QString featureID)
{
    if (!m_pStationData || featureID.isEmpty())
        return;
    const auto it = m_pStationData->wellDataMap.constFind(featureID);
    // The mirror of the test in SelectFeature: only a known well that is selected now goes on.
    if (it == m_pStationData->wellDataMap.constEnd() || !it->IsSelected)
        return;
    m_ContextWellID = featureID;
    UnselectWell();
}

// Finds a centre, asks for the radius and selects around it, then draws the circle. It does
// nothing if no function for asking the radius has been set.
void XStationItem::SelectWellswithinRadius()
{
    if (!m_pStationData || !XWellSelection::radiusAsker)
        return;
    XMapState* map = XMapState::Get();
    double x = 0, y = 0;
    const auto well = m_pStationData->wellDataMap.constFind(m_ContextWellID);
    // The context well is the centre when the map's pick belongs to this collection and the well
    // still exists; its own coordinates are then used, not the spot that was clicked. Otherwise
    // the point of the map event serves.
    if (map->pickedOwner == m_pVStation && well != m_pStationData->wellDataMap.constEnd()) {
        x = well->MapX;
        y = well->MapY;
    } else {
        EventMapPoint(&x, &y);
    }
    double metres = 0;
    // A false answer ends the command before anything is selected or drawn.
    if (!XWellSelection::radiusAsker(&metres))
        return;
    // Set from the step's result, so the circle appears only if SelectWithinRadius reports
    // success.
    bool centred = false;
    Select(this, [&](XWellSelection& selection) { centred = selection.SelectWithinRadius(x, y, metres); });
    if (centred)
        ShowSearchCircle(x, y, metres, m_pVStation ? m_pVStation->Depth() : 0);
}

void XStationItem::SelectAll()
{
    Select(this, [&](XWellSelection& selection) { selection.SelectAll(); });
}

void XStationItem::DeselectAll()
{
    Select(this, [&](XWellSelection& selection) { selection.DeselectAll(); });
}

// Selects the wells of one group and then refreshes the counts in the setting pane. UnselectGroup
// differs only in the flag it passes.
void XStationItem::SelectGroup(int code)
{
    Select(this, [&](XWellSelection& selection) { selection.SetGroupSelected(code, true); });
    UpdateCounts();
}

void XStationItem::UnselectGroup(int code)
{
    Select(this, [&](XWellSelection& selection) { selection.SetGroupSelected(code, false); });
    UpdateCounts();
}

void XStationItem::AddWellsToViewers(QStringList ids, bool refresh)
{
    Select(this, [&](XWellSelection& selection) { selection.AddWellsToViewers(ids, refresh); });
}

// Shared by the three zoom commands below. The code matters for a group only; the other two pass
// 0.
void XStationItem::ZoomToWells(int kind, int code)
{
    if (!m_pStationData)
        return;
    const auto zoom = XWellSelection::ZoomKind(kind);
    // ZoomToSites calls the function with the scales it needs and gets the centre and scale back
    // through the pointers. Only the zoom to selected wells supplies a message, since an empty
    // selection is an ordinary state the user should hear about.
    ZoomToSites(
        [&](double scaleX, double scaleY, double* x, double* y, double* scale) {
            return XWellSelection::ZoomBox(*m_pStationData, zoom, code, scaleX, scaleY, x, y, scale);
        },
        zoom == XWellSelection::SelectedWells ? QStringLiteral("No wells have been selected!") : QString());
}

void XStationItem::ZoomToAllWells() { ZoomToWells(XWellSelection::AllWells, 0); }
void XStationItem::ZoomToSelectedWells() { ZoomToWells(XWellSelection::SelectedWells, 0); }
void XStationItem::ZoomToGroup(int code) { ZoomToWells(XWellSelection::GroupWells, code); }


// The area is handed on by reference and used before the call returns, so the caller need not keep
// it any longer.
void XStationItem::SelectInArea(const XSiteSelection::Area& area)
{
    Select(this, [&](XWellSelection& selection) { selection.SelectInArea(area); });
}

void XStationItem::DeselectInArea(const XSiteSelection::Area& area)
{
    Select(this, [&](XWellSelection& selection) { selection.DeselectInArea(area); });
}
