// Picking and selecting wells of a collection, and the collection's setting
// pane.
#include "layers/wells/xstationitem.h"

#include "data/xmessagesink.h"
#include "data/zpolygon2d.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationsettingtable.h"
#include "layers/wells/xwellselection.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "map/xmapstylesteps.h"
#include "service/retrievercontext.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Kind = XWellViewer::Kind;

// An open window of the collection as the selection steps see it: each call
// goes to the window's slot of that name, when it has one.
class WindowWellViewer : public XWellViewer
{
public:
    WindowWellViewer(QWidget* window, Kind kind) : m_window(window), m_kind(kind) {}
    Kind WellViewerKind() const override { return m_kind; }

    void AddWell(const QString& id) override { XStationWindows::Call(m_window, "AddWell", id); }
    void AddWells(const QStringList& ids) override { XStationWindows::Call(m_window, "AddWells", ids); }
    void RemoveWell(const QString& id, bool drop) override
    {
        // The windows that know no flag take the id alone.
        if (!XStationWindows::Call(m_window, "RemoveWell", id, drop))
            XStationWindows::Call(m_window, "RemoveWell", id);
    }
    void RemoveWells(const QStringList& ids, bool drop) override
    {
        if (!XStationWindows::Call(m_window, "RemoveWells", ids, drop))
            XStationWindows::Call(m_window, "RemoveWells", ids);
    }
    void RemoveWellList(const QStringList& ids, bool drop) override
    {
        XStationWindows::Call(m_window, "RemoveWellList", ids, drop);
    }
    bool InsertControlTableRow(const WellData& well) override
    {
        bool added = false;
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
    void RefreshPlot() override { XStationWindows::Call(m_window, "RefreshPlot"); }
    void RepaintWindow() override
    {
        if (m_window)
            m_window->repaint();
    }
    void ReplotAllCharts() override { XStationWindows::Call(m_window, "ReplotAllCharts"); }
    void SelectWellRow(const QString& id) override { XStationWindows::Call(m_window, "SelectWellRow", id); }
    void RepaintLabel() override { XStationWindows::Call(m_window, "RepaintLabel"); }
    void RepaintDiagram() override { XStationWindows::Call(m_window, "RepaintDiagram"); }
    void ShowDiagram(bool show) override { XStationWindows::Call(m_window, show ? "ShowDiagram" : "HideDiagram"); }

private:
    QPointer<QWidget> m_window;
    Kind m_kind;
};

// The collection's side of the selection steps.
class ItemSelectionHost : public XWellSelectionHost
{
public:
    explicit ItemSelectionHost(XStationItem* item) : m_item(item) {}

    QList<XWellViewer*> OpenWellViewers() override
    {
        using namespace XStationWindows;
        const struct {
            Viewer window;
            Kind kind;
        } kinds[] = {{ChartWindow, Kind::ChartWindow},
                     {WaterLevelViewer, Kind::LevelViewer},
                     {EfficiencyViewer, Kind::EfficiencyViewer},
                     {ProductionViewer, Kind::ProductionViewer},
                     {QualityViewer, Kind::QualityViewer},
                     {MultipleWellPiper, Kind::MultiWellPiper}};
        m_viewers.clear();
        QList<XWellViewer*> open;
        for (const auto& k : kinds) {
            if (QWidget* window = m_item->ViewerWindow(k.window)) {
                m_viewers.emplace_back(new WindowWellViewer(window, k.kind));
                open << m_viewers.back().get();
            }
        }
        return open;
    }
    void WarnUser(const QString& text) override
    {
        XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
    }
    bool SetWaitCursor() override { return XMapState::Get()->SetWaitCursor(); }
    void RestoreCursor(bool shown) override { XMapState::Get()->RestoreCursor(shown); }
    void MarkDocumentChanged() override { XTreeState::Current().SetDocumentModified(); }
    void RebuildVisual() override { m_item->Rebuild(true); }
    void UpdateCounts() override
    {
        if (auto* pane = qobject_cast<XStationSettingTable*>(m_item->SettingPane()))
            pane->UpdateCounts();
    }
    QString PickedFeatureId() const override { return XMapState::Get()->pickedFeatureID; }
    void SetPickedFeatureId(const QString& id) override { XMapState::Get()->pickedFeatureID = id; }
    void PickWell(const QString& id, int callerId) override { m_item->FeaturePicked(id, callerId); }
    void RemovePickHighlight() override { VStation::RemovePickHighlight(true); }
    void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    void SetBusy(bool busy) override { XTreeState::Current().SetBusy(busy); }
    RetrieverProgress* Progress() override { return RetrieverContext::Current().progress; }
    void DebugLine(const QString& text) override { qDebug().noquote() << text; }

private:
    XStationItem* m_item;
    std::vector<std::unique_ptr<WindowWellViewer>> m_viewers;
};

// Runs one selection step of a collection with the item as its host.
void Select(XStationItem* item, const std::function<void(XWellSelection&)>& step)
{
    if (!item->StationData())
        return;
    ItemSelectionHost host(item);
    XWellSelection selection(*item->StationData(), host);
    step(selection);
}

// The circle searched, faded in and out over the map while the collection
// redraws its selection.
void ShowSearchCircle(XStationItem* item, double x, double y, double metres, double z)
{
    QList<QPointF> circle;
    XTreeState& state = XTreeState::Current();
    if (!XWellSelection::RadiusCircle(x, y, metres, &circle)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("The search radius is out of range."),
                           state.AppTitle());
        item->Rebuild(true);
        return;
    }
    XMapState* map = XMapState::Get();
    const bool cursor = map->SetWaitCursor();
    const bool busy = state.IsBusy();
    state.SetBusy(true);
    vtkNew<vtkPoints> points;
    vtkNew<vtkPolyLine> line;
    line->GetPointIds()->SetNumberOfIds(circle.size());
    for (int i = 0; i < circle.size(); ++i) {
        points->InsertNextPoint(circle.at(i).x(), circle.at(i).y(), z);
        line->GetPointIds()->SetId(i, i);
    }
    vtkNew<vtkCellArray> cells;
    cells->InsertNextCell(line);
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    polyData->SetLines(cells);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(polyData);
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 1, 1);
    actor->GetProperty()->SetLineWidth(3);
    actor->GetProperty()->SetOpacity(0);
    actor->PickableOff();
    vtkNew<vtkPropCollection> props;
    props->AddItem(actor);
    if (map->renderer)
        map->renderer->AddActor(actor);
    VObject::FadeIn(props, 1, 10);
    item->Rebuild(true);
    VObject::FadeOut(props, 3, 30);
    if (map->renderer)
        map->renderer->RemoveActor(actor);
    state.SetBusy(busy);
    map->RestoreCursor(cursor);
}

} // namespace

XPropertyTableWidget* XStationItem::CreateSettingPane(QWidget* parent)
{
    return new XStationSettingTable(this, parent);
}

void XStationItem::FeaturePicked(QString wellID, int CallerID)
{
    if (QTreeWidget* tree = treeWidget()) {
        if (tree->currentItem() != this) {
            tree->setCurrentItem(this);
            if (auto* list = qobject_cast<XObjectList*>(tree))
                list->ClickedItem(this, 0);
        }
    }
    if (wellID.toInt() < 1)
        return;
    const QString id = wellID.simplified();
    XMapState* map = XMapState::Get();
    m_PickedWellID = id;
    map->pickedFeatureID = id;
    if (m_pVStation)
        m_pVStation->ShowFeatureProperties(id);
    map->pickedOwner = m_pVStation;
    // The rebuild spreads the wells crowding the pick and draws its highlight.
    Rebuild(true);
    emit WellPickedSignal(id.toInt(), CallerID);
    emit PointPickedSignal(map->pickedFeatureID);
}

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
    if (it == m_pStationData->wellDataMap.constEnd() || !it->IsSelected)
        return;
    m_ContextWellID = featureID;
    UnselectWell();
}

void XStationItem::SelectWellswithinRadius()
{
    if (!m_pStationData || !XWellSelection::radiusAsker)
        return;
    XMapState* map = XMapState::Get();
    double x = 0, y = 0;
    const auto well = m_pStationData->wellDataMap.constFind(m_ContextWellID);
    if (map->pickedOwner == m_pVStation && well != m_pStationData->wellDataMap.constEnd()) {
        x = well->MapX;
        y = well->MapY;
    } else if (map->interactor && map->renderer) {
        const int* position = map->interactor->GetEventPosition();
        map->renderer->SetDisplayPoint(position[0], position[1], 0);
        map->renderer->DisplayToWorld();
        const double* world = map->renderer->GetWorldPoint();
        if (world[3] != 0) {
            x = world[0] / world[3];
            y = world[1] / world[3];
        }
    }
    double metres = 0;
    if (!XWellSelection::radiusAsker(&metres))
        return;
    bool centred = false;
    Select(this, [&](XWellSelection& selection) { centred = selection.SelectWithinRadius(x, y, metres); });
    if (centred)
        ShowSearchCircle(this, x, y, metres, m_pVStation ? m_pVStation->Depth() : 0);
}

void XStationItem::SelectAll()
{
    Select(this, [&](XWellSelection& selection) { selection.SelectAll(); });
}

void XStationItem::DeselectAll()
{
    Select(this, [&](XWellSelection& selection) { selection.DeselectAll(); });
}

void XStationItem::SelectGroup(int code)
{
    Select(this, [&](XWellSelection& selection) { selection.SetGroupSelected(code, true); });
    ItemSelectionHost(this).UpdateCounts();
}

void XStationItem::UnselectGroup(int code)
{
    Select(this, [&](XWellSelection& selection) { selection.SetGroupSelected(code, false); });
    ItemSelectionHost(this).UpdateCounts();
}

void XStationItem::AddWellsToViewers(QStringList ids, bool refresh)
{
    Select(this, [&](XWellSelection& selection) { selection.AddWellsToViewers(ids, refresh); });
}

namespace {

void Zoom(ZStationData* data, XWellSelection::ZoomKind kind, int code)
{
    if (!data)
        return;
    XTreeState::Current().SetDocumentModified();
    XMapState* map = XMapState::Get();
    double x = 0, y = 0, scale = 0;
    if (!XWellSelection::ZoomBox(*data, kind, code, map->viewScaleX, map->viewScaleY, &x, &y, &scale)) {
        if (kind == XWellSelection::SelectedWells)
            XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No wells have been selected!"),
                               XTreeState::Current().AppTitle());
        return;
    }
    if (map->canvas)
        map->canvas->FlyTo(x, y, scale, 50, 1000);
    // The layers are rebuilt for the new view, as after a camera move by the
    // user: the wells drawn before (or left out from afar) were for the old.
    XMapStyleSteps::RefreshLayers();
}

} // namespace

void XStationItem::ZoomToAllWells() { Zoom(m_pStationData, XWellSelection::AllWells, 0); }
void XStationItem::ZoomToSelectedWells() { Zoom(m_pStationData, XWellSelection::SelectedWells, 0); }
void XStationItem::ZoomToGroup(int code) { Zoom(m_pStationData, XWellSelection::GroupWells, code); }

void XStationItem::SelectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    Select(this, [&](XWellSelection& selection) { selection.SelectInRect(xMin, xMax, yMin, yMax); });
}

void XStationItem::DeselectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    Select(this, [&](XWellSelection& selection) { selection.DeselectInRect(xMin, xMax, yMin, yMax); });
}

void XStationItem::SelectInPolygon(ZPolygon2D polygon)
{
    Select(this, [&](XWellSelection& selection) { selection.SelectInPolygon(polygon); });
}

void XStationItem::DeselectInPolygon(ZPolygon2D polygon)
{
    Select(this, [&](XWellSelection& selection) { selection.DeselectInPolygon(polygon); });
}
