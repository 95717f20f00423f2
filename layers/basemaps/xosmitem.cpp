/*
 * Ties one web-tile map's data object, visual and panes to its tree entry. Both constructors hand
 * the data to the base class, keep a plain pointer to it and go through Build, which alone marks
 * the item valid. Two flags must be kept apart: switchedOn is the user's check box, addedToMap
 * says whether the tiles are in the renderer. SetVisible records the first and calls Show or Hide,
 * which change the second, and the update timer is started afterwards.
 */
#include "layers/basemaps/xosmitem.h"

#include "layers/basemaps/vosm.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/xosmfolder.h"
#include "layers/basemaps/xosmpropertytable.h"
#include "layers/basemaps/xosmsettingtable.h"
#include "layers/basemaps/zosm.h"
#include "map/xmapstate.h"
#include "service/osmdata.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xrememberedfolder.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QTimer>

#include <vtkRenderer.h>

namespace {
// Starting a running timer begins the wait again, so quick changes of the check box end in one
// timeout.
constexpr int kUpdateDelayMs = 200;

vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}
} // namespace

XOSMItem::XOSMItem(XOSMFolder* folder, const OSMData& record) : XObjectItem(folder, record.name)
{
    XTreeState::Current().SetDocumentModified();
    auto map = std::make_unique<ZOSM>(&record);
    map->name = record.name;
    // The plain pointer is taken before the move empties the unique_ptr.
    m_map = map.get();
    m_uid = record.uid;
    SetData(std::move(map));
    // Build(false) has set addedToMap, so a map that built ends up checked; a failed one keeps its
    // box as it was.
    if (Build(false)) {
        // The tree's reaction to the check box shows the map.
        setCheckState(0, m_map->addedToMap ? Qt::Checked : Qt::Unchecked);
    }
}

XOSMItem::XOSMItem(XOSMFolder* folder, std::unique_ptr<ZOSM> map) : XObjectItem(folder, QStringLiteral("Base Map"))
{
    if (!map)
        return;
    m_map = map.get();
    SetData(std::move(map));
    // A project map the current project no longer lists is not restored.
    if (!m_map->uid.isEmpty()) {
        XBaseMapsState& state = XBaseMapsState::Current();
        const QList<OSMData>* listed = state.ProjectBaseMapList();
        bool found = false;
        if (listed) {
            for (const OSMData& record : *listed)
                found = found || record.uid == m_map->uid;
        }
        // Leaving before Build means SetValid(true) is not reached and the item gets no visual and
        // no panes.
        if (!found)
            return;
    }
    m_uid = m_map->uid;
    // The tree answers a changed text as a changed check box: the stored
    // flag must survive it until the folder applies it.
    const bool visible = m_map->switchedOn;
    setText(0, m_map->name);
    m_map->switchedOn = visible;
    Build(true);
}

XOSMItem::~XOSMItem()
{
    // No timeout may reach an item that is being taken apart.
    UpdateTimer()->stop();
    // The project's records no longer point here.
    if (QList<OSMData>* maps = XBaseMapsState::Current().ProjectBaseMapList()) {
        for (OSMData& record : *maps) {
            // The pointer finds a linked record, the uid also one that was not linked yet, such as
            // after a failed build. The test for an empty uid keeps a custom map from clearing
            // records that have no uid either.
            if (record.Item == this || (!m_uid.isEmpty() && record.uid == m_uid)) {
                record.Item = nullptr;
                record.IsDisplayed = 0;
            }
        }
    }
}

VOSM* XOSMItem::Tiles() const
{
    return dynamic_cast<VOSM*>(Visual());
}

// Makes the visual, builds it and only then marks the item valid and creates the panes. On failure
// the visual stays set, but the item has no panes.
bool XOSMItem::Build(bool fromDocument)
{
    // Cleared first, so a stop left from before does not end the loading that the build starts.
    m_map->SetStopFlag(false);
    auto visual = std::make_unique<VOSM>(m_map);
    VOSM* tiles = visual.get();
    SetVisual(std::move(visual));
    SetObjectId(m_map->guid);
    if (vtkRenderer* renderer = MainRenderer())
        tiles->RemoveFromRenderer(renderer, false);
    // Set before Rebuild and Create, so that both see the state of a shown map. For a document row
    // the stored flags stay as they were read.
    if (!fromDocument) {
        // A new map is on the map at once, folded.
        m_map->addedToMap = true;
        m_map->itemExpanded = false;
        m_map->switchedOn = true;
    }
    // A stored visible map loads its tiles during the build.
    if (!tiles->Rebuild() || !tiles->Create(false, 0))
        return false;
    SetValid(true);
    // A document row is not put into the renderer here; that waits until its check state is
    // applied.
    if (!fromDocument) {
        if (vtkRenderer* renderer = MainRenderer())
            tiles->AddToRenderer(renderer, true);
    }
    XTreeState& state = XTreeState::Current();
    auto* setting = new XOSMSettingTable(m_map, tiles, this, state.settingDock);
    setting->hide();
    auto* property = new XOSMPropertyTable(m_map, state.propertyDock);
    SetPanes(setting, property);
    return true;
}

// The box is remembered even when an ancestor is unchecked: visible = true under an unchecked
// folder leaves switchedOn true while the map is hidden and its loading stopped.
void XOSMItem::SetVisible(bool visible)
{
    if (!m_map)
        return;
    m_map->switchedOn = visible;
    XTreeState::Current().SetDocumentModified();
    if (AllAncestorsChecked() && visible) {
        m_map->SetStopFlag(false);
        Show(true);
    } else {
        m_map->SetStopFlag(true);
        Hide(true);
    }
    UpdateTimer()->setSingleShot(true);
    UpdateTimer()->start(kUpdateDelayMs);
}

void XOSMItem::Show(bool render)
{
    XTreeState::Current().SetDocumentModified();
    VOSM* tiles = Tiles();
    // The guard makes a repeated call harmless: tiles already on the map are neither resumed nor
    // added again.
    if (tiles && m_map && !m_map->addedToMap) {
        m_map->addedToMap = true;
        tiles->ResumeLoading();
        if (vtkRenderer* renderer = MainRenderer())
            tiles->AddToRenderer(renderer, render);
    }
    XObjectItem::Show(render);
    UpdateTimer()->setSingleShot(true);
    UpdateTimer()->start(kUpdateDelayMs);
}

void XOSMItem::Hide(bool render)
{
    XTreeState::Current().SetDocumentModified();
    VOSM* tiles = Tiles();
    if (tiles && m_map && m_map->addedToMap) {
        // Loading is suspended before the tiles leave the renderer, and addedToMap falls last,
        // mirroring Show.
        tiles->SuspendLoading();
        if (vtkRenderer* renderer = MainRenderer())
            tiles->RemoveFromRenderer(renderer, render);
        m_map->addedToMap = false;
    }
    XObjectItem::Hide(render);
}

// Asks for the tiles of the present view, but only for a map that is checked along with its
// ancestors.
void XOSMItem::Rebuild(bool)
{
    VOSM* tiles = Tiles();
    if (!tiles || !IsChecked() || !AllAncestorsChecked())
        return;
    tiles->ResumeLoading();
    XTreeState::Current().SetBusy(false);
}

void XOSMItem::MakeCurrent()
{
    XTreeState& state = XTreeState::Current();
    state.ClearPickedFeature();
    // The comparison avoids putting in a pane that is already shown.
    if (state.settingDock && state.settingDock->ShownWidget() != SettingPane())
        state.settingDock->SetTableWidget(SettingPane());
    if (state.propertyDock && state.propertyDock->ShownWidget() != PropertyPane())
        state.propertyDock->SetTableWidget(PropertyPane());
    if (PropertyPane())
        PropertyPane()->resizeRowsToContents();
}

QMenu* XOSMItem::MakeContextMenu()
{
    auto* menu = new QMenu;
    QAction* remove = menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), tr("Remove Item"));
    if (auto* tree = qobject_cast<XObjectList*>(treeWidget()))
        connect(remove, &QAction::triggered, tree, &XObjectList::removeObject);
    const XBaseMapsState& state = XBaseMapsState::Current();
    const int account = state.OfflineAccountId();
    // Offered only for a project map and only to the named account. An account id of 0 matches
    // nobody, even if the signed-in id were 0 as well.
    if (!m_uid.isEmpty() && account > 0 && state.SignedInUserId() == account)
        menu->addAction(QIcon(QStringLiteral(":/images/import.png")), tr("Store Tiles for Offline Use"), this,
                        &XOSMItem::cacheTiles);
    menu->addSeparator();
    if (PreviousSibling())
        menu->addAction(QIcon(QStringLiteral(":/images/northarrow.png")), tr("Move Up"), this, &XItem::moveUp);
    if (NextSibling())
        menu->addAction(QIcon(QStringLiteral(":/images/southarrow.png")), tr("Move Down"), this, &XItem::moveDown);
    return menu;
}

void XOSMItem::ShowContextMenu()
{
    // exec returns once the menu is closed, and the pointer then frees the menu.
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}

void XOSMItem::cacheTiles()
{
    VOSM* tiles = Tiles();
    if (!tiles || !m_map)
        return;
    // A stop asked before does not end this walk before it starts.
    m_map->SetStopFlag(false);
    tiles->CacheTilesForOffline();
}
