#include "layers/common/xsitecollectionitem.h"

#include "data/zobjectdata.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QDialog>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <memory>

XSiteCollectionItem::XSiteCollectionItem(XItem* parent, const QString& text, int viewerCount)
    : XObjectItem(parent, text), m_windows(viewerCount)
{
}

XSiteCollectionItem::~XSiteCollectionItem() = default;

QString XSiteCollectionItem::UniqueName(const QStringList& childNames, const QString& base)
{
    int n = childNames.size();
    QString candidate = base + QStringLiteral(" #") + QString::number(n);
    while (childNames.contains(candidate))
        candidate = base + QStringLiteral(" #") + QString::number(++n);
    return candidate;
}

void XSiteCollectionItem::WriteLog(const QString& command) const
{
    XTreeState::Current().WriteRunTimeLog(LogPrefix() + command);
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
    for (QWidget* window : OpenSiteWindows())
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
    for (QWidget* window : OpenSiteWindows())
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
    QWidget* window = make ? make(XTreeState::Current().MainWindow(), XSiteWindows::ViewerFlags()) : nullptr;
    if (!window)
        return nullptr;
    SetSiteWindow(kind, window);
    window->setWindowModality(Qt::NonModal);
    window->setWindowTitle(titlePrefix + CollectionName() + QStringLiteral("]"));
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
    const QString& siteId, int kind)
{
    if (siteId.isEmpty() || !factory)
        return false;
    std::unique_ptr<QDialog> dialog(factory(XTreeState::Current().MainWindow(), width, siteId.toInt(), kind,
                                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}

void XSiteCollectionItem::AttributeTableDialogClosed()
{
    XDialog* table = AttributeTable();
    if (!table)
        return;
    SetAttributeTable(nullptr);
    table->deleteLater();
}
