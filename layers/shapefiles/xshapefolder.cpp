/*
 * Keeps the shapefile layers below one tree folder in step with the project's list, where each
 * record carries a selection flag and a pointer to its item. AddXItem lets the selection dialog
 * change the flags and UpdateShapefileItems sets them from DefaultOn; both then walk the list,
 * making an item for a flagged record without one and deleting the item of a record no longer
 * flagged. Items also come from a saved document through MakeItem and from a local file through
 * AddOfflineXItem. Items take their panes and legend entries from the makers that Register
 * installs, so it has to run before they are built.
 */
#include "layers/shapefiles/xshapefolder.h"

#include "layers/common/xshapefileselectiondialog.h"
#include "layers/shapefiles/xshapefilepropertytable.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/xshapesettingtable.h"
#include "layers/shapefiles/xshapesymbolchecklistitem.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xmapstate.h"
#include "service/retrieverprogress.h"
#include "service/shapefiledata.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTreeWidget>

namespace {
// The functions look the state up when they are called, not when this constant is initialised, so
// XShapefilesState is not touched during static initialisation.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XShapefilesState::Current().FolderExpanded(); },
                                          []() -> bool& { return XShapefilesState::Current().FolderChecked(); }};

// The main window's progress bar for a walk over the project's list.
class ListProgress
{
public:
    ListProgress(const QString& text, int steps) : m_progress(XShapefilesState::Current().Progress())
    {
        // Without a progress bar the walk still runs; the destructor and Set test the pointer for
        // the same reason.
        if (!m_progress)
            return;
        m_progress->SetRange(0, steps);
        m_progress->SetValue(0);
        m_progress->SetText(text);
        m_progress->Show();
        m_progress->ProcessEvents();
    }
    ~ListProgress()
    {
        if (!m_progress)
            return;
        // The reset happens when the object leaves its scope, so the inner braces in the callers
        // decide when the bar disappears.
        m_progress->SetRange(0, 0);
        m_progress->SetValue(0);
        m_progress->Hide();
    }
    // A copy's destructor would hide the bar while the walk still reports to it.
    ListProgress(const ListProgress&) = delete;
    ListProgress& operator=(const ListProgress&) = delete;
    void Set(int done)
    {
        if (m_progress)
            m_progress->SetValue(done);
    }

private:
    RetrieverProgress* m_progress;
};
} // namespace

XShapeFolder::XShapeFolder(XFolder* parent, const QString& name) : XRememberedFolder(parent, name, kFlags)
{
    m_folderKey = QStringLiteral("Shapefile");
}

XShapeFolder::XShapeFolder(XObjectList* tree, const QString& name) : XRememberedFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Shapefile");
}

XShapeFolder::~XShapeFolder() = default;

void XShapeFolder::Register()
{
    RegisterClass<XShapeFolder>("XShapeFolder");
    XShapeItem::PartMakers& parts = XShapeItem::Parts();
    // An item reaches these types only through the makers, and one left unset means that the item
    // goes without that part.
    parts.settingPane = [](XShapeItem* item) -> XPropertyTableWidget* {
        return new XShapeSettingTable(item, XTreeState::Current().settingDock);
    };
    parts.propertyPane = [](XShapeItem* item) -> XPropertyTableWidget* {
        return new XShapefilePropertyTable(item, XTreeState::Current().propertyDock);
    };
    parts.showRecord = [](XPropertyTableWidget* pane, int record) {
        if (auto* properties = qobject_cast<XShapefilePropertyTable*>(pane))
            properties->ShowRecord(record);
    };
    parts.legendEntry = [](XShapeItem* owner, int mode, int index, const QString& label,
                           const QImage& swatch) -> XItem* {
        auto* entry = new XShapeSymbolCheckListItem(mode, index, owner, label);
        entry->setIcon(0, QIcon(QPixmap::fromImage(swatch)));
        entry->SyncFromClass();
        entry->Arm();
        return entry;
    };
}

QList<XShapeItem*> XShapeFolder::Layers() const
{
    return ChildrenOf<XShapeItem>();
}

QMenu* XShapeFolder::MakeContextMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/db.png")), tr("Add/Remove..."), this, &XShapeFolder::AddXItem);
    const XShapefilesState& state = XShapefilesState::Current();
    // An imported file is accepted only if its projection can be transformed to the map's, so the
    // entry is left out until the map has a reference.
    if (state.MapSpatialReference() && state.MayImportShapefiles()) {
        menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(":/images/import.png")), tr("Import..."), this,
                        &XShapeFolder::AddOfflineXItem);
    }
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}

std::unique_ptr<ZObjectData> XShapeFolder::CreateData(const QString& key)
{
    if (!AcceptsKey(key))
        return nullptr;
    return std::make_unique<ZShapeData>();
}

XObjectItem* XShapeFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    std::unique_ptr<ZShapeData> shapes(TakeData<ZShapeData>(data));
    if (!shapes)
        return nullptr;
    auto* item = new XShapeItem(this, std::move(shapes));
    // A restored project shapefile is the item of its record again.
    if (item->IsValid() && !item->Uid().isEmpty()) {
        if (QList<ShapefileData>* list = XShapefilesState::Current().ProjectShapefileList()) {
            for (ShapefileData& record : *list) {
                // Only a record without an item is taken, so of two items with the same uid the
                // second cannot displace the first. Flag and pointer are set together: the next
                // walk then neither makes a second item nor removes this one.
                if (record.uid == item->Uid() && !record.Item) {
                    record.Item = item;
                    record.flag = true;
                    break;
                }
            }
        }
    }
    return item;
}

XShapeItem* XShapeFolder::AddItem(ShapefileData& record)
{
    auto* item = new XShapeItem(this, record);
    // The record does not point at the new item yet, so the item's destructor finds nothing to
    // reset and the flag is cleared here. Left set, it would make the next walk try the same
    // shapefile again.
    if (!item->IsValid()) {
        delete item;
        record.Item = nullptr;
        record.flag = false;
        return nullptr;
    }
    record.Item = item;
    return item;
}

void XShapeFolder::RemoveItem(ShapefileData& record)
{
    // The pointer is read before the record is cleared, and the record is cleared before the item
    // goes, so the list does not refer to an item under destruction.
    auto* item = qobject_cast<XShapeItem*>(record.Item);
    record.Item = nullptr;
    record.flag = false;
    if (item) {
        // Takes the drawing off the renderer and drops its pick while the item is still whole.
        item->Hide(true);
        delete item;
    }
}

void XShapeFolder::ShowCheckedLayers()
{
    // Show returns at once below an unchecked ancestor, so the layers need not be visited.
    if (!AllAncestorsChecked())
        return;
    for (XShapeItem* layer : Layers())
        if (layer->IsChecked())
            layer->Show(true);
}

void XShapeFolder::AddXItem()
{
    XShapefilesState& state = XShapefilesState::Current();
    QList<ShapefileData>* list = state.ProjectShapefileList();
    // Nothing before the service has delivered the list.
    if (!list || !state.ProjectShapefilesLoaded())
        return;
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XShapeFolder::AddXItem"));
    // A shapefile on the map shows checked.
    for (XShapeItem* child : Layers()) {
        for (ShapefileData& record : *list) {
            // Imported shapefiles have an empty uid and belong to no record.
            if (!child->Uid().isEmpty() && record.uid == child->Uid()) {
                record.flag = true;
                record.Item = child;
                break;
            }
        }
    }
    XShapefileSelectionDialog dialog(XTreeState::Current().MainWindow(), Qt::Dialog | Qt::WindowTitleHint
                                                                             | Qt::WindowSystemMenuHint
                                                                             | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    dialog.setWindowTitle(tr("Shapefiles"));
    dialog.Fill(*list);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The bar's range covers only the items to be made. With three shapefiles newly selected, two
    // on the map already and one deselected, it runs from 0 to 3; the removal does not move it.
    int toMake = 0;
    for (const ShapefileData& record : qAsConst(*list))
        if (record.flag && !record.Item)
            ++toMake;
    const XMapState::WaitCursor cursor;
    {
        ListProgress progress(tr("Loading and rendering Shapefile(s)..."), toMake);
        state.SetBusy(true);
        int made = 0;
        for (int i = 0; i < list->size(); ++i) {
            ShapefileData& record = (*list)[i];
            if (record.flag && !record.Item) {
                // AddItem clears the flag of a record that does not build, yet the step is
                // counted, so the bar still reaches its end.
                AddItem(record);
                progress.Set(++made);
            } else if (!record.flag && record.Item) {
                RemoveItem(record);
            }
        }
        state.SetBusy(false);
    }
    // The ancestors are checked as well, since a layer is not shown while one of them is off.
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
    UpdateItems();
}

bool XShapeFolder::UpdateShapefileItems()
{
    XShapefilesState& state = XShapefilesState::Current();
    // References into the shared state, the same flags that kFlags hands to the base class;
    // writing them changes what is remembered.
    bool& checked = state.FolderChecked();
    bool& expanded = state.FolderExpanded();
    QList<ShapefileData>* list = state.ProjectShapefileList();
    const int count = list ? list->size() : 0;
    // The flags of the whole list are overwritten, so an earlier choice from the dialog does not
    // survive a reload.
    if (list)
        for (ShapefileData& record : *list)
            record.flag = record.DefaultOn == 1;
    {
        ListProgress progress(tr("Loading Shapefile(s)..."), count);
        state.SetBusy(true);
        // One default shapefile with an item is enough to check and expand the folder. If records
        // have DefaultOn 1, 0, 1 and the first does not build, the third still sets both. If none
        // has an item, the folder ends unchecked and keeps its expanded state.
        checked = false;
        for (int i = 0; i < count; ++i) {
            ShapefileData& record = (*list)[i];
            if (record.flag) {
                if (!record.Item)
                    AddItem(record);
                if (record.Item)
                    checked = expanded = true;
            } else if (record.Item) {
                RemoveItem(record);
            }
            progress.Set(i + 1);
        }
        state.SetBusy(false);
    }
    // A copy, so that the test below and the result do not depend on what SetChecked does to the
    // shared flag.
    const bool show = checked;
    SetChecked(show, true);
    setExpanded(expanded);
    // A folder checked already is not shown again by its check box.
    if (show)
        ShowCheckedLayers();
    return show;
}

void XShapeFolder::AddOfflineXItem()
{
    // This constructor opens the file dialog itself and reports a refused file, so a cancelled or
    // refused choice only leaves an invalid item to delete.
    auto* item = new XShapeItem(this);
    if (!item->IsValid()) {
        delete item;
        return;
    }
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
    if (auto* tree = qobject_cast<XObjectList*>(treeWidget())) {
        tree->setCurrentItem(item);
        tree->ClickedItem(item, 0);
    }
    UpdateItems();
}
