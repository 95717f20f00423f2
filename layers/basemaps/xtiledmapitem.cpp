/*
 * Runs one aerial photograph in the tree, from its record or document row to tiles on the map.
 * Build makes the visual and panes; SetVisible, Show and Hide move the tiles in and out of the
 * renderer. Finished requests come back as posted events, which event() passes to HandleCompletion
 * to draw or drop the tile and count it off. The stop flag lies in XBaseMapsState and is not the
 * item's own, so it must be cleared before tiles are requested and set before work is aborted.
 */
#include "layers/basemaps/xtiledmapitem.h"

#include "data/xutility.h"
#include "layers/basemaps/transactionendevent.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/xmapfolder.h"
#include "layers/basemaps/xtiledmappropertytable.h"
#include "layers/basemaps/xtiledmapsettingtable.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "service/aerialphotodata.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xrememberedfolder.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTimer>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>

namespace {
constexpr int kUpdateDelayMs = 200;

vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}
} // namespace

// The UID and name are copied because Shows needs them to find the project entry again.
XTiledMapItem::XTiledMapItem(XMapFolder* folder, AerialPhotoData& entry) : XObjectItem(folder, entry.Name)
{
    XTreeState::Current().SetDocumentModified();
    auto data = std::make_unique<ZTiledMapData>(&entry);
    m_tiledMap = data.get();
    m_uid = entry.UID;
    m_name = entry.Name;
    m_tiledMap->addedToMap = false;
    SetData(std::move(data));
    Build(false);
}

XTiledMapItem::XTiledMapItem(XMapFolder* folder, std::unique_ptr<ZTiledMapData> data)
    : XObjectItem(folder, QStringLiteral("Tiled Map"))
{
    if (!data)
        return;
    m_tiledMap = data.get();
    const QString uid = m_tiledMap->Photo()->UID;
    QList<AerialPhotoData>* listed = XBaseMapsState::Current().ProjectAerialPhotos();
    // A stored photograph without a UID counts as not found, so it is not restored.
    const bool found =
        !uid.isEmpty() && listed
        && std::any_of(listed->cbegin(), listed->cend(), [&uid](const AerialPhotoData& p) { return p.UID == uid; });
    if (!found) {
        // The photograph has left the project: the folder drops the row.
        m_tiledMap = nullptr;
        return;
    }
    SetData(std::move(data));
    m_uid = uid;
    m_name = m_tiledMap->Photo()->Name;
    // The tree answers a changed text as a changed check box: the stored
    // flags must survive it.
    const bool checked = m_tiledMap->switchedOn, shown = m_tiledMap->addedToMap;
    // Build changes both flags and the text change could do so too, so the stored values saved
    // above are put back only after a successful build.
    if (Build(true)) {
        const QSignalBlocker quiet(treeWidget());
        setText(0, m_tiledMap->Photo()->Name);
        m_tiledMap->switchedOn = checked;
        m_tiledMap->addedToMap = m_tiledMap->addedToMap || shown;
    }
}

XTiledMapItem::~XTiledMapItem()
{
    // Stopped first so that no timeout reaches a half-destroyed item.
    UpdateTimer()->stop();
    // The project's list no longer points here.
    if (QList<AerialPhotoData>* photos = XBaseMapsState::Current().ProjectAerialPhotos()) {
        for (AerialPhotoData& entry : *photos)
            if (Shows(entry))
                entry.Displayed = false;
    }
    // The data object points back to this item and must not keep that pointer once the item is
    // gone.
    if (m_tiledMap)
        m_tiledMap->item = nullptr;
}

// An item without a UID does not match an entry that has one, even if the names are equal.
bool XTiledMapItem::Shows(const AerialPhotoData& entry) const
{
    // Entries are told apart by their UID, those without one by name.
    return m_uid.isEmpty() ? entry.UID.isEmpty() && m_name == entry.Name : entry.UID == m_uid;
}

VTiledMap* XTiledMapItem::Tiles() const
{
    return dynamic_cast<VTiledMap*>(Visual());
}

// Builds the visual with addedToMap false and puts the tiles on the map only after Create has
// succeeded. A new photograph is then shown at once, a document row only if it was shown when
// stored. On failure addedToMap stays false and the item gets no panes.
bool XTiledMapItem::Build(bool fromDocument)
{
    XBaseMapsState& state = XBaseMapsState::Current();
    // Saved because the next line clears the flag, and a document row needs it again below.
    const bool wasShown = m_tiledMap->addedToMap;
    m_tiledMap->addedToMap = false;
    auto visual = std::make_unique<VTiledMap>(m_tiledMap);
    VTiledMap* tiles = visual.get();
    SetVisual(std::move(visual));
    m_tiledMap->item = this;
    SetObjectId(m_tiledMap->guid);
    vtkRenderer* renderer = MainRenderer();
    if (renderer)
        tiles->RemoveFromRenderer(renderer, false);
    // Progress is off while a document row is built; both ways out of the method switch it on
    // again.
    if (fromDocument)
        tiles->SetProgressFlag(false);
    const bool built = tiles->Create(false, 0);
    if (!built) {
        tiles->SetProgressFlag(true);
        return false;
    }
    SetValid(true);
    const bool show = fromDocument ? wasShown : true;
    if (!fromDocument) {
        m_tiledMap->switchedOn = true;
        m_tiledMap->itemExpanded = false;
    }
    if (show) {
        m_tiledMap->addedToMap = true;
        if (renderer)
            tiles->AddToRenderer(renderer, true);
    }
    // -1 equals neither 0 nor 1, so the next SetVisible is carried out whatever its argument.
    m_lastVisible = -1;
    {
        // The check box only: the tree would take the change for the user's.
        const QSignalBlocker quiet(treeWidget());
        SetChecked(fromDocument ? m_tiledMap->switchedOn : m_tiledMap->addedToMap, false);
    }
    XTreeState& tree = XTreeState::Current();
    auto* setting = new XTiledMapSettingTable(this, tree.settingDock);
    setting->hide();
    auto* property = new XTiledMapPropertyTable(this, tree.propertyDock);
    property->hide();
    SetPanes(setting, property);
    if (show) {
        // The flag must be down before tiles are requested, as HandleCompletion drops what arrives
        // while it is up.
        state.SetStopLoading(false);
        tiles->UpdateTilesForView();
    }
    tiles->SetProgressFlag(true);
    return true;
}

void XTiledMapItem::SetVisible(bool visible)
{
    if (!m_tiledMap)
        return;
    // Repeated calls are ignored only if the last call and the stored flag both agree. With
    // m_lastVisible at 1 but switchedOn set to false elsewhere, SetVisible(true) still runs.
    if (m_lastVisible == int(visible) && m_tiledMap->switchedOn == visible)
        return;
    m_lastVisible = int(visible);
    m_tiledMap->switchedOn = visible;
    XTreeState::Current().SetDocumentModified();
    if (AllAncestorsChecked() && visible) {
        XBaseMapsState::Current().SetStopLoading(false);
        Show(true);
    } else {
        // The stop goes up before the work is aborted, so a completion that arrives later is only
        // counted off. The box stays recorded as checked when just an ancestor is off.
        XBaseMapsState::Current().SetStopLoading(true);
        AbortWork();
        Hide(true);
    }
    UpdateTimer()->setSingleShot(true);
    UpdateTimer()->start(kUpdateDelayMs);
}

// Adds the tiles only if they are not in the renderer yet. The stop flag is left alone, so a
// caller that wants loading must clear it first, as SetVisible does.
void XTiledMapItem::Show(bool render)
{
    XTreeState::Current().SetDocumentModified();
    VTiledMap* tiles = Tiles();
    if (tiles && m_tiledMap && !m_tiledMap->addedToMap) {
        if (vtkRenderer* renderer = MainRenderer())
            tiles->AddToRenderer(renderer, render);
        m_tiledMap->addedToMap = true;
    }
    UpdateTimer()->setSingleShot(true);
    UpdateTimer()->start(kUpdateDelayMs);
}

void XTiledMapItem::Hide(bool render)
{
    XTreeState::Current().SetDocumentModified();
    VTiledMap* tiles = Tiles();
    if (tiles && m_tiledMap && m_tiledMap->addedToMap) {
        // Skipped for a photograph that is not on the map, so hiding it twice aborts nothing.
        XBaseMapsState::Current().SetStopLoading(true);
        AbortWork();
        if (vtkRenderer* renderer = MainRenderer())
            tiles->RemoveFromRenderer(renderer, render);
        m_tiledMap->addedToMap = false;
    }
}

// The counter and the queued events have to go together: an old completion delivered after the
// reset would count down requests it does not belong to. All events posted to this item are
// removed, not just completions.
void XTiledMapItem::AbortWork()
{
    if (m_tiledMap)
        m_tiledMap->ResetPending();
    QCoreApplication::removePostedEvents(this);
}

void XTiledMapItem::Rebuild(bool)
{
    VTiledMap* tiles = Tiles();
    if (m_tiledMap && tiles && IsChecked() && AllAncestorsChecked())
        tiles->UpdateTilesForView();
    // Cleared even when nothing was updated, so a hidden photograph does not leave the busy state
    // on.
    XTreeState::Current().SetBusy(false);
}

void XTiledMapItem::MakeCurrent()
{
    XTreeState::Current().ClearPickedFeature();
    XObjectItem::MakeCurrent();
    XRememberedFolder::MakeCurrentEntry(this);
}

bool XTiledMapItem::event(QEvent* event)
{
    if (event->type() != TransactionEndEvent::kType)
        return XObjectItem::event(event);
    // Without data or a visual there is nothing to draw or count, and the event is reported as not
    // handled.
    if (!m_tiledMap || !Tiles())
        return false;
    // The type test above makes this cast valid.
    const auto* done = static_cast<TransactionEndEvent*>(event);
    HandleCompletion(done->tileNumber, done->level);
    return true;
}

// Each completion that finds the data and visual is counted off exactly once, whether it is
// stopped, dropped or drawn. The view is redrawn only when the count reaches 0: with three tiles
// outstanding, the first two completions return early and the third renders.
void XTiledMapItem::HandleCompletion(int tile, int level)
{
    // Completions of earlier requests first, as the view may have moved.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Looked up after processEvents, since the events handled there may have changed the item's
    // state.
    VTiledMap* tiles = Tiles();
    if (!m_tiledMap || !tiles)
        return;
    if (XBaseMapsState::Current().StopLoading()) {
        m_tiledMap->DecreasePending();
        return;
    }
    // The tile must still exist and lie in the present view; the pointer is tested before the view
    // is asked.
    bool draw = m_tiledMap->Tile(tile) && m_tiledMap->IsTileInView(level, tile);
    if (draw) {
        const int viewLevel = m_tiledMap->LevelForView();
        // A tile is drawn at its own level or when the view is exactly two levels higher: a tile
        // of level 3 is used at view level 3 or 5, but not at 4.
        draw = viewLevel == level || viewLevel == level + 2;
    }
    if (draw)
        tiles->CreateVObject(tile); // counts down
    else
        m_tiledMap->DecreasePending();
    if (m_tiledMap->Pending() > 0)
        return;
    // The last outstanding tile of the photograph is back.
    tiles->RemoveTilesOutsideView();
    if (vtkRenderer* renderer = MainRenderer()) {
        // The new tiles may lie outside the old clipping range, so it is refitted before
        // rendering.
        renderer->ResetCameraClippingRange();
        if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
            window->Render();
    }
}

// The menu has no parent, so the caller must delete it, as ShowContextMenu does.
QMenu* XTiledMapItem::MakeContextMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/zoomto.png")), tr("Zoom to Aerial Photo "), this,
                    &XTiledMapItem::ZoomToAerialPhoto);
    menu->addSeparator();
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

void XTiledMapItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}

// Flies to the middle of the photograph from a distance that fits its larger side.
void XTiledMapItem::ZoomToAerialPhoto()
{
    XTreeState::Current().SetDocumentModified();
    if (!m_tiledMap)
        return;
    const int system = m_tiledMap->Photo()->CoordinateSystemId;
    double x0 = m_tiledMap->values[0], y0 = m_tiledMap->values[1];
    double x1 = m_tiledMap->values[2], y1 = m_tiledMap->values[3];
    // Both corners are projected in place; if either fails, the view stays where it is.
    if (XUtility::ProjectToMapCoordinates(system, &x0, &y0, false) != 0
        || XUtility::ProjectToMapCoordinates(system, &x1, &y1, false) != 0)
        return;
    double w = x1 - x0, h = y1 - y0;
    // Only when neither side exceeds 1000 are both raised to it: 400 by 300 becomes 1000 by 1000,
    // while 400 by 3000 stays. The negated tests also catch sides that are not a number.
    if (!(w > 1000.0) && !(h > 1000.0))
        w = h = 1000.0;
    XMapState* map = XMapState::Get();
    // A factor not yet known counts as 1.
    w /= map->viewScaleX != 0.0 ? map->viewScaleX : 1.0;
    h /= map->viewScaleY != 0.0 ? map->viewScaleY : 1.0;
    if (!map->canvas)
        return;
    // The factor 1.1 leaves a margin: with both scales at 1, a larger side of 3000 gives 3300.
    map->canvas->FlyTo((x0 + x1) / 2.0, (y0 + y1) / 2.0, 1.1 * std::max(w, h), 50, 1000.0);
    // With another interactor style there is no Update to call here, so the canvas refreshes its
    // layers instead.
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
    else
        map->canvas->RefreshAllLayers();
}
