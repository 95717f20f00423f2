/*
 * Keeps the web-tile base maps in the tree in step with the project's record list. A list load or
 * the user's choice sets IsDisplayed on the records, and FollowSelection then creates or deletes
 * items until record.Item agrees with the flag. Document rows come in through CreateData and
 * MakeItem, which ties them to their records again. Custom maps have an empty uid and no record in
 * the list, so this matching passes them by. Stop flags, reloading and cache expiry reach the
 * checked maps only.
 */
#include "layers/basemaps/busyflag.h"
#include "layers/basemaps/xosmfolder.h"

#include "data/xmessagesink.h"
#include "layers/basemaps/addbasemapdialog.h"
#include "layers/basemaps/vosm.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/xosmitem.h"
#include "layers/basemaps/zosm.h"
#include "layers/common/xosmselectiondialog.h"
#include "service/osmdata.h"
#include "tree/xtreestate.h"

#include <QIcon>
#include <QMenu>

namespace {
// Both functions return references, so a write through them lands in the same shared flags that
// UpdateBaseMapItems sets directly.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XBaseMapsState::Current().FolderExpanded(); },
                                          []() -> bool& { return XBaseMapsState::Current().FolderChecked(); }};

} // namespace

XOSMFolder::XOSMFolder(XObjectList* tree, const QString& name) : XRememberedFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Base Map");
    m_secondKey = QStringLiteral("Street Map");
}

XOSMFolder::~XOSMFolder() = default;

void XOSMFolder::Register()
{
    RegisterClass<XOSMFolder>("XOSMFolder");
}

void XOSMFolder::SetVisible(bool visible)
{
    // The stop flags change before the base class reacts: hiding tells the checked maps to stop
    // first, showing lets them load again first.
    if (childCount() > 0)
        SetStopLoading(!visible);
    XRememberedFolder::SetVisible(visible);
}

QList<XOSMItem*> XOSMFolder::Maps() const
{
    return ChildrenOf<XOSMItem>();
}

// Maps() returns a list of its own, so the walk runs over a snapshot; a step must not delete a map
// that is still to come.
void XOSMFolder::ForCheckedMaps(const std::function<void(XOSMItem*)>& step)
{
    for (XOSMItem* map : Maps())
        if (map->IsChecked())
            step(map);
}

void XOSMFolder::DeleteAllChildren()
{
    XRememberedFolder::DeleteAllChildren();
    // Comes after the deletion so that the logo is worked out from the emptied folder.
    XBaseMapsState::Current().RefreshMapLogo();
}

void XOSMFolder::AbortAll()
{
    SetStopLoading(true);
}

void XOSMFolder::SetStopLoading(bool stop)
{
    ForCheckedMaps([stop](XOSMItem* map) {
        if (map->Map())
            map->Map()->SetStopFlag(stop);
    });
}

void XOSMFolder::UpdateItems()
{
    // With an unchecked ancestor no map is on view, so nothing is suspended or requested.
    if (!AllAncestorsChecked())
        return;
    // Lives until the function returns and so spans both passes below.
    const BusyFlag busy;
    // Every map lets go of what it asked before any asks anew.
    ForCheckedMaps([](XOSMItem* map) {
        if (VOSM* tiles = map->Tiles())
            tiles->SuspendLoading();
    });
    ForCheckedMaps([](XOSMItem* map) {
        if (VOSM* tiles = map->Tiles())
            tiles->ResumeLoading();
    });
}

void XOSMFolder::ClearCache()
{
    ForCheckedMaps([](XOSMItem* map) {
        if (map->Map())
            map->Map()->ExpireStoredTiles();
    });
}

// Gives an empty ZOSM for a row whose key belongs to this folder and null for any other key.
std::unique_ptr<ZObjectData> XOSMFolder::CreateData(const QString& key)
{
    if (!AcceptsKey(key))
        return nullptr;
    return std::make_unique<ZOSM>();
}

XObjectItem* XOSMFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    // Ownership passes from the general pointer to a typed one, and from there to the new item.
    std::unique_ptr<ZOSM> map(TakeData<ZOSM>(data));
    if (!map)
        return nullptr;
    // The item is returned even when it is not valid, for example when its project map is no
    // longer listed; only a valid one is tied to a record.
    auto* item = new XOSMItem(this, std::move(map));
    // A restored project map is the item of its record again.
    if (item->IsValid() && !item->Uid().isEmpty()) {
        if (QList<OSMData>* maps = XBaseMapsState::Current().ProjectBaseMapList()) {
            for (OSMData& record : *maps) {
                if (record.uid == item->Uid()) {
                    record.Item = item;
                    record.IsDisplayed = 1;
                }
            }
        }
    }
    return item;
}

// Takes a record to a built item and stores the link in record.Item. If the build fails, deleting
// the item also runs its destructor, which clears Item and IsDisplayed on a listed record with the
// same uid, so a failed project map does not stay flagged as shown.
XOSMItem* XOSMFolder::AddItem(OSMData& record)
{
    auto* item = new XOSMItem(this, record);
    if (!item->IsValid()) {
        delete item;
        return nullptr;
    }
    record.Item = item;
    return item;
}

void XOSMFolder::FollowSelection(QList<OSMData>& maps)
{
    // Only disagreements are acted on: flagged without an item builds one, unflagged with an item
    // removes it. Records whose flag and item agree are left alone, so a map that stays on is not
    // loaded anew.
    for (int i = 0; i < maps.size(); ++i) {
        OSMData& record = maps[i];
        if (record.IsDisplayed && !record.Item) {
            AddItem(record);
        } else if (!record.IsDisplayed && record.Item) {
            auto* item = qobject_cast<XOSMItem*>(record.Item);
            // The link is cut before the item goes, so the record does not point to a deleted
            // object.
            record.Item = nullptr;
            record.IsDisplayed = 0;
            if (item) {
                // Takes the tiles off the renderer while the item and its visual still exist.
                item->Hide(true);
                delete item;
            }
        }
    }
}

void XOSMFolder::ShowFolder()
{
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
    XBaseMapsState::Current().RefreshMapLogo();
}

bool XOSMFolder::UpdateBaseMapItems()
{
    XBaseMapsState& state = XBaseMapsState::Current();
    if (QList<OSMData>* maps = state.ProjectBaseMapList()) {
        // Only the value 1 switches a map on; 0 or 2, for example, both give 0. Earlier choices of
        // the user are overwritten here.
        for (OSMData& record : *maps)
            record.IsDisplayed = record.DefaultOn == 1 ? 1 : 0;
        FollowSelection(*maps);
    }
    // Counts custom maps too, so a folder holding only those remains checked and open.
    if (childCount() == 0) {
        SetChecked(false, true);
        setExpanded(false);
        state.RefreshMapLogo();
        return false;
    }
    state.FolderChecked() = true;
    state.FolderExpanded() = true;
    SetChecked(true, true);
    setExpanded(true);
    state.RefreshMapLogo();
    return true;
}

void XOSMFolder::AddXItem()
{
    XBaseMapsState& state = XBaseMapsState::Current();
    QList<OSMData>* maps = state.ProjectBaseMapList();
    // Nothing before the service has delivered the list.
    if (!maps || !state.ProjectBaseMapsLoaded())
        return;
    if (maps->isEmpty()) {
        XMessageSink::Show(XMessageSink::Information, tr("No base maps are assigned to the current project."),
                           tr("Base Maps"));
        state.RefreshMapLogo();
        return;
    }
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XOSMFolder::AddXItem"));
    // Ties items already in the tree to their records before anything is added; otherwise a
    // restored map would look missing and be built a second time. Custom maps are skipped by their
    // empty uid.
    for (XOSMItem* child : Maps()) {
        for (OSMData& record : *maps) {
            if (!child->Uid().isEmpty() && record.uid == child->Uid()) {
                record.IsDisplayed = 1;
                record.Item = child;
            }
        }
    }
    // With a single record there is nothing to choose, so it is switched on without the dialog.
    if (maps->size() == 1) {
        OSMData& record = (*maps)[0];
        record.IsDisplayed = 1;
        if (!record.Item)
            AddItem(record);
        ShowFolder();
        return;
    }
    XOSMSelectionDialog dialog(XTreeState::Current().MainWindow(),
                               Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.Fill(*maps);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's outcome is read from the IsDisplayed flags of the list itself.
    FollowSelection(*maps);
    ShowFolder();
}

void XOSMFolder::AddCustomXOSMItem()
{
    XBaseMapsState& state = XBaseMapsState::Current();
    OSMData record;
    AddBaseMapDialog dialog(XTreeState::Current().MainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    record.name = dialog.leName->text();
    record.URL = dialog.leServer->text();
    record.minZoomLevel = dialog.sbMinZoomLevel->value();
    record.maxZoomLevel = dialog.sbMaxZoomLevel->value();
    record.Layer = dialog.sbLayer->value();
    record.Opacity = dialog.sbOpacity->value();
    record.comments = dialog.teComments->toPlainText();
    record.CacheMap = false;
    // The empty uid marks the map as custom: it is not matched with project records, not dropped
    // on restore and not offered for offline storage.
    record.uid.clear();
    XOSMItem* item = AddItem(record);
    record.Item = nullptr; // the record is not kept
    state.RefreshMapLogo();
    if (!item)
        return;
    SetChecked(true, true);
    setExpanded(true);
    if (QTreeWidget* tree = treeWidget())
        tree->setCurrentItem(item);
    state.RefreshMapLogo();
}

QMenu* XOSMFolder::MakeContextMenu()
{
    auto* menu = new QMenu;
    const QList<OSMData>* maps = XBaseMapsState::Current().ProjectBaseMapList();
    const int records = maps ? maps->size() : 0;
    const QIcon add(QStringLiteral(":/images/db.png"));
    // One record gives "Add..." only while the folder is empty; with one record and one item there
    // is no entry, as nothing is left to add. Two or more records give "Add/Remove..." in either
    // case.
    if (records == 1 && childCount() == 0)
        menu->addAction(add, tr("Add..."), this, &XOSMFolder::AddXItem);
    else if (records >= 2)
        menu->addAction(add, tr("Add/Remove..."), this, &XOSMFolder::AddXItem);
    if (records > 0) {
        menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(":/images/users.png")), tr("Add Custom Map..."), this,
                        &XOSMFolder::AddCustomXOSMItem);
    }
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}
