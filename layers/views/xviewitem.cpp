/*
 * Runs one saved view as a tree item: the item holds the view data and a VView that draws it, and
 * most edits change the data first and then call Rebuild. Picking a vertex handle leads to
 * MakeFeatureMenu, which stores the vertex index and refreshes the lists of collections; the
 * menu's slots then work from that stored state. The select and deselect commands hand the view's
 * polygon to the collections found by id in the tree's folders.
 */
#include "layers/views/xviewitem.h"

#include "charts/xgetitemdialog.h"
#include "data/xutility.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewsettingtable.h"
#include "map/vview.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zviewdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <vtkRenderer.h>

// SetValid(true) is reached only when there is data and the visual could be created; the folder's
// Accept relies on this to drop a failed new view.
XViewItem::XViewItem(XViewFolder* folder, std::unique_ptr<ZViewData> data, Origin origin)
    : XObjectItem(folder, data ? data->name : QString())
{
    if (!data)
        return;
    // Taken before the data is moved into SetData; the move hands over ownership but leaves the
    // object where it is, so the pointer stays good.
    m_view = data.get();
    if (origin == FromDocument) {
        XTreeState::Current().SetDocumentModified();
    } else {
        // Numbered among the views there were before this one.
        QStringList names = folder->Names(false);
        // The item is already a child of the folder, so its own text is in the list. Taking out
        // one occurrence keeps it from clashing with itself, while another view of the same name
        // still counts.
        names.removeOne(text(0));
        m_view->name = UniqueName(names, m_view->name);
    }
    SetData(std::move(data));
    SetVisual(std::make_unique<VView>(m_view));
    setText(0, m_view->name);
    if (!Visual()->Create(false, 1))
        return;
    SetValid(true);
    XMapState* map = XMapState::Get();
    if (origin == New) {
        m_view->switchedOn = true;
        setCheckState(0, Qt::Checked);
        SetPanes(new XViewSettingTable(this, nullptr), nullptr);
        if (map->renderer)
            Visual()->AddToRenderer(map->renderer, true);
        m_view->addedToMap = true;
    } else {
        // The document holds two separate states: switchedOn sets the check box, and addedToMap
        // decides whether the outline goes to the renderer.
        setCheckState(0, m_view->switchedOn ? Qt::Checked : Qt::Unchecked);
        if (m_view->addedToMap && map->renderer)
            Visual()->AddToRenderer(map->renderer, false);
        SetPanes(new XViewSettingTable(this, nullptr), nullptr);
    }
}

XViewItem::~XViewItem() = default;

VView* XViewItem::ViewVisual() const
{
    // The cast holds because the constructor sets no other kind of visual; the result is null when
    // the item was built without data.
    return static_cast<VView*>(Visual());
}

void XViewItem::SetVisible(bool visible)
{
    SwitchLayer(visible);
}

void XViewItem::Show(bool /*render*/)
{
    if (Visual() && m_view && !m_view->addedToMap)
        m_view->addedToMap = true;
    Rebuild(true);
}

// Does nothing for a view that is not on the map. The flag is cleared even when there is no
// renderer to remove the outline from.
void XViewItem::Hide(bool render)
{
    if (!Visual() || !m_view || !m_view->addedToMap)
        return;
    if (vtkRenderer* renderer = XMapState::Get()->renderer)
        Visual()->RemoveFromRenderer(renderer, render);
    m_view->addedToMap = false;
}

void XViewItem::MakeCurrent()
{
    XMapState* map = XMapState::Get();
    // The panes change only when a checked view is not yet the picked owner, so repeated clicks do
    // not set them again. The property dock is emptied because a view has only a setting pane.
    if (IsChecked() && Visual() != map->pickedOwner) {
        XTreeState& state = XTreeState::Current();
        if (state.settingDock)
            state.settingDock->SetTableWidget(SettingPane());
        if (state.propertyDock)
            state.propertyDock->SetTableWidget(nullptr);
        map->pickedOwner = Visual();
    }
    XRememberedFolder::MakeCurrentEntry(this);
    // Lets pending events such as repaints through, while clicks and keys wait so that they cannot
    // start another action in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void XViewItem::FeaturePicked(QString featureId, int /*callerId*/)
{
    if (auto* tree = qobject_cast<XObjectList*>(treeWidget())) {
        tree->setCurrentItem(this);
        tree->ClickedItem(this, 0);
    }
    XMapState::Get()->pickedFeatureID = featureId;
}

void XViewItem::ZoomTo()
{
    XMapState* map = XMapState::Get();
    if (!m_view || !map->canvas)
        return;
    const QRectF& r = m_view->viewRect;
    // The rectangle's y is its upper edge and map y grows upwards, so half the height is
    // subtracted. With x 100, y 500, width 40 and height 20 the flight ends at 120, 490.
    map->canvas->FlyTo(r.x() + r.width() / 2.0, r.y() - r.height() / 2.0, m_view->parallelScale, 50, 1000.0);
    // The style's refresh also stops tile loads and drops the hover label.
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
    else
        map->canvas->RefreshAllLayers();
}

void XViewItem::appendCurrentView()
{
    if (!m_view)
        return;
    m_view->AppendCurrentView();
    Rebuild(true);
}

void XViewItem::removeVertex()
{
    if (!m_view)
        return;
    // Works on the vertex that MakeFeatureMenu stored when the menu was built.
    m_view->RemoveVertex(m_pickedVertex);
    Rebuild(true);
}

void XViewItem::removePart()
{
    if (!m_view)
        return;
    // The part is looked up from the picked vertex first, since removal changes the polygon; the
    // extent is then worked out from what is left.
    m_view->RemovePart(m_view->PartOfVertex(m_pickedVertex));
    m_view->UpdateExtent();
    Rebuild(true);
}

XItem* XViewItem::FindCollection(const QString& id) const
{
    // An item outside a tree widget falls back to the application's current tree.
    auto* tree = qobject_cast<XObjectList*>(treeWidget());
    if (!tree)
        tree = XTreeState::Current().tree;
    if (!tree || id.isEmpty())
        return nullptr;
    for (XObjectList::FolderRow row : {XObjectList::StationFolderRow, XObjectList::SWStationFolderRow,
                                       XObjectList::GTWellFolderRow, XObjectList::NWISWellFolderRow,
                                       XObjectList::NWISStationFolderRow}) {
        if (XFolder* folder = tree->Folder(row))
            if (XItem* item = folder->FindChildById(id))
                return item;
    }
    return nullptr;
}

// Names and ids are fetched in pairs and must stay in the same order, because
// SelectInViewForChosen turns a position among the names into an id.
void XViewItem::RefreshCollectionLists()
{
    const XTreeState& state = XTreeState::Current();
    wellCollectionNames = state.GetWellCollectionNames(true);
    wellCollectionIds = state.GetWellObjects(true);
    stationCollectionNames = state.GetSWStationCollectionNames(true);
    stationCollectionIds = state.GetSWStationObjects(true);
}

void XViewItem::SelectInView(const QString& collectionId, bool select) const
{
    XItem* collection = FindCollection(collectionId);
    if (!collection || !m_view)
        return;
    // By value: each collection works on its own copy of the outline.
    if (select)
        collection->SelectInPolygon(m_view->polygon);
    else
        collection->DeselectInPolygon(m_view->polygon);
}

void XViewItem::SelectInViewForAll(bool select)
{
    for (const QString& id : wellCollectionIds + stationCollectionIds)
        SelectInView(id, select);
    if (XCanvas3D* canvas = XMapState::Get()->canvas)
        canvas->RefreshAllLayers();
}

// Wells come before stations in both joined lists, so the chosen index fits either. With two well
// collections and three station collections, index 3 is the second station collection. Cancelling
// the dialog changes nothing.
void XViewItem::SelectInViewForChosen(bool select)
{
    XGetItemDialog dialog(XTreeState::Current().MainWindow());
    dialog.setWindowTitle(tr("Select Collection"));
    dialog.label->setText(tr("Well/Station Collection:"));
    dialog.SetItems(wellCollectionNames + stationCollectionNames);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList ids = wellCollectionIds + stationCollectionIds;
    const int chosen = dialog.comboBox->currentIndex();
    if (chosen < 0 || chosen >= ids.size())
        return;
    SelectInView(ids.at(chosen), select);
    if (XCanvas3D* canvas = XMapState::Get()->canvas)
        canvas->RefreshAllLayers();
}

void XViewItem::selectEverythingWithinView() { SelectInViewForAll(true); }
void XViewItem::deselectEverythingWithinView() { SelectInViewForAll(false); }
void XViewItem::selectSitesWithinView() { SelectInViewForChosen(true); }
void XViewItem::deselectSitesWithinView() { SelectInViewForChosen(false); }

bool XViewItem::ExportToShapefile(const QString& path) const
{
    return m_view && XUtility::ExportPolygonsToShapefile(m_view->polygon, path);
}

void XViewItem::exportToShapefile()
{
    const QString path = XUtility::GetShapefileSaveName();
    if (!path.isEmpty())
        ExportToShapefile(path);
}

QMenu* XViewItem::MakeContextMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/goto.png")), tr("Zoom to"), this, &XViewItem::ZoomTo);
    menu->addSeparator();
    menu->addAction(tr("Append Current View"), this, &XViewItem::appendCurrentView);
    menu->addAction(QIcon(QStringLiteral(":/images/export.png")), tr("Export to Shapefile"), this,
                    &XViewItem::exportToShapefile);
    menu->addSeparator();
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

void XViewItem::ShowContextMenu()
{
    // exec blocks until the menu closes, so the menu lives as long as it is needed and is deleted
    // on return.
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}

// The caller owns the menu. Besides building it, this stores the picked vertex and refreshes the
// collection lists, on which the slots behind the entries depend. Text that is not a number counts
// as vertex 0.
QMenu* XViewItem::MakeFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty() || !m_view)
        return nullptr;
    m_pickedVertex = featureId.trimmed().toInt();
    auto* menu = new QMenu(XMapState::Get()->canvas);
    const int part = m_view->PartOfVertex(m_pickedVertex);
    const int first = part >= 0 ? m_view->polygon.partStarts.at(part) : 0;
    // Only vertices at an even distance from the start of their part can be removed, and only from
    // a part of more than seven. In a part that starts at 9, vertex 13 (distance 4) gets the entry
    // and vertex 14 (distance 5) does not.
    if (m_view->PartVertexCount(part) > 7 && (m_pickedVertex - first) % 2 == 0)
        menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), tr("Remove vertex"), this,
                        &XViewItem::removeVertex);
    // Offered only while there is more than one part, so this menu cannot take away the last
    // polygon.
    if (m_view->polygon.partStarts.size() > 1) {
        menu->addSeparator();
        menu->addAction(tr("Remove polygon"), this, &XViewItem::removePart);
    }
    RefreshCollectionLists();
    if (!wellCollectionIds.isEmpty() || !stationCollectionIds.isEmpty()) {
        menu->addSeparator();
        menu->addAction(tr("Select Wells/Stations within View"), this, &XViewItem::selectSitesWithinView);
        menu->addAction(tr("Deselect Wells/Stations within View"), this, &XViewItem::deselectSitesWithinView);
        menu->addSeparator();
        menu->addAction(tr("Select everything within View"), this, &XViewItem::selectEverythingWithinView);
        menu->addAction(tr("Deselect everything within View"), this, &XViewItem::deselectEverythingWithinView);
    }
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void XViewItem::ShowFeatureMenu(QString featureId)
{
    // The canvas is the menu's parent, but deleting the menu here also takes it off the canvas's
    // list of children, so it is not deleted twice.
    std::unique_ptr<QMenu> menu(MakeFeatureMenu(featureId));
    if (menu)
        menu->exec(QCursor::pos());
}
