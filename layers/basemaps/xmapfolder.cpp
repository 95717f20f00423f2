/*
 * Keeps the folder's photograph items in step with the Displayed flags of the project's list and
 * passes view changes on to their tiles. Project set-up and the selection dialog both settle those
 * flags first and then call FollowSelection, which makes or deletes items to match. Pans and zooms
 * reach the tile visuals of the checked photographs through UpdateTilesForView. Hiding the folder
 * raises the stop flag that tile work shares through XBaseMapsState, and showing it lowers the
 * flag again.
 */
#include "layers/basemaps/busyflag.h"
#include "layers/basemaps/xmapfolder.h"

#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/xtiledmapitem.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "layers/common/xmapselectiondialog.h"
#include "service/aerialphotodata.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>

namespace {
// The state is looked up at each call, so the flags come from whichever state is installed then,
// not from the one present at start-up.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XBaseMapsState::Current().AerialFolderExpanded(); },
                                          []() -> bool& { return XBaseMapsState::Current().AerialFolderChecked(); }};

int LevelZeroTiles(const AerialPhotoData& photo)
{
    // The grid is worked out on a copy, which leaves the entry of the project's list untouched.
    AerialPhotoData grid = photo;
    return grid.GetTileGrid(0);
}
} // namespace

XMapFolder::XMapFolder(XFolder* parent, const QString& name) : XRememberedFolder(parent, name, kFlags)
{
    m_folderKey = QStringLiteral("Aerial Photo");
}

XMapFolder::XMapFolder(XObjectList* tree, const QString& name) : XRememberedFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Aerial Photo");
}

XMapFolder::~XMapFolder() = default;

void XMapFolder::Register()
{
    RegisterClass<XMapFolder>("XMapFolder");
}

QList<XTiledMapItem*> XMapFolder::Photos() const
{
    return ChildrenOf<XTiledMapItem>();
}

void XMapFolder::ForCheckedPhotos(const std::function<void(XTiledMapItem*)>& step)
{
    for (XTiledMapItem* photo : Photos())
        if (photo->IsChecked())
            step(photo);
}

void XMapFolder::SetVisible(bool visible)
{
    XBaseMapsState& state = XBaseMapsState::Current();
    // The flag goes up before the photographs abort and stays up after hiding, until the folder is
    // shown again. An empty folder has no work to stop and leaves the shared flag alone.
    if (!visible && childCount() > 0) {
        state.SetStopLoading(true);
        AbortAll();
    }
    XRememberedFolder::SetVisible(visible);
    // The tree's visibility change clears the stop flag, the threads' too.
    if (visible)
        state.SetStopLoading(false);
}

void XMapFolder::AbortAll()
{
    for (XTiledMapItem* photo : Photos())
        photo->AbortWork();
}

void XMapFolder::UpdateItems()
{
    UpdateTilesForView();
}

void XMapFolder::UpdateTilesForView()
{
    if (!AllAncestorsChecked())
        return;
    const BusyFlag busy;
    ForCheckedPhotos([](XTiledMapItem* photo) {
        // A photograph may have no tile visuals, hence the null test.
        if (VTiledMap* tiles = photo->Tiles())
            tiles->UpdateTilesForView();
    });
}

void XMapFolder::RemoveAllTiles()
{
    const BusyFlag busy;
    ForCheckedPhotos([](XTiledMapItem* photo) {
        // Starting at level 0 takes the coarsest tiles too, which the pruning after a view change
        // keeps for a background photograph.
        if (VTiledMap* tiles = photo->Tiles())
            tiles->RemoveLevelsFrom(0);
    });
}

std::unique_ptr<ZObjectData> XMapFolder::CreateData(const QString& key)
{
    if (!AcceptsKey(key))
        return nullptr;
    return std::make_unique<ZTiledMapData>();
}

XObjectItem* XMapFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    std::unique_ptr<ZTiledMapData> layer(TakeData<ZTiledMapData>(data));
    if (!layer)
        return nullptr;
    return new XTiledMapItem(this, std::move(layer));
}

XTiledMapItem* XMapFolder::ItemOf(const AerialPhotoData& entry) const
{
    for (XTiledMapItem* photo : Photos())
        if (photo->Shows(entry))
            return photo;
    return nullptr;
}

int XMapFolder::FollowSelection(QList<AerialPhotoData>& photos)
{
    // Counted before any item is made, since the progress bar needs its total first and ItemOf
    // would find the new items afterwards. Two new entries of 12 and 20 tiles give 32; one already
    // shown adds nothing.
    int tiles = 0;
    for (const AerialPhotoData& entry : qAsConst(photos))
        if (entry.Displayed && !ItemOf(entry))
            tiles += LevelZeroTiles(entry);
    XBaseMapsState& state = XBaseMapsState::Current();
    state.ShowProgress(tr("Loading Aerial(s)..."), tiles);
    // Lets the progress bar appear while clicks and keys wait, so the user can't change the tree
    // during the walk below.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const BusyFlag busy;
    for (int i = 0; i < photos.size(); ++i) {
        AerialPhotoData& entry = photos[i];
        XTiledMapItem* shown = ItemOf(entry);
        if (entry.Displayed && !shown) {
            auto* item = new XTiledMapItem(this, entry);
            if (!item->IsValid()) {
                delete item;
                // Clearing the flag keeps the list true to the tree when a photograph yields no
                // valid item.
                entry.Displayed = false;
            }
        } else if (!entry.Displayed && shown) {
            shown->Hide(true);
            delete shown;
        }
    }
    state.HideProgress();
    return tiles;
}

bool XMapFolder::UpdateAerialPhotoItems()
{
    XBaseMapsState& state = XBaseMapsState::Current();
    QList<AerialPhotoData>* photos = state.ProjectAerialPhotos();
    int tiles = 0;
    if (photos) {
        // Every entry's flag is overwritten, so FollowSelection also removes items whose
        // photograph is not marked DefaultOn.
        for (AerialPhotoData& entry : *photos)
            entry.Displayed = entry.DefaultOn == 1;
        tiles = FollowSelection(*photos);
    }
    XTreeState::Current().SetBusy(false);
    // The tile count decides the answer: without a list, or with no newly chosen entry, it is 0
    // and the folder ends unchecked and closed.
    const bool added = tiles > 0;
    state.AerialFolderChecked() = added;
    state.AerialFolderExpanded() = added;
    SetChecked(added, true);
    setExpanded(added);
    return added;
}

void XMapFolder::AddXItem()
{
    XBaseMapsState& state = XBaseMapsState::Current();
    QList<AerialPhotoData>* photos = state.ProjectAerialPhotos();
    // Nothing before the service has delivered the list.
    if (!photos || !state.ProjectAerialPhotosLoaded())
        return;
    XTreeState& tree = XTreeState::Current();
    tree.WriteRunTimeLog(QStringLiteral("XMapFolder::AddXItem"));
    // Photographs already on the map must be flagged before the dialog is filled, or
    // FollowSelection would take an unflagged one for cleared and delete its item.
    for (AerialPhotoData& entry : *photos)
        if (ItemOf(entry))
            entry.Displayed = true;
    XMapSelectionDialog dialog(tree.MainWindow(),
                               Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(tr("Aerial Photos"));
    dialog.setModal(true);
    dialog.RestoreSettings();
    dialog.Fill(*photos);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FollowSelection(*photos);
    // The ancestors are checked as well because UpdateTilesForView loads nothing while one of them
    // is unchecked.
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
}

QMenu* XMapFolder::MakeContextMenu()
{
    // The menu is made without a parent, so deleting it is left to the caller.
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/db.png")), tr("Add/Remove..."), this, &XMapFolder::AddXItem);
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}
