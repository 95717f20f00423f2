/*
 * Connects a class-coloured grid layer's tree entry with its map visual, legend, context menu and
 * picks. Show rebuilds the visual and marks it as on the map; Hide goes through RemoveVisual,
 * which takes it off and drops its pick. Picks are kept twice, in the map state for the current
 * owner and in m_lastPickedCell for this item, so that MakeCurrent can bring back the item's own
 * last cell.
 */
#include "layers/grids/xclassedgriditem.h"

#include "data/xmessagesink.h"
#include "data/zobjectdata.h"
#include "layers/grids/xgridsymbolchecklistitem.h"
#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xrememberedfolder.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <vtkRenderer.h>

#include <memory>


XClassedGridItem::XClassedGridItem(XItem* parent, const QString& name) : XObjectItem(parent, name) {}

XClassedGridItem::~XClassedGridItem() = default;

bool XClassedGridItem::LoadNewData(ZObjectData* data, const bool* told)
{
    if (data->LoadData())
        return true;
    // The flag is read after loading, so LoadData may lead to it being set; a true flag suppresses
    // the message here. A null pointer means the message is shown.
    if (told && *told)
        return false;
    XMessageSink::Show(XMessageSink::Warning, tr("Could not find any data within the selected area and time span."),
                       XTreeState::Current().AppTitle());
    return false;
}

void XClassedGridItem::RedrawClasses(bool reshowPick)
{
    Rebuild(true);
    BuildLegendChildren();
    UpdateOnMapLegend();
    XMapState* map = XMapState::Get();
    // Repeats the pick only while this layer still owns it, so another layer's pick is left alone.
    if (reshowPick && Visual() && map->pickedOwner == Visual())
        FeaturePicked(map->pickedFeatureID, -1);
}

void XClassedGridItem::SetVisible(bool on)
{
    SwitchLayer(on);
}

void XClassedGridItem::Show(bool render)
{
    // A layer already on the map is left as it is, so a repeated call doesn't rebuild it.
    if (!AllAncestorsChecked() || !Visual() || !Data() || OnMap())
        return;
    Rebuild(render);
    SetOnMap(true);
    XObjectItem::Show(true);
}

void XClassedGridItem::Hide(bool render)
{
    if (!Visual() || !Data() || !OnMap())
        return;
    RemoveVisual(render);
    XObjectItem::Hide(true);
}

// Repeats Hide's tests because it can be called on its own. Without a renderer the pick is still
// cleared and the item still counts as off the map.
void XClassedGridItem::RemoveVisual(bool render)
{
    if (!Visual() || !Data() || !OnMap())
        return;
    if (vtkRenderer* renderer = XMapState::Get()->renderer)
        Visual()->RemoveFromRenderer(renderer, render);
    XTreeState::Current().ClearPickedFeatureOf(Visual(), render);
    SetOnMap(false);
}

void XClassedGridItem::AddKindMenuEntries(QMenu*) {}

QMenu* XClassedGridItem::MakeContextMenu()
{
    // The menu has no parent, so the caller owns it; ShowContextMenu holds it until exec returns.
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/show.png")), tr("Show All Items"), this,
                    &XClassedGridItem::showAllItems);
    menu->addAction(QIcon(QStringLiteral(":/images/hide.png")), tr("Hide All Items"), this,
                    &XClassedGridItem::hideAllItems);
    menu->addSeparator();
    menu->addAction(QIcon(QStringLiteral(":/images/export.png")), tr("Export Data"), this,
                    &XClassedGridItem::ExportData);
    menu->addSeparator();
    menu->addAction(QIcon(QStringLiteral(":/images/goto.png")), tr("Zoom to"), this, &XClassedGridItem::ZoomTo);
    menu->addSeparator();
    AddKindMenuEntries(menu);
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

void XClassedGridItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}

void XClassedGridItem::FeaturePicked(QString featureId, int)
{
    XObjectItem::FeaturePicked(QString(), -1);
    XMapState* map = XMapState::Get();
    // The new cell and its owner are entered before the highlight and the property pane are dealt
    // with, and after the base class was given an empty pick.
    map->pickedFeatureID = featureId;
    map->pickedOwner = Visual();
    XUtility::RemovePickHighlight(true);
    m_lastPickedCell = featureId;
    if (PropertyPane())
        PropertyPane()->ShowFeature(featureId);
}

void XClassedGridItem::MakeCurrent()
{
    if (checkState(0) == Qt::Unchecked) {
        XTreeState::Current().ClearPickedFeature();
        return;
    }
    XMapState* map = XMapState::Get();
    // If this visual already owns the pick, the pick stays untouched; otherwise the old one is
    // cleared and this item's last cell takes its place.
    if (map->pickedOwner != Visual()) {
        XTreeState::Current().ClearPickedFeature();
        XObjectItem::MakeCurrent();
        map->pickedOwner = Visual();
        map->pickedFeatureID = m_lastPickedCell;
        XUtility::RemovePickHighlight(true);
    }
    XRememberedFolder::MakeCurrentEntry(this);
}

// An extent of 5000 x 2000 with factors of 10 gives max(500, 200) = 500. One no larger than 1000
// either way is treated as 1000 wide and high, giving 100, which limits how close the zoom gets. A
// zero factor counts as a quotient of 1.
double XClassedGridItem::ZoomScale(double w, double h, double fx, double fy)
{
    const auto quotient = [](double length, double factor) { return factor != 0.0 ? length / factor : 1.0; };
    if ((w > 1000 || h > 1000) && fx != 0.0 && fy != 0.0)
        return qMax(w / fx, h / fy);
    return qMax(quotient(1000, fx), quotient(1000, fy));
}

void XClassedGridItem::ZoomToExtent(double xmin, double ymin, double xmax, double ymax)
{
    XTreeState::Current().SetDocumentModified();
    XMapState* map = XMapState::Get();
    // The scale factors are refreshed first, since ZoomScale divides by them.
    map->UpdateViewScale();
    const double s = ZoomScale(xmax - xmin, ymax - ymin, map->viewScaleX, map->viewScaleY);
    if (!map->canvas)
        return;
    // Aims at the middle of the extent with a tenth added to the scale, so 500 becomes 550.
    map->canvas->FlyTo((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, s * 1.1, 50, 1000.0);
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
}

void XClassedGridItem::SetAllClasses(bool on)
{
    XGridSymbolCheckListItem::SetAllClasses(this, on);
}

void XClassedGridItem::showAllItems()
{
    // The classes are switched before the rebuild, so that it works with the new settings.
    SetAllClasses(true);
    Rebuild(true);
    UpdateOnMapLegend();
}

void XClassedGridItem::hideAllItems()
{
    // The pick is dropped while its cell is still drawn, before the classes go off.
    XTreeState::Current().ClearPickedFeatureOf(Visual(), true);
    SetAllClasses(false);
    Rebuild(true);
    UpdateOnMapLegend();
}
