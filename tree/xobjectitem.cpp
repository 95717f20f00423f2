/*
 * Ties one layer's data object, map visual, panes, windows and on-map legend to its tree entry and
 * deletes them with it. Rebuild takes the visual off the map, creates it anew and puts it back
 * only when the entry and all above it are checked. The legend is painted from the checked
 * children into the data object's legend record, then shown by a VTK widget on the overlay
 * renderer. A pick arrives in PickProp, which makes the entry current and passes new features to
 * FeaturePicked. Much of this goes through the shared XMapState and XTreeState, whose docks,
 * renderers and tree may be null.
 */
#include "tree/xobjectitem.h"

#include "data/zobjectdata.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/xvtklogorepresentation.h"
#include "map/xvtklogowidget.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {
// The clipping range is reset before drawing, or props outside the old range would be cut off. A
// null renderer skips that step but the window is still drawn.
void Render(vtkRenderer* renderer)
{
    XMapState* map = XMapState::Get();
    if (renderer)
        renderer->ResetCameraClippingRange();
    if (map->renderWindow)
        map->renderWindow->Render();
}
} // namespace

XObjectItem::XObjectItem(XItem* parent, const QString& name) : XItem(parent, name)
{
    // The timer is a QObject child of the item, so it needs no delete in the destructor.
    m_updateTimer = new QTimer(this);
    connect(m_updateTimer, &QTimer::timeout, this, &XObjectItem::Update);
}

XObjectItem::~XObjectItem()
{
    m_updateTimer->stop();
    // The legend shows a record of the data object: it goes first.
    DeleteOnMapLegend(false);
    XTreeState& state = XTreeState::Current();
    if (m_visual) {
        // The renderer and the picked feature must let go of the visual before it is deleted.
        if (vtkRenderer* renderer = XMapState::Get()->renderer)
            m_visual->RemoveFromRenderer(renderer, false);
        state.ClearPickedFeatureOf(m_visual, false);
        delete m_visual;
        m_visual = nullptr;
    }
    // A window already destroyed elsewhere reads as null here, and deleting null does nothing.
    for (const QPointer<QWidget>& window : m_windows)
        delete window.data();
    delete m_attributeTable.data();
    // A dock that shows a pane of this item goes back to its empty table.
    if (state.settingDock && m_settingPane && state.settingDock->ShownWidget() == m_settingPane)
        state.settingDock->SetTableWidget(nullptr);
    if (state.propertyDock && m_propertyPane && state.propertyDock->ShownWidget() == m_propertyPane)
        state.propertyDock->SetTableWidget(nullptr);
    // The panes go only after both docks have dropped them.
    delete m_settingPane.data();
    delete m_propertyPane.data();
    delete m_data;
    m_data = nullptr;
}

// Takes ownership and deletes the former data object, so pointers from Data() do not outlive this
// call. Null leaves the item without data.
void XObjectItem::SetData(std::unique_ptr<ZObjectData> data)
{
    delete m_data;
    m_data = data.release();
}

void XObjectItem::SetVisual(std::unique_ptr<VObject> visual)
{
    delete m_visual;
    m_visual = visual.release();
    // The visual gets its owner here, so it can lead back to this tree entry.
    if (m_visual)
        m_visual->SetOwnerItem(this);
}

void XObjectItem::SetPanes(XPropertyTableWidget* settingPane, XPropertyTableWidget* propertyPane)
{
    m_settingPane = settingPane;
    m_propertyPane = propertyPane;
}

void XObjectItem::AdoptWindow(QWidget* window)
{
    // The item deletes adopted windows in its destructor; null and a window already held are
    // ignored.
    if (window && !m_windows.contains(window))
        m_windows.append(window);
}

void XObjectItem::SetAttributeTable(XDialog* table)
{
    m_attributeTable = table;
}

XObjectItem* XObjectItem::AsObjectItem()
{
    return this;
}

void XObjectItem::SetVisible(bool visible)
{
    // Written before the base call, which returns early when the value is already held, so the
    // stored switch still follows the request.
    if (m_data)
        m_data->switchedOn = visible;
    XItem::SetVisible(visible);
}

void XObjectItem::SwitchLayer(bool on)
{
    if (ZObjectData* data = Data())
        data->switchedOn = on;
    // AllAncestorsChecked includes this entry, so switching on an unchecked layer, or one under an
    // unchecked folder, stores the switch but hides the layer.
    if (on && AllAncestorsChecked())
        Show(true);
    else
        Hide(true);
}

void XObjectItem::MakeCurrent()
{
    XTreeState& state = XTreeState::Current();
    // A pane that was not set goes in as null, which gives the dock its empty table.
    if (state.settingDock)
        state.settingDock->SetTableWidget(m_settingPane);
    if (state.propertyDock)
        state.propertyDock->SetTableWidget(m_propertyPane);
}

void XObjectItem::ApplyStoredStates()
{
    if (!m_data)
        return;
    // Restores the check mark only: SetVisible is not called, so nothing is shown and the document
    // is not marked modified.
    setCheckState(0, m_data->switchedOn ? Qt::Checked : Qt::Unchecked);
    QTreeWidgetItem::setExpanded(m_data->itemExpanded);
}

bool XObjectItem::LegendWidgetActive() const
{
    return m_logoWidget && m_logoWidget->IsInteracting();
}

void XObjectItem::SwitchLegendWidget(bool on)
{
    if (!m_logoWidget)
        return;
    XMapState* map = XMapState::Get();
    // Switching on without an interactor or overlay renderer does nothing. The renderer is set
    // before On() so that the widget does not have to find one itself.
    if (on && map->interactor && map->overlayRenderer) {
        m_logoWidget->SetCurrentRenderer(map->overlayRenderer);
        m_logoWidget->On();
    } else if (!on) {
        m_logoWidget->Off();
    }
}

void XObjectItem::Show(bool render)
{
    if (m_attributeTable)
        m_attributeTable->show();
    if (m_logoWidget) {
        // The legend comes back only if its record says visible, so hiding and showing a layer
        // does not bring up a legend the record keeps off.
        if (m_data && m_data->legend.visible)
            SwitchLegendWidget(true);
        if (render)
            RenderOverlay();
    }
}

void XObjectItem::Hide(bool render)
{
    if (m_attributeTable)
        m_attributeTable->hide();
    if (m_logoWidget) {
        SwitchLegendWidget(false);
        if (render)
            RenderOverlay();
    }
}

void XObjectItem::RenderOverlay()
{
    Render(XMapState::Get()->overlayRenderer);
}

int XObjectItem::DeleteChildren()
{
    // Deleting a tree item takes it out of its parent, so the count falls each time and the result
    // is 0. An item without children leaves the document unmodified.
    while (childCount() > 0) {
        XTreeState::Current().SetDocumentModified();
        delete child(0);
    }
    return childCount();
}

QString XObjectItem::ObjectId()
{
    return m_data ? m_data->guid : QString();
}

void XObjectItem::Rebuild(bool render)
{
    if (!m_visual || !m_data)
        return;
    XMapState* map = XMapState::Get();
    XTreeState::Current().SetDocumentModified();
    if (map->renderer)
        m_visual->RemoveFromRenderer(map->renderer, false);
    // Cleared before the ancestor test, so a layer that is not checked all the way up stays off
    // the map and is recorded so.
    m_data->addedToMap = false;
    if (!AllAncestorsChecked())
        return;
    if (m_visual->Create(false, render)) {
        UpdateOnMapLegend();
        if (map->renderer)
            m_visual->AddToRenderer(map->renderer, map->renderEachChange);
        m_data->addedToMap = true;
    } else if (map->renderEachChange) {
        // Nothing new was made, but the old visual is gone from the renderer, so the window is
        // drawn to show that.
        Render(map->renderer);
    }
    RefreshSettingPane();
}

void XObjectItem::Update()
{
    Rebuild(true);
}

void XObjectItem::RemoveVisual(bool) {}

void XObjectItem::UpdateLegendEntries() {}

ZObjectData* XObjectItem::Data()
{
    return m_data;
}

void XObjectItem::ShowFeatureMenu(QString featureId)
{
    XItem::ShowFeatureMenu(featureId);
}

void XObjectItem::SelectFeature(QString featureID)
{
    XItem::SelectFeature(featureID);
}

void XObjectItem::DeselectFeature(QString featureID)
{
    XItem::DeselectFeature(featureID);
}

void XObjectItem::RemoveFeature(QString featureID)
{
    XItem::RemoveFeature(featureID);
}

void XObjectItem::MakeLegendCurrent()
{
    // MakeCurrent fills the docks without moving the tree's current item. It is skipped when this
    // entry is current already, and runs when there is no tree.
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree || tree->currentItem() != this)
        MakeCurrent();
}

bool XObjectItem::SnapLegendEdgeToOthers(int edge, double* value, double tolerance)
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree && tree->SnapLegendEdge(edge, this, value, tolerance);
}

void XObjectItem::PickProp(vtkProp* prop)
{
    XTreeState& state = XTreeState::Current();
    XMapState* map = XMapState::Get();
    state.picked = true;
    if (!m_visual)
        return;
    const QString featureId = m_visual->GetFeatureID(prop, state.PickedCellId());
    // A hover probe ends here, before the tree's current item or the picked owner can change.
    if (state.hoverProbe) {
        if (!state.IsBusy())
            m_visual->ShowFeatureLabel(featureId);
        return;
    }
    // Kept for the comparison below, since pickedOwner is overwritten before it.
    VObject* previous = map->pickedOwner;
    if (XObjectList* tree = qobject_cast<XObjectList*>(treeWidget())) {
        tree->setCurrentItem(this);
        // Setting the current item in code sends no click signal from Qt, so the click is passed
        // on by hand.
        tree->ClickedItem(this, 0);
    }
    map->pickedOwner = m_visual;
    // With owner A and feature "7" picked, "7" on A again is skipped, while "7" on another visual
    // is reported. An empty id is not reported and leaves the last id in place.
    if ((m_visual != previous || featureId != map->pickedFeatureID) && !featureId.isEmpty()) {
        FeaturePicked(featureId, -1);
        // The same feature picked again is not reported again.
        map->pickedFeatureID = featureId;
    }
}

void XObjectItem::FeaturePicked(QString, int)
{
    XObjectList* tree = qobject_cast<XObjectList*>(treeWidget());
    // After PickProp has made the entry current this does nothing; other callers get the same
    // selection step here.
    if (tree && tree->currentItem() != this) {
        tree->setCurrentItem(this);
        tree->ClickedItem(this, 0);
    }
}

void XObjectItem::RefreshAttributeTable()
{
    if (!m_attributeTable)
        return;
    // The table's class lives above the tree: its slots are called by name.
    QMetaObject::invokeMethod(m_attributeTable, "SaveSettings");
    // Runs after SaveSettings, which must see the table before it is filled again.
    QMetaObject::invokeMethod(m_attributeTable, "Populate");
}

void XObjectItem::RefreshSettingPane()
{
    if (m_settingPane)
        m_settingPane->UpdateTable();
}

QImage XObjectItem::PaintLegend(const QString& name, const QList<QPair<QPixmap, QString>>& entries,
                                int legendWidth)
{
    // A name of blanks only becomes empty and gets no title band.
    const QString title = name.simplified();
    const int n = qMin(entries.size(), kMaxLegendEntries);
    // Sizes are in half pixels of the final image: a title and three entries give 22 * 3 + 5 + 30
    // = 101, so 202 pixels high; a legend width of 20 gives 400 pixels across.
    const int h = 22 * n + 5 + (title.isEmpty() ? 0 : 30);
    const int w = 10 * legendWidth;
    // Double resolution, so the legend stays sharp when the widget scales.
    QImage image(qMax(0, 2 * w), qMax(0, 2 * h), QImage::Format_ARGB32_Premultiplied);
    // A zero width ends here, since QPainter cannot paint on a null image.
    if (image.isNull())
        return image;
    // The fill is transparent, so the corners outside the rounded white box let the map show
    // through.
    image.fill(QColor(255, 255, 255, 0));
    QPainter painter(&image);
    painter.setWindow(0, 0, 2 * w, 2 * h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRoundedRect(QRectF(1, 1, 2 * (w - 1), 2 * (h - 1)), 8, 8);

    QPen pen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QFont font(QStringLiteral("arial"));
    font.setBold(true);
    // Text baselines are at 2 * y: the first is at 30, or at 90 below a title, and rows are 44
    // pixels apart.
    int y = 15;
    if (!title.isEmpty()) {
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(pen);
        painter.setBrush(QBrush(Qt::black));
        painter.drawText(16, 40, title);
        QPen line(pen);
        line.setColor(Qt::darkGray);
        painter.setPen(line);
        painter.drawLine(8, 60, 2 * (w - 4), 60);
        y = 45;
    }
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(pen);
    for (int i = 0; i < n; ++i) {
        const QPixmap& icon = entries.at(i).first;
        // A square icon spans 12 to 44 and so ends before the text at 56. An entry without an icon
        // still gets its text.
        if (!icon.isNull())
            painter.drawPixmap(12, 2 * (y - 11), icon.scaledToHeight(32, Qt::SmoothTransformation));
        painter.drawText(56, 2 * y, entries.at(i).second);
        y += 22;
    }
    // The painter must release the image before it is returned.
    painter.end();
    return image;
}

void XObjectItem::DrawOnMapLegend()
{
    if (!m_data)
        return;
    QList<QPair<QPixmap, QString>> entries;
    // Only checked children count towards the limit, so unchecked ones do not use up rows.
    for (int i = 0; i < childCount() && entries.size() < kMaxLegendEntries; ++i) {
        QTreeWidgetItem* c = child(i);
        if (c->checkState(0) == Qt::Checked)
            entries.append({c->data(0, Qt::DecorationRole).value<QPixmap>(), c->text(0)});
    }
    m_data->legend.image = PaintLegend(m_data->name, entries, m_data->legend.width);
}

void XObjectItem::CreateOnMapLegend()
{
    if (!m_data)
        return;
    XMapState* map = XMapState::Get();
    // New() gives the item a reference of its own, which DeleteOnMapLegend gives back.
    if (!m_logoRepresentation) {
        m_logoRepresentation = XvtkLogoRepresentation::New();
        m_logoRepresentation->SetOwnerItem(this);
    }
    DrawOnMapLegend();
    vtkNew<vtkImageData> image;
    XUtility::ImageToVtkImageData(m_data->legend.image, image);
    m_logoRepresentation->SetImage(image);
    // The representation is handed the address of the record inside the data object, which is why
    // the destructor removes the legend before m_data.
    m_logoRepresentation->SetLegendData(&m_data->legend);
    m_logoRepresentation->SetRenderer(map->overlayRenderer);
    m_logoRepresentation->ProportionalResizeOn();
    m_logoRepresentation->GetBorderProperty()->SetColor(0.2, 0.2, 1.0);
    m_logoRepresentation->GetBorderProperty()->SetLineWidth(4);
    m_logoRepresentation->BuildRepresentation();

    if (!m_logoWidget) {
        m_logoWidget = XvtkLogoWidget::New();
        m_logoWidget->SetOwnerItem(this);
    }
    // The interactor must be in place before SwitchLegendWidget below can turn the widget on.
    m_logoWidget->SetInteractor(map->interactor);
    m_logoWidget->SetCurrentRenderer(map->overlayRenderer);
    m_logoWidget->SetRepresentation(m_logoRepresentation);
    // A drag inside the legend moves it.
    m_logoWidget->SelectableOff();
    // Not through SetLegendOpacity: making the legend changes no document.
    m_logoRepresentation->GetImageProperty()->SetOpacity(m_data->legend.opacity / 100.0);
    // The legend is built even when it is to stay hidden, so Show can later just switch it on.
    SwitchLegendWidget(m_data->legend.visible && AllAncestorsChecked());
    m_logoWidget->Render();
}

void XObjectItem::UpdateOnMapLegend()
{
    if (m_logoWidget) {
        // Passing false avoids drawing the map between the two steps without its legend. An item
        // with no widget gets none here.
        DeleteOnMapLegend(false);
        CreateOnMapLegend();
    }
}

void XObjectItem::DeleteOnMapLegend(bool refresh)
{
    if (m_logoRepresentation) {
        // VTK objects are reference counted: this drops the item's own reference, and the widget
        // keeps its hold on the representation until it is deleted below.
        m_logoRepresentation->Delete();
        m_logoRepresentation = nullptr;
    }
    if (m_logoWidget) {
        m_logoWidget->Off();
        m_logoWidget->Delete();
        m_logoWidget = nullptr;
    }
    if (refresh)
        RenderOverlay();
}

void XObjectItem::ToggleOnMapLegend()
{
    if (!m_data)
        return;
    // Nothing is flipped here: the caller sets legend.visible first, and this brings the widget in
    // line, making it on first use.
    if (m_logoWidget)
        SwitchLegendWidget(m_data->legend.visible);
    else if (m_data->legend.visible)
        CreateOnMapLegend();
    RenderOverlay();
}

void XObjectItem::LogoWidgetOpacityChanged(int opacity)
{
    // Stored as a percentage even without a widget, so a legend made later starts with it; 40
    // becomes 0.4 for VTK.
    if (m_data)
        m_data->legend.opacity = opacity;
    if (m_logoWidget) {
        XvtkLogoWidget::SetLegendOpacity(m_logoWidget, opacity / 100.0);
        m_logoWidget->SetCurrentRenderer(XMapState::Get()->overlayRenderer);
        m_logoWidget->Render();
    }
}
