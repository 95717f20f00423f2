/*
 * Runs a tree folder's operations over its child items: showing, hiding, deleting, aborting,
 * reading items in and snapping legends. The menu slots stop tile loads and run the bulk methods
 * inside XTreeGuard. Visual updates go through RunLayerPass, which holds the application's busy
 * flag; removal waits for that flag to clear. Scope objects set the flags and the wait cursor and
 * put them back on every return. CreateData and MakeItem return null here, which ends item making
 * early.
 */
#include "tree/xfolder.h"

#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreeguard.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {
// Sets a flag for the life of a scope and puts it back on every way out.
class FlagScope
{
public:
    // Keeps the earlier value, so in nested scopes the inner one leaves the flag set and the
    // outermost one puts it back.
    explicit FlagScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_previous; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

// The application's busy flag for the life of a layer pass.
class BusyScope
{
public:
    BusyScope() : m_previous(XTreeState::Current().IsBusy()) { XTreeState::Current().SetBusy(true); }
    ~BusyScope() { XTreeState::Current().SetBusy(m_previous); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool m_previous;
};

class WaitCursor
{
public:
    WaitCursor() : m_set(XUtility::SetWaitCursor()) {}
    ~WaitCursor() { XUtility::RestoreCursor(&m_set); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set;
};

void RenderMain()
{
    XMapState* map = XMapState::Get();
    // The clipping planes are refitted first, or changed geometry could be cut off in the render.
    if (map->renderer)
        map->renderer->ResetCameraClippingRange();
    if (map->renderWindow)
        map->renderWindow->Render();
}
} // namespace

XFolder::XFolder(XObjectList* tree, const QString& name) : XItem(tree, name)
{
    Init();
}

XFolder::XFolder(XFolder* parent, const QString& name) : XItem(parent, name)
{
    Init();
}

XFolder::~XFolder() = default;

void XFolder::Init()
{
    m_isFolder = true;
    // Setting a check state is what gives the tree item its check box.
    setCheckState(0, Qt::Unchecked);
}

XObjectList* XFolder::Tree() const
{
    return qobject_cast<XObjectList*>(treeWidget());
}

bool XFolder::AcceptsKey(const QString& key) const
{
    // Without this an empty key would match a folder whose own key is empty.
    if (key.isEmpty())
        return false;
    return key == m_folderKey || (!m_secondKey.isEmpty() && key == m_secondKey);
}

// Returns a snapshot of the direct children, so adding items during a loop does not disturb it,
// but a pointer dangles once its child is deleted.
QList<XItem*> XFolder::Children() const
{
    QList<XItem*> children;
    for (int i = 0; i < childCount(); ++i) {
        if (XItem* c = From(child(i)))
            children.append(c);
    }
    return children;
}

// Passes the call to checked children only and changes no check mark itself, so Show after Hide
// can reach the same children.
void XFolder::ShowOrHideChildren(bool show, bool render)
{
    FlagScope bulk(m_bulkOperation);
    WaitCursor cursor;
    XTreeState::Current().SetDocumentModified();
    for (XItem* c : Children()) {
        if (!c->IsChecked())
            continue;
        if (show)
            c->Show(render);
        else
            c->Hide(render);
    }
}

void XFolder::Show(bool render)
{
    ShowOrHideChildren(true, render);
}

void XFolder::Hide(bool render)
{
    ShowOrHideChildren(false, render);
}

void XFolder::MakeCurrent()
{
    XTreeState& state = XTreeState::Current();
    if (state.settingDock)
        state.settingDock->SetTableWidget(nullptr);
    if (state.propertyDock)
        state.propertyDock->SetTableWidget(nullptr);
    state.ClearPickedFeature();
}

void XFolder::ShowAll()
{
    WaitCursor cursor;
    XTreeState::Current().SetDocumentModified();
    // The folder's own mark is set before the bulk flag goes up; the children's changes run under
    // it.
    SetChecked(true, true);
    FlagScope bulk(m_bulkOperation);
    for (XItem* c : Children()) {
        if (c->IsChecked())
            c->Show(true);
        else
            c->SetChecked(true, true);
    }
}

// Walks down into subfolders itself. Their check marks, like this folder's own, are not cleared
// here; only plain items are hidden and then unchecked.
void XFolder::HideAll()
{
    WaitCursor cursor;
    XTreeState::Current().SetDocumentModified();
    FlagScope bulk(m_bulkOperation);
    for (XItem* c : Children()) {
        if (c->IsFolder()) {
            static_cast<XFolder*>(c)->HideAll();
        } else {
            c->Hide(true);
            c->SetChecked(false, true);
        }
    }
}

// Deletes plain items at every depth but keeps the folders: with item A and a subfolder holding B,
// both A and B go and the empty subfolder stays. Work is aborted and the item hidden before its
// delete.
void XFolder::DeleteAllChildren()
{
    if (childCount() == 0)
        return;
    WaitCursor cursor;
    FlagScope bulk(m_bulkOperation);
    XTreeState::Current().SetDocumentModified();
    XItem* next = nullptr;
    for (XItem* c = From(FirstChild()); c; c = next) {
        // Fetched now, since c may be deleted below.
        next = c->NextSibling();
        if (c->IsFolder()) {
            static_cast<XFolder*>(c)->DeleteAllChildren();
            continue;
        }
        c->AbortWork();
        c->Hide(true);
        if (m_removingAll)
            c->OnRemove();
        delete c;
    }
}

bool XFolder::IsLegendWidgetActive()
{
    for (XItem* c : Children()) {
        XObjectItem* item = c->AsObjectItem();
        if (item && item->IsChecked() && item->LegendWidgetActive())
            return true;
    }
    return false;
}

void XFolder::DiscardData()
{
    for (XItem* c : Children()) {
        if (c->IsFolder()) {
            static_cast<XFolder*>(c)->DiscardData();
        } else if (XObjectItem* item = c->AsObjectItem()) {
            if (item->Data())
                XTreeState::Current().DiscardData(item->Data());
        }
    }
}

void XFolder::AbortAll()
{
    if (childCount() == 0)
        return;
    FlagScope bulk(m_bulkOperation);
    XTreeState::Current().SetDocumentModified();
    for (XItem* c : Children()) {
        if (c->IsFolder())
            static_cast<XFolder*>(c)->AbortAll();
        else
            c->AbortWork();
    }
}

void XFolder::RestoreState() {}

// Lists direct children, subfolders included. ObjectIds leaves out children without data, so
// entries of the two lists need not line up.
QStringList XFolder::Names(bool checkedOnly)
{
    QStringList names;
    for (XItem* c : Children()) {
        if (!checkedOnly || c->IsChecked())
            names.append(c->text(0));
    }
    return names;
}

QStringList XFolder::ObjectIds(bool checkedOnly)
{
    QStringList ids;
    for (XItem* c : Children()) {
        XObjectItem* item = c->AsObjectItem();
        if (!item || !item->Data())
            continue;
        if (!checkedOnly || c->IsChecked())
            ids.append(item->Data()->guid);
    }
    return ids;
}

std::unique_ptr<ZObjectData> XFolder::CreateData(const QString&)
{
    return nullptr;
}

XObjectItem* XFolder::MakeItem(std::unique_ptr<ZObjectData>)
{
    return nullptr;
}

void XFolder::MergeData(XObjectItem*, std::unique_ptr<ZObjectData>) {}

// Returns without reading a byte when CreateData gives null, so the stream stays where it was.
// Data read with a stream error is dropped and no item is made.
void XFolder::ItemFromStream(QDataStream& in)
{
    std::unique_ptr<ZObjectData> data = CreateData(m_folderKey);
    if (!data)
        return;
    data->Read(in);
    if (in.status() != QDataStream::Ok)
        return;
    ItemFromData(std::move(data));
}

// Takes over the data. Null comes back for missing data, no item or an invalid item, which is
// deleted here.
XObjectItem* XFolder::ItemFromData(std::unique_ptr<ZObjectData> data)
{
    if (!data)
        return nullptr;
    XObjectItem* item = MakeItem(std::move(data));
    if (!item)
        return nullptr;
    if (!item->IsValid()) {
        delete item;
        return nullptr;
    }
    if (item->Data())
        item->SetObjectId(item->Data()->guid);
    item->ApplyStoredStates();
    if (isExpanded()) {
        if (QTreeWidget* tree = treeWidget())
            tree->setCurrentItem(item);
    }
    return item;
}

// Takes charge of the item: on false an invalid one is already deleted, so the caller must not
// touch it again.
bool XFolder::AcceptNewItem(XObjectItem* item, const QString& logName)
{
    if (!item)
        return false;
    if (!item->IsValid()) {
        delete item;
        return false;
    }
    if (item->Data())
        item->SetObjectId(item->Data()->guid);
    // RunLayerPass skips a folder unless all its ancestors are checked, so the new item needs the
    // marks above it.
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
    if (XObjectList* tree = Tree()) {
        tree->setCurrentItem(item);
        tree->ClickedItem(item, 0);
    }
    XTreeState::Current().UpdateReportActions();
    XTreeState::Current().WriteRunTimeLog(logName);
    return true;
}

void XFolder::StopTileLoads()
{
    XTreeState::Current().SetStopLoading(true);
    if (XObjectList* tree = Tree())
        tree->AbortTileLoads();
}

void XFolder::removeAllObjects()
{
    XTreeState& state = XTreeState::Current();
    if (!state.AskYesNo(tr("Do you want to remove all items of the selected folder from Display?")))
        return;
    FlagScope removing(m_removingAll);
    XTreeGuard::Run(tr("Removing the folder's items"), [&] {
        StopTileLoads();
        // Another layer pass may be running inside an event loop; it must end
        // before its items go.
        while (state.IsBusy())
            XUtility::Wait(10);
        DeleteAllChildren();
        state.UpdateReportActions();
    });
}

void XFolder::showAllObjects()
{
    WaitCursor cursor;
    XTreeGuard::Run(tr("Showing the folder's items"), [this] {
        StopTileLoads();
        ShowAll();
    });
}

void XFolder::hideAllObjects()
{
    WaitCursor cursor;
    XTreeGuard::Run(tr("Hiding the folder's items"), [this] {
        StopTileLoads();
        HideAll();
    });
}

// Runs pass on the checked object items directly in this folder, with the busy flag held. False
// means nothing ran, because an ancestor is unchecked or m_group is set; true does not mean that
// some item was checked.
bool XFolder::RunLayerPass(const std::function<void(XObjectItem*)>& pass)
{
    if (!AllAncestorsChecked() || m_group)
        return false;
    BusyScope busy;
    XTreeGuard::Run(tr("Updating the folder's layers"), [&] {
        for (XItem* c : Children()) {
            if (XObjectItem* item = c->AsObjectItem(); item && item->IsChecked())
                pass(item);
        }
    });
    return true;
}

// Each item gets false and the window is rendered once at the end, or not at all when the pass did
// not run.
void XFolder::RemoveVisuals(bool render)
{
    const bool ran = RunLayerPass([](XObjectItem* item) { item->RemoveVisual(false); });
    if (ran && render)
        RenderMain();
}

void XFolder::RefreshVisuals()
{
    RunLayerPass([](XObjectItem* item) {
        if (item->Visual())
            item->Visual()->BringToFront();
    });
}

void XFolder::UpdateItems()
{
    RunLayerPass([](XObjectItem* item) { item->Rebuild(true); });
}

// Searches direct children only; the first match wins, and no match gives null.
XItem* XFolder::FindChildById(const QString& id)
{
    for (XItem* c : Children()) {
        XObjectItem* item = c->AsObjectItem();
        if (item && item->Data() && item->Data()->guid == id)
            return c;
    }
    return nullptr;
}

// *value is a fraction of the viewport, legend edges are pixels. With height 800, *value 0.5 is
// 400; an edge at 396 with tolerance 5 is 4 away, so *value becomes 396 / 800 = 0.495. *value
// changes only when the result is true.
bool XFolder::SnapLegendEdge(int edge, XItem* moving, double* value, double tolerance)
{
    XTreeState::Current().SetDocumentModified();
    vtkRenderer* renderer = XMapState::Get()->renderer;
    if (!renderer || !value)
        return false;
    const int* size = renderer->GetSize();
    const double w = size[0];
    const double h = size[1];
    // An empty viewport is refused, as the extent is a divisor below.
    if (w == 0 || h == 0)
        return false;
    // Goes depth first, and the first edge within tolerance wins, not the nearest.
    for (XItem* c : Children()) {
        if (!c->AllAncestorsChecked())
            continue;
        if (c->IsFolder()) {
            if (static_cast<XFolder*>(c)->SnapLegendEdge(edge, moving, value, tolerance))
                return true;
            continue;
        }
        XObjectItem* item = c->AsObjectItem();
        // The legend being moved is left out, or it could snap to itself.
        if (!item || !item->Data() || item == moving || !item->Data()->legend.visible)
            continue;
        const LogoData& legend = item->Data()->legend;
        double at = 0;
        double extent = 0;
        // Cases 0 and 2 measure along y, 1 and 3 along x; 0 and 1 take position plus size, 2 and 3
        // the position alone. Another edge number matches nothing.
        switch (edge) {
        case 0:
            at = legend.position.y + legend.size.y;
            extent = h;
            break;
        case 1:
            at = legend.position.x + legend.size.x;
            extent = w;
            break;
        case 2:
            at = legend.position.y;
            extent = h;
            break;
        case 3:
            at = legend.position.x;
            extent = w;
            break;
        default:
            continue;
        }
        // Compared in pixels, less a rounding allowance, so that an edge
        // exactly the tolerance away does not snap.
        if (std::fabs(*value * extent - at) < tolerance - 1e-6) {
            *value = at / extent;
            return true;
        }
    }
    return false;
}

void XFolder::AddCollectionEntries(QMenu* menu, bool hasItems)
{
    if (!menu || !hasItems)
        return;
    menu->addSeparator();
    menu->addAction(QIcon(QStringLiteral(":/images/show.png")), tr("Show All Items"), this, &XFolder::showAllObjects);
    menu->addAction(QIcon(QStringLiteral(":/images/hide.png")), tr("Hide All Items"), this, &XFolder::hideAllObjects);
    // Remove is left out during a layer pass, as removeAllObjects would have to wait for it to
    // end.
    if (!XTreeState::Current().IsBusy()) {
        menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(":/images/remove.png")), tr("Remove All Items"), this,
                        &XFolder::removeAllObjects);
    }
}
