#include "layers/common/xsitecollectionitem.h"

#include "layers/common/xsitepropertytable.h"
#include "layers/common/xsitesettingtable.h"

#include "data/xmessagesink.h"
#include "data/zobjectdata.h"
#include "layers/common/xsiteset.h"
#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xmapstylesteps.h"
#include "service/retrievercontext.h"
#include "service/xserviceaction.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QDebug>
#include <QDialog>
#include <QSignalBlocker>
#include <QTreeWidget>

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

#include <memory>

XSiteCollectionItem::XSiteCollectionItem(XItem* parent, const QString& text, int viewerCount)
    : XObjectItem(parent, text), m_windows(viewerCount)
{
}

XSiteCollectionItem::~XSiteCollectionItem() = default;

XFolder* XSiteCollectionItem::HoldingFolder() const
{
    return dynamic_cast<XFolder*>(QTreeWidgetItem::parent());
}

void XSiteCollectionItem::WriteLog(const QString& command) const
{
    XTreeState::Current().WriteRunTimeLog(LogPrefix() + command);
}

void XSiteCollectionItem::BeginTeardown()
{
    m_destroying = true;
    if (auto* pane = qobject_cast<XSiteSettingTable*>(SettingPane()))
        pane->ItemGone();
    if (auto* pane = qobject_cast<XSitePropertyTable*>(PropertyPane()))
        pane->ItemGone();
    delete AttributeTable();
    SetAttributeTable(nullptr);
}

void XSiteCollectionItem::ShowFeatureMenu(QString featureId)
{
    RunMenu(BuildFeatureMenu(featureId));
}

void XSiteCollectionItem::ShowSelectionMenu()
{
    RunMenu(BuildSelectionMenu());
}

void XSiteCollectionItem::SelectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    SelectInArea(XSiteSelection::InRect(xMin, xMax, yMin, yMax));
}

void XSiteCollectionItem::DeselectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    DeselectInArea(XSiteSelection::InRect(xMin, xMax, yMin, yMax));
}

void XSiteCollectionItem::SelectInPolygon(ZPolygon2D polygon)
{
    SelectInArea(XSiteSelection::InPolygon(polygon));
}

void XSiteCollectionItem::DeselectInPolygon(ZPolygon2D polygon)
{
    DeselectInArea(XSiteSelection::InPolygon(polygon));
}

bool XSiteCollectionItem::TakeData(ZObjectData* data)
{
    XTreeState::Current().SetDocumentModified();
    if (!data)
        return false;
    SetData(std::unique_ptr<ZObjectData>(data));
    return true;
}

bool XSiteCollectionItem::TakeRestoredData(ZObjectData* restored)
{
    if (!TakeData(restored))
        return false;
    restored->addedToMap = false;
    return true;
}

bool XSiteCollectionItem::ReadData(ZObjectData* data, QDataStream& in)
{
    TakeData(data);
    data->Read(in);
    return in.status() == QDataStream::Ok;
}

void XSiteCollectionItem::SetTextQuietly(const QString& text)
{
    const QSignalBlocker quiet(treeWidget());
    setText(0, text);
}

QString XSiteCollectionItem::CollectionName()
{
    ZObjectData* data = Data();
    return data ? data->name : QString();
}

void XSiteCollectionItem::BuildNewCollection(const std::function<bool()>& load)
{
    WaitCursor wait;
    if (!load())
        return;
    MakeSiteVisual();
    SetTextQuietly(CollectionName());
    if (BuildSiteVisual()) {
        m_valid = true;
        ZObjectData* data = Data();
        data->addedToMap = true;
        data->itemExpanded = true;
        data->switchedOn = true;
        FinishBuilt(false);
    }
    Rebuild(true);
    if (SettingPane())
        SettingPane()->UpdateTable();
}

void XSiteCollectionItem::BuildRestoredCollection(bool buildable)
{
    MakeSiteVisual();
    SetTextQuietly(CollectionName());
    if (buildable && BuildSiteVisual()) {
        m_valid = true;
        FinishBuilt(true);
    }
}

void XSiteCollectionItem::FinishBuilt(bool restored)
{
    ZObjectData* data = Data();
    if (!data)
        return;
    {
        // The box follows the data object without showing or hiding anything.
        const QSignalBlocker quiet(treeWidget());
        setCheckState(0, data->switchedOn ? Qt::Checked : Qt::Unchecked);
    }
    BuildLegendChildren();
    XTreeState& state = XTreeState::Current();
    XPropertyTableWidget* setting = CreateSettingPane(state.settingDock);
    SetPanes(setting, CreatePropertyPane(state.propertyDock));
    QTreeWidgetItem::setExpanded(data->itemExpanded);
    if (!restored)
        return;
    if (SettingPane())
        SettingPane()->UpdateTable();
    if (data->legend.visible)
        CreateOnMapLegend();
}

// --- Menus -----------------------------------------------------------------------

QAction* XSiteCollectionItem::AddMenuEntry(QMenu* menu, const char* text, const char* icon, QObject* receiver,
                                           const char* slot, bool enabled)
{
    QAction* action = icon ? menu->addAction(QIcon(QString::fromLatin1(icon)), QString::fromLatin1(text))
                           : menu->addAction(QString::fromLatin1(text));
    QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    action->setEnabled(enabled);
    return action;
}

QMenu* XSiteCollectionItem::BuildGroupMenu(XSiteCollectionItem* owner, int code, bool shown, bool selectEntries)
{
    auto* menu = new QMenu;
    const auto entry = [menu, owner, code](const char* icon, const char* text, void (XSiteCollectionItem::*command)(int)) {
        QObject::connect(menu->addAction(QIcon(QString::fromLatin1(icon)), QString::fromLatin1(text)),
                         &QAction::triggered, owner, [owner, code, command] { (owner->*command)(code); });
    };
    if (shown) {
        if (selectEntries) {
            entry(":/images/select.png", "Select Group", &XSiteCollectionItem::SelectSiteGroup);
            entry(":/images/unselect.png", "Deselect Group", &XSiteCollectionItem::DeselectSiteGroup);
            menu->addSeparator();
        }
        entry(":/images/zoomto.png", "Zoom to Group", &XSiteCollectionItem::ZoomToSiteGroup);
        menu->addSeparator();
    }
    entry(":/images/delete.png", "Remove Group", &XSiteCollectionItem::RemoveSiteGroup);
    return menu;
}

void XSiteCollectionItem::RunMenu(QMenu* menu)
{
    if (!menu)
        return;
    std::unique_ptr<QMenu> owned(menu);
    owned->exec(QCursor::pos());
}

void XSiteCollectionItem::AddTreeEntryTail(QMenu* menu)
{
    XObjectList* tree = XTreeState::Current().tree;
    QAction* remove = menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), QStringLiteral("Remove Item"));
    if (tree)
        connect(remove, SIGNAL(triggered()), tree, SLOT(removeObject()));
    menu->addSeparator();
    if (PreviousSibling())
        AddMenuEntry(menu, "Move Up", ":/images/northarrow.png", this, SLOT(moveUp()));
    if (NextSibling())
        AddMenuEntry(menu, "Move Down", ":/images/southarrow.png", this, SLOT(moveDown()));
}

// --- Visibility ---------------------------------------------------------------

void XSiteCollectionItem::SetVisible(bool checked)
{
    if (ZObjectData* data = Data())
        data->switchedOn = checked;
    if (checked && AllAncestorsChecked())
        Show(true);
    else
        Hide(true);
    Rebuild(true);
}

void XSiteCollectionItem::Show(bool render)
{
    ZObjectData* data = Data();
    if (!Visual() || !data || data->addedToMap)
        return;
    for (int kind = 0; kind < m_windows.Count(); ++kind)
        if (QWidget* window = m_windows.Get(kind); window && WindowFollowsVisibility(kind))
            window->show();
    Rebuild(render);
    XObjectItem::Show(render);
}

void XSiteCollectionItem::Hide(bool render)
{
    ZObjectData* data = Data();
    if (!data || !data->addedToMap)
        return;
    XTreeState::Current().ClearPickedFeatureOf(Visual(), false);
    RemoveVisual(false);
    for (int kind = 0; kind < m_windows.Count(); ++kind)
        if (QWidget* window = m_windows.Get(kind); window && WindowFollowsVisibility(kind))
            window->hide();
    XObjectItem::Hide(render);
    data->addedToMap = false;
}

void XSiteCollectionItem::RemoveVisual(bool)
{
    ZObjectData* data = Data();
    if (!data || !data->addedToMap)
        return;
    if (vtkRenderer* renderer = XMapState::Get()->renderer) {
        if (Visual())
            Visual()->RemoveFromRenderer(renderer, false);
        if (VObject* companion = CompanionVisual())
            companion->RemoveFromRenderer(renderer, false);
    }
    XTreeState::Current().ClearPickedFeatureOf(Visual(), false);
    data->addedToMap = false;
}

void XSiteCollectionItem::Rebuild(bool)
{
    VObject* visual = Visual();
    ZObjectData* data = Data();
    if (!visual || !data)
        return;
    XMapState* map = XMapState::Get();
    VObject* companion = CompanionVisual();
    XTreeState::Current().SetDocumentModified();
    if (map->renderer) {
        visual->RemoveFromRenderer(map->renderer, false);
        if (companion)
            companion->RemoveFromRenderer(map->renderer, false);
    }
    data->addedToMap = false;
    if (AllAncestorsChecked()) {
        if (visual->Rebuild()) {
            if (map->renderer)
                visual->AddToRenderer(map->renderer, false);
            data->addedToMap = true;
        }
        if (companion && companion->Rebuild() && map->renderer)
            companion->AddToRenderer(map->renderer, false);
    }
    if (map->renderEachChange) {
        if (map->renderer)
            map->renderer->ResetCameraClippingRange();
        if (map->renderWindow)
            map->renderWindow->Render();
    }
}

// --- Legend children ------------------------------------------------------------

void XSiteCollectionItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    if (child)
        child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void XSiteCollectionItem::showAllItems()
{
    for (int i = 0; i < childCount(); ++i) {
        QTreeWidgetItem* c = child(i);
        if (c->checkState(0) != Qt::Checked)
            SetLegendChildChecked(c, true);
    }
    Rebuild(true);
    UpdateOnMapLegend();
}

void XSiteCollectionItem::hideAllItems()
{
    for (int i = 0; i < childCount(); ++i) {
        QTreeWidgetItem* c = child(i);
        if (c->checkState(0) == Qt::Checked)
            SetLegendChildChecked(c, false);
    }
    Rebuild(true);
    UpdateOnMapLegend();
}

// --- Becoming current and picks ---------------------------------------------------

void XSiteCollectionItem::MakeCurrent()
{
    XTreeState& state = XTreeState::Current();
    XMapState* map = XMapState::Get();
    if (!IsChecked()) {
        state.ClearPickedFeature();
        return;
    }
    if (map->pickedOwner != Visual()) {
        if (state.settingDock && state.settingDock->ShownWidget() != SettingPane())
            state.settingDock->SetTableWidget(SettingPane());
        if (state.propertyDock && state.propertyDock->ShownWidget() != PropertyPane())
            state.propertyDock->SetTableWidget(PropertyPane());
        const QString picked = PickedSite();
        if (Visual())
            Visual()->ShowFeatureProperties(picked);
        map->pickedFeatureID = picked;
        map->pickedOwner = Visual();
        RemovePickHighlight(map->renderEachChange);
    }
    if (QTreeWidget* tree = treeWidget()) {
        QTreeWidgetItem* current = tree->currentItem();
        if (current != this && (!current || current->parent() != this))
            tree->setCurrentItem(this);
    }
}

void XSiteCollectionItem::HandOverPick()
{
    const QString picked = XMapState::Get()->pickedFeatureID;
    if (picked.isEmpty())
        return;
    EmitSitePicked(picked);
    emit PointPickedSignal(picked);
}

// --- Windows ----------------------------------------------------------------------

QWidget* XSiteCollectionItem::MakeSiteWindow(int kind, const std::function<QWidget*(QWidget*, Qt::WindowFlags)>& make,
                                             const QString& titlePrefix)
{
    // A viewer fetches its sites while it is built: one action against the
    // service, however many sites it lists, told once when it did not answer.
    const XServiceAction action(XSiteItemHost::Progress());
    QWidget* window = make ? make(XTreeState::Current().MainWindow(), XSiteWindows::ViewerFlags()) : nullptr;
    if (!window)
        return nullptr;
    SetSiteWindow(kind, window);
    window->setWindowModality(Qt::NonModal);
    window->setWindowTitle(titlePrefix + CollectionName() + QStringLiteral("]"));
    action.TellUser(window->windowTitle());
    return window;
}

QWidget* XSiteCollectionItem::OpenSiteWindow(int kind, const std::function<QWidget*(QWidget*, Qt::WindowFlags)>& make,
                                             const QString& titlePrefix, const char* closedSlot)
{
    QWidget* window = SiteWindow(kind);
    if (!window) {
        window = MakeSiteWindow(kind, make, titlePrefix);
        if (!window)
            return nullptr;
        connect(window, SIGNAL(dialogClosed()), this, closedSlot);
    }
    window->showNormal();
    XSiteWindows::Call(window, "setPlotSize");
    return window;
}

void XSiteCollectionItem::RunReport(QDialog* dialog, const QString& command)
{
    if (!dialog)
        return;
    std::unique_ptr<QDialog> owned(dialog);
    XSiteWindows::Call(dialog, "initialize");
    dialog->exec();
    WriteLog(command);
}

bool XSiteCollectionItem::RunEntityViewer(
    const std::function<QDialog*(QWidget*, int, int, int, Qt::WindowFlags)>& factory, int width,
    const QString& siteId, int kind, Qt::WindowFlags flags)
{
    if (siteId.isEmpty() || !factory)
        return false;
    std::unique_ptr<QDialog> dialog(factory(XTreeState::Current().MainWindow(), width, siteId.toInt(), kind, flags));
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}

void XSiteCollectionItem::OpenAttributeTable(const XSiteWindows::AttributeTableFactory& make, bool joinPicks,
                                             const QString& titlePrefix, const QString& siteId)
{
    XDialog* table = AttributeTable();
    if (!table) {
        if (!Data() || !make)
            return;
        table = make(XTreeState::Current().MainWindow(), Data(), Qt::Dialog | XSiteWindows::ViewerFlags());
        if (!table)
            return;
        if (joinPicks) {
            connect(table, SIGNAL(FeaturePickedSignal(QString, int)), this, SLOT(FeaturePicked(QString, int)));
            connect(this, SIGNAL(PointPickedSignal(QString)), table, SLOT(SelectFeatureRow(QString)));
        }
        table->setWindowModality(Qt::NonModal);
        table->setWindowTitle(titlePrefix + CollectionName() + QStringLiteral("]"));
        XSiteWindows::Call(table, "Populate");
        SetAttributeTable(table);
    }
    connect(table, SIGNAL(dialogClosed()), this, SLOT(AttributeTableDialogClosed()));
    table->showNormal();
    XSiteWindows::Call(table, "SelectFeatureRow", siteId);
}

void XSiteCollectionItem::ReleaseAttributeTable(bool hide)
{
    XDialog* table = AttributeTable();
    if (!table)
        return;
    SetAttributeTable(nullptr);
    if (hide)
        table->hide();
    // The table may still be inside its own dialogClosed() emission.
    table->deleteLater();
}

void XSiteCollectionItem::CloseAttributeTable()
{
    ReleaseAttributeTable(true);
}

void XSiteCollectionItem::AttributeTableDialogClosed()
{
    ReleaseAttributeTable(false);
}

// --- Removing and changing sites --------------------------------------------------


bool XSiteCollectionItem::Ask(const QString& question)
{
    return XTreeState::Current().AskYesNo(question);
}

void XSiteCollectionItem::ForgetPickOf(const QStringList& ids)
{
    if (ids.contains(XMapState::Get()->pickedFeatureID)) {
        if (Visual())
            Visual()->ShowFeatureProperties(QString());
        XTreeState::Current().ClearPickedFeatureOf(Visual(), true);
    }
    if (ids.contains(PickedSite()))
        ForgetPickedSite();
}

void XSiteCollectionItem::RedrawSites(bool resetClipping)
{
    VObject* visual = Visual();
    ZObjectData* data = Data();
    if (!visual || !data)
        return;
    XMapState* map = XMapState::Get();
    if (map->renderer)
        visual->RemoveFromRenderer(map->renderer, false);
    visual->Rebuild();
    BuildLegendChildren();
    if (map->renderer && data->addedToMap) {
        visual->AddToRenderer(map->renderer, !resetClipping);
        if (resetClipping) {
            map->renderer->ResetCameraClippingRange();
            if (map->renderWindow)
                map->renderWindow->Render();
        }
    }
}

void XSiteCollectionItem::RemoveSiteSet(const QString& question, const std::function<QStringList()>& collect)
{
    if (!Data() || !Ask(question))
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    RemoveSites(collect(), true, true);
    RedrawSites(true);
    UpdateCounts();
    UpdateOnMapLegend();
    SitesChanged();
}

void XSiteCollectionItem::ModifySites(QDialog* dialog, const std::function<QStringList(QDialog*)>& displayed,
                                      const std::function<QStringList()>& current,
                                      const std::function<void(const QStringList&)>& add)
{
    std::unique_ptr<QDialog> owned(dialog);
    if (!dialog)
        return;
    dialog->setWindowModality(Qt::NonModal);
    if (dialog->exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    QStringList removed, added;
    XSiteIdSet::CompareLists(current(), displayed(dialog), &removed, &added);
    RemoveSites(removed, true, true);
    add(added);
    BuildLegendChildren();
    Rebuild(true);
    UpdateOnMapLegend();
    UpdateCounts();
    if (Visual())
        Visual()->ShowFeatureProperties(XMapState::Get()->pickedFeatureID);
}

// --- Map steps of the selection ---------------------------------------------------

bool XSiteCollectionItem::EventMapPoint(double* x, double* y)
{
    XMapState* map = XMapState::Get();
    if (!map->interactor || !map->renderer)
        return false;
    const int* position = map->interactor->GetEventPosition();
    map->renderer->SetDisplayPoint(position[0], position[1], 0);
    map->renderer->DisplayToWorld();
    const double* world = map->renderer->GetWorldPoint();
    if (world[3] == 0)
        return false;
    *x = world[0] / world[3];
    *y = world[1] / world[3];
    return true;
}

void XSiteCollectionItem::ShowSearchCircle(double x, double y, double metres, double z)
{
    QList<QPointF> circle;
    XTreeState& state = XTreeState::Current();
    if (!XSiteSelection::RadiusCircle(x, y, metres, &circle)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("The search radius is out of range."),
                           state.AppTitle());
        Rebuild(true);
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
    Rebuild(true);
    VObject::FadeOut(props, 3, 30);
    if (map->renderer)
        map->renderer->RemoveActor(actor);
    state.SetBusy(busy);
    map->RestoreCursor(cursor);
}

void XSiteCollectionItem::ZoomToSites(
    const std::function<bool(double, double, double*, double*, double*)>& box, const QString& noneWarning)
{
    if (!Data())
        return;
    XTreeState::Current().SetDocumentModified();
    XMapState* map = XMapState::Get();
    double x = 0, y = 0, scale = 0;
    if (!box(map->viewScaleX, map->viewScaleY, &x, &y, &scale)) {
        if (!noneWarning.isEmpty())
            XMessageSink::Show(XMessageSink::Warning, noneWarning, XTreeState::Current().AppTitle());
        return;
    }
    if (map->canvas)
        map->canvas->FlyTo(x, y, scale, 50, 1000);
    // The layers are rebuilt for the new view, as after a camera move by the
    // user: the sites drawn before (or left out from afar) were for the old.
    XMapStyleSteps::RefreshLayers();
}

// --- The program's side of the selection steps ----------------------------------

namespace XSiteItemHost {

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

bool SetWaitCursor()
{
    return XMapState::Get()->SetWaitCursor();
}

void RestoreCursor(bool shown)
{
    XMapState::Get()->RestoreCursor(shown);
}

void MarkDocumentChanged()
{
    XTreeState::Current().SetDocumentModified();
}

QString PickedFeatureId()
{
    return XMapState::Get()->pickedFeatureID;
}

void SetPickedFeatureId(const QString& id)
{
    XMapState::Get()->pickedFeatureID = id;
}

void ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SetBusy(bool busy)
{
    XTreeState::Current().SetBusy(busy);
}

RetrieverProgress* Progress()
{
    return RetrieverContext::Current().progress;
}

void DebugLine(const QString& text)
{
    qDebug().noquote() << text;
}

} // namespace XSiteItemHost
