/*
 * Builds the tree's fixed set of folders from one table and passes tree signals, document rows and
 * whole-map passes on to them. The constructor makes one folder per table row, so a FolderRow
 * value is at once the index into kFolders and into m_folders; enum and table must keep the same
 * order. Document rows are matched to a folder by key: CreateData gives an empty data object, the
 * caller fills it, and AddItem hands it back under the same key to become an entry. Clicks, ticks
 * and expansion end in calls on the XItem behind the row. Busy and loading flags in the shared
 * XTreeState hold some of these back.
 */
#include "tree/xobjectlist.h"

#include "data/zobjectdata.h"
#include "tree/xfolder.h"
#include "tree/xgtfolder.h"
#include "tree/xkindfolder.h"
#include "tree/xnwisfolder.h"
#include "tree/xnwqmcfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xqmfolder.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreeguard.h"
#include "tree/xtreestate.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QFontInfo>
#include <QHash>
#include <QHeaderView>
#include <QPixmap>

namespace {
// clang-format off
const XObjectList::FolderEntry kFolders[XObjectList::FolderRowCount] = {
    {"XViewFolder", "Views", -1, ":/images/view.png", "View", "", 3016, false, nullptr},
    {"XCaptionFolder", "Captions", -1, ":/images/caption.png", "Caption", "", 3026, false, nullptr},
    {"XOSMFolder", "Base Maps", -1, ":/images/roadsign16.png", "Base Map", "Street Map", 3007, false, nullptr},
    {"XPOIFolder", "Places", -1, ":/images/myplaces.png", "Places", "", 3018, false, nullptr},
    {"XQMFolder", "Quillmere", -1, ":/images/quillmere.png", "", "", 3017, true,
     "Quillmere Explorer: groundwater and surface-water data of the project"},
    {"XMapFolder", "Aerial Photos", XObjectList::QMFolderRow, ":/images/satellite.png", "Aerial Photo", "", 3000, false, nullptr},
    {"XShapeFolder", "Shapefiles", XObjectList::QMFolderRow, ":/images/shapefile.png", "Shapefile", "", 3002, false, nullptr},
    {"XStationFolder", "Wells", XObjectList::QMFolderRow, ":/images/well.png", "Well", "", 3003, false, nullptr},
    {"XSWStationFolder", "Surface Water Stations", XObjectList::QMFolderRow, ":/images/sw.png", "SWStation", "", 3006, false, nullptr},
    {"XWeatherStationFolder", "Weather Stations", XObjectList::QMFolderRow, ":/images/weather16x16.png", "Weather Stations", "", 3020, false, nullptr},
    {"XDMFolder", "Scatter Maps", XObjectList::QMFolderRow, ":/images/datamap.png", "Data Map", "", 3008, false, nullptr},
    {"XRMFolder", "Raster Maps", XObjectList::QMFolderRow, ":/images/3x3_grid16.png", "Gridded Map", "", 3021, false, nullptr},
    {"XLSFolder", "Landsat Images", XObjectList::QMFolderRow, ":/images/landsat16.png", "Landsat Image", "", 3025, false, nullptr},
    {"XPiperFolder", "Piper Diagrams", XObjectList::QMFolderRow, ":/images/piper.png", "Piper Diagram", "", 3024, false, nullptr},
    {"XStiffFolder", "Stiff Pattern Maps", XObjectList::QMFolderRow, ":/images/stiff16.png", "Stiff Pattern Map", "", 3008, false, nullptr},
    {"XGTFolder", "GeoTracker/EnviroStor", -1, ":/images/geotracker.png", "", "", 3009, true, nullptr},
    {"XGTSiteFolder", "Cleanup Program Sites", XObjectList::GTFolderRow, ":/images/GeoTracker/other.png", "GeoTracker Site Map", "GeoTracker Map", 3010, false, nullptr},
    {"XGTUSTFolder", "Permitted UST Facilities", XObjectList::GTFolderRow, ":/images/GeoTracker/ust.png", "GeoTracker Permitted UST Map", "", 3011, false, nullptr},
    {"XGTWellFolder", "Monitoring Wells", XObjectList::GTFolderRow, ":/images/drill.png", "GeoTracker Wells", "", 3012, false, nullptr},
    {"XESSiteFolder", "EnviroStor Sites", XObjectList::GTFolderRow, ":/images/GeoTracker/DTSCCleanupSites.png", "EnviroStor Site Map", "", 3010, false, nullptr},
    {"XNWISFolder", "USGS - NWIS", -1, ":/images/usgs.png", "", "", 3013, true,
     "US Geological Survey\nNational Water Information System"},
    {"XNWISWellFolder", "Wells", XObjectList::NWISFolderRow, ":/images/well.png", "NWISWELL", "", 3013, false, nullptr},
    {"XNWISStationFolder", "Stations", XObjectList::NWISFolderRow, ":/images/sw.png", "NWISSWSTATION", "", 3013, false, nullptr},
    {"XNWQMCFolder", "NWQMC - WQP", -1, ":/images/NWQMC16.png", "", "", 3022, true,
     "National Water Quality Monitoring Council\nWater Quality Portal"},
    {"XNWQMCSiteFolder", "Monitoring Sites", XObjectList::NWQMCFolderRow, ":/images/NWQMCSite.png", "NWQMCSITE", "", 3022, false, nullptr},
    {"XWQP_DMFolder", "Scatter Maps", XObjectList::NWQMCFolderRow, ":/images/datamap.png", "WQP Data Map", "", 3008, false, nullptr},
};
// clang-format on

QHash<QString, XObjectList::FolderFactory>& Factories()
{
    // Built on first use, so a registration that runs during static initialisation already finds
    // the table constructed.
    static QHash<QString, XObjectList::FolderFactory> factories;
    return factories;
}

// The kinds whose items the map's selection tool works on.
bool SelectsOnMap(int typeId)
{
    // Matched against an entry's TypeId(): 120 gives true, 121 false. A new kind that the
    // selection tool should work on has to be added here.
    switch (typeId) {
    case 108: case 120: case 124: case 125: case 126: case 127: case 128: case 129: case 133:
        return true;
    default:
        return false;
    }
}
} // namespace

// The row indexes the table unchecked, so it must be below FolderRowCount.
const XObjectList::FolderEntry& XObjectList::Entry(FolderRow row)
{
    return kFolders[row];
}

// The name must equal the className column, such as "XDMFolder", or MakeFolder will not find the
// factory. A second registration under one name replaces the first. Folders already made stay as
// they are, since the factories are read only while a tree is being constructed.
void XObjectList::RegisterFolder(const QString& className, FolderFactory factory)
{
    if (factory)
        Factories().insert(className, std::move(factory));
    else
        Factories().remove(className);
}

// This text is both a document key and the row text by which MyPlacesItem finds its entry. It
// differs from the "Places" key in the folder table, so FolderForKey and AddItem test for it
// separately.
QString XObjectList::MyPlacesKey()
{
    return QStringLiteral("My Places");
}

XObjectList::XObjectList(QWidget* parent) : QTreeWidget(parent)
{
    XTreeState& state = XTreeState::Current();
    state.tree = this;
    // Stays false until the constructor ends, so ChangedItem ignores item changes signalled by the
    // events processed below.
    m_ready = false;

    setLineWidth(1);
    setMinimumWidth(0);
    setColumnCount(1);
    setHeaderLabel(tr("Table of Objects"));
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->hide();
    setRootIsDecorated(true);
    setSortingEnabled(false);

    // Rows are made in ascending order because MakeFolder looks up the parent in m_folders: a
    // group has to stand before the folders inside it, as row 4 (QMFolderRow) does before row 5
    // (MapFolderRow).
    for (int row = 0; row < FolderRowCount; ++row)
        m_folders.append(MakeFolder(FolderRow(row)));

    setSortingEnabled(false);
    // Connected after the folders exist, so the ticking and expanding done in MakeFolder does not
    // reach these slots.
    connect(this, &QTreeWidget::itemClicked, this, &XObjectList::ClickedItem);
    connect(this, &QTreeWidget::itemChanged, this, &XObjectList::ChangedItem);
    connect(this, &QTreeWidget::itemExpanded, this, &XObjectList::expandedItem);
    connect(this, &QTreeWidget::itemCollapsed, this, &XObjectList::collapsedItem);
    connect(this, &QTreeWidget::currentItemChanged, this, &XObjectList::currentItemChanged_Slot);

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // QFontInfo describes the font really in use, so it has a pixel size even where the widget's
    // font was set in points and QFont::pixelSize() would give -1.
    const QFontInfo info(font());
    // A 13 pixel font of family Sans gives "QTreeView {font-size: 13px; font-family: Sans } ".
    setStyleSheet(QStringLiteral("QTreeView {font-size: %1px; font-family: %2 } ")
                      .arg(QString::number(info.pixelSize()), info.family()));
    m_ready = true;
}

// The shared pointer is cleared only if it still names this tree, so a tree made later stays
// registered when an earlier one is destroyed.
XObjectList::~XObjectList()
{
    XTreeState& state = XTreeState::Current();
    if (state.tree == this)
        state.tree = nullptr;
    // The entries go with the tree; the list only refers to them.
    m_folders.clear();
}

// Makes the folder of one row: a registered factory comes first, then the built-in class. The
// caller appends the result to m_folders, and the entry's place there must equal row.
XFolder* XObjectList::MakeFolder(FolderRow row)
{
    const FolderEntry& entry = kFolders[row];
    const QString name = QString::fromUtf8(entry.name);
    XFolder* parent = entry.parentRow >= 0 ? m_folders.value(entry.parentRow) : nullptr;
    XFolder* folder = nullptr;
    const auto factory = Factories().constFind(QString::fromLatin1(entry.className));
    // Exactly one of tree and parent is set in the call: a folder inside a group gets a null tree,
    // a top-level one a null parent.
    if (factory != Factories().constEnd())
        folder = (*factory)(parent ? nullptr : this, parent, name);
    // Also reached when a registered factory returns null, so the row is filled in either case and
    // the later indexes do not shift.
    if (!folder) {
        // The four group rows have classes of their own and parentRow -1, so they are placed
        // straight in the tree.
        switch (row) {
        case QMFolderRow: folder = new XQMFolder(this, name); break;
        case GTFolderRow: folder = new XGTFolder(this, name); break;
        case NWISFolderRow: folder = new XNWISFolder(this, name); break;
        case NWQMCFolderRow: folder = new XNWQMCFolder(this, name); break;
        default: {
            const QString key = QString::fromUtf8(entry.key);
            const QString second = QString::fromUtf8(entry.secondKey);
            folder = parent ? new XKindFolder(parent, name, key, second, entry.typeId)
                            : new XKindFolder(this, name, key, second, entry.typeId);
        }
        }
    }
    folder->setData(0, Qt::DecorationRole, QPixmap(QString::fromLatin1(entry.icon)));
    if (entry.toolTip)
        folder->setToolTip(0, QString::fromUtf8(entry.toolTip));
    if (entry.group) {
        folder->SetGroup(true);
        folder->setExpanded(true);
        folder->SetChecked(true, true);
        // The portal group starts with its layers off the map.
        if (row == NWQMCFolderRow)
            folder->Hide(true);
    }
    return folder;
}

// Null for a row out of range or not made yet, because QList::value() returns a default value
// there.
XFolder* XObjectList::Folder(FolderRow row) const
{
    return m_folders.value(row);
}

// Folders are asked in table order and the first that accepts the key wins. CreateData and AddItem
// both look up here, so a record is created and stored by the same folder.
XFolder* XObjectList::FolderForKey(const QString& key) const
{
    if (key == MyPlacesKey())
        return Folder(POIFolderRow);
    for (XFolder* folder : m_folders) {
        if (!folder->IsGroup() && folder->AcceptsKey(key))
            return folder;
    }
    return nullptr;
}

// Nested folders are in m_folders themselves, so one flat pass reaches them without walking the
// tree.
void XObjectList::TimePeriodChanged(int timePeriodId)
{
    for (XFolder* folder : m_folders)
        folder->TimePeriodChanged(timePeriodId);
}

void XObjectList::RestoreFolderStates()
{
    for (XFolder* folder : m_folders)
        folder->RestoreState();
}

// The selection is not the same as the current item: removal and the context menu work on the
// selection, ShowCurrentPanes on currentItem().
QTreeWidgetItem* XObjectList::GetSelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

XItem* XObjectList::SelectedXItem() const
{
    return XItem::From(GetSelectedItem());
}

// The first folder that reports a snap ends the search. With legends of two folders within
// tolerance, the one in the earlier row decides, even if the other is nearer.
bool XObjectList::SnapLegendEdge(int edge, XItem* moving, double* value, double tolerance)
{
    for (XFolder* folder : m_folders) {
        if (folder->SnapLegendEdge(edge, moving, value, tolerance))
            return true;
    }
    return false;
}

void XObjectList::AbortTileLoads()
{
    for (FolderRow row : {MapFolderRow, OSMFolderRow}) {
        // Null while the constructor has not yet made the row; such a row is passed over.
        if (XFolder* folder = Folder(row))
            folder->AbortAll();
    }
}

// Surface-water stations must stay last, so that the one render comes after the other five folders
// have dropped their visuals. The folder pointers are used untested, so the tree has to be fully
// constructed.
void XObjectList::RemoveHeavyLayers(bool render)
{
    for (FolderRow row : {GTSiteFolderRow, NWISStationFolderRow, NWISWellFolderRow, DMFolderRow, StationFolderRow})
        Folder(row)->RemoveVisuals(false);
    Folder(SWStationFolderRow)->RemoveVisuals(render);
}

void XObjectList::UpdateLayerItems()
{
    // The order differs from the table's, for instance Stiff comes early and Piper last, so a loop
    // over m_folders cannot replace it. The 19 rows here leave out the four groups, captions, base
    // maps and aerial photos, 26 in all; a new data folder has to be added by hand.
    static const FolderRow order[] = {
        ShapeFolderRow,       POIFolderRow,       ViewFolderRow,           StiffFolderRow,     DMFolderRow,
        WeatherStationFolderRow, RMFolderRow,     LSFolderRow,             GTSiteFolderRow,    GTUSTFolderRow,
        GTWellFolderRow,      ESSiteFolderRow,    NWISStationFolderRow,    NWISWellFolderRow,  NWQMCSiteFolderRow,
        WQPDMFolderRow,       StationFolderRow,   SWStationFolderRow,      PiperFolderRow};
    for (FolderRow row : order)
        Folder(row)->UpdateItems();
}

// ---------------------------------------------------------------------------
// Documents

int XObjectList::FolderCount() const
{
    // Group folders are counted too, so that the index given to IsExcludedFromDocument and
    // LayerData is the plain row number.
    return m_folders.size();
}

// An index out of range counts as excluded.
bool XObjectList::IsExcludedFromDocument(int folder) const
{
    const XFolder* f = m_folders.value(folder);
    return !f || f->IsGroup();
}

// The pointers stay owned by their items and are valid only until those are deleted. Entries that
// are no object item or have no data are left out, so the list can be shorter than the folder's
// children.
QList<ZObjectData*> XObjectList::LayerData(int folder) const
{
    QList<ZObjectData*> data;
    XFolder* f = m_folders.value(folder);
    if (!f || f->IsGroup())
        return data;
    for (XItem* c : f->Children()) {
        XObjectItem* item = c->AsObjectItem();
        if (item && item->Data())
            data.append(item->Data());
    }
    return data;
}

// Null when no folder keeps the key. The object belongs to the caller and is not in the tree until
// it goes back through AddItem.
std::unique_ptr<ZObjectData> XObjectList::CreateData(const QString& typeKey)
{
    XFolder* folder = FolderForKey(typeKey);
    return folder ? folder->CreateData(typeKey) : nullptr;
}

XObjectItem* XObjectList::MyPlacesItem()
{
    XFolder* places = Folder(POIFolderRow);
    if (!places)
        return nullptr;
    // The row is found by its text alone; once the text is changed it no longer matches, and the
    // next call adds another row.
    for (XItem* c : places->Children()) {
        if (c->text(0) == MyPlacesKey())
            return c->AsObjectItem();
    }
    places->AddXItem();
    const QList<XItem*> children = places->Children();
    if (children.isEmpty())
        return nullptr;
    children.last()->setText(0, MyPlacesKey());
    return children.last()->AsObjectItem();
}

// Takes ownership of the data in every case. "My Places" data is merged into one existing row,
// while other keys go to their folder to become an item; with no folder for the key the data is
// destroyed on return.
void XObjectList::AddItem(const QString& typeKey, std::unique_ptr<ZObjectData> data)
{
    if (!data)
        return;
    if (typeKey == MyPlacesKey()) {
        if (XObjectItem* item = MyPlacesItem())
            Folder(POIFolderRow)->MergeData(item, std::move(data));
    } else if (XFolder* folder = FolderForKey(typeKey)) {
        folder->ItemFromData(std::move(data));
    }
    update();
}

void XObjectList::addObject(QString ObjectType, QDataStream& in)
{
    // One path for both: the row's data object reads its record whole before
    // an item is made of it.
    std::unique_ptr<ZObjectData> data = CreateData(ObjectType);
    // For an unknown key nothing is read, so the stream still stands at the start of the record's
    // data.
    if (!data)
        return;
    data->Read(in);
    // A record cut short is dropped here before it can become an entry. The stream keeps its error
    // status for the caller to see.
    if (in.status() != QDataStream::Ok)
        return;
    AddItem(ObjectType, std::move(data));
}

// Empties the folders but keeps the folder objects, since m_folders and the FolderRow indexes
// depend on them.
void XObjectList::ClearFolders()
{
    for (XFolder* folder : m_folders) {
        if (folder->IsGroup())
            continue;
        folder->DiscardData();
        folder->AbortAll();
        folder->DeleteAllChildren();
        // A change of the tick emits itemChanged, so ChangedItem hides the folder through
        // SetVisible(false) unless a document is loading.
        folder->setCheckState(0, Qt::Unchecked);
        folder->QTreeWidgetItem::setExpanded(false);
    }
}

// ---------------------------------------------------------------------------
// The user's commands

void XObjectList::removeObject()
{
    XTreeState& state = XTreeState::Current();
    if (!state.AskYesNo(tr("Do you want to remove the selected item from Display?")))
        return;
    XTreeGuard::Run(tr("Removing the item"), [&] {
        // The panes belong to the entry and die with it, so both docks let go of them before the
        // delete below.
        if (state.settingDock)
            state.settingDock->SetTableWidget(nullptr);
        if (state.propertyDock)
            state.propertyDock->SetTableWidget(nullptr);
        XItem* entry = SelectedXItem();
        // Folders are made once with the tree and others keep pointers to
        // them; only their entries can be removed.
        if (!entry || entry->IsFolder())
            return;
        entry->Hide(true);
        entry->OnRemove();
        // Has to run before the delete, because the item owns the visual that the picked feature
        // is matched against.
        if (XObjectItem* item = entry->AsObjectItem())
            state.ClearPickedFeatureOf(item->Visual(), true);
        // Destroying the row also takes it out of the tree, after which currentItem() below may be
        // another entry or null.
        delete entry;
        state.RebuildCaptions();
        if (QTreeWidgetItem* current = currentItem()) {
            // Also selects the row in the default selection mode, so a following removal or
            // context menu has an entry to work on.
            setCurrentItem(current);
            if (XItem* e = XItem::From(current); e && !state.IsBusy())
                e->MakeCurrent();
        }
        // Reached only after a deletion; answering no, or having a folder selected, leaves the
        // document unmarked.
        state.SetDocumentModified();
    });
}

void XObjectList::ShowCurrentPanes()
{
    XItem* entry = XItem::From(currentItem());
    if (entry && !XTreeState::Current().IsBusy())
        entry->MakeCurrent();
}

void XObjectList::ClickedItem(QTreeWidgetItem* item, int)
{
    // Making the row current triggers currentItemChanged_Slot, so the selection tool follows the
    // click even while the busy flag holds back the panes.
    setCurrentItem(item);
    XItem* entry = XItem::From(item);
    if (entry && !XTreeState::Current().IsBusy())
        entry->MakeCurrent();
}

// Qt emits itemChanged for a new text or icon as well as for a tick, so SetVisible can be called
// with a state that has not changed. A partly checked box counts as not visible.
void XObjectList::ChangedItem(QTreeWidgetItem* item, int)
{
    XTreeState& state = XTreeState::Current();
    if (!m_ready || state.IsLoading())
        return;
    if (XItem* entry = XItem::From(item))
        entry->SetVisible(item->checkState(0) == Qt::Checked);
}

void XObjectList::expandedItem(QTreeWidgetItem* item)
{
    RecordExpanded(item, true);
}

void XObjectList::collapsedItem(QTreeWidgetItem* item)
{
    RecordExpanded(item, false);
}

void XObjectList::RecordExpanded(QTreeWidgetItem* item, bool expanded)
{
    XItem* entry = XItem::From(item);
    if (!entry)
        return;
    XObjectItem* layer = entry->AsObjectItem();
    // A layer's state goes into its data object and is saved with it. A layer without data is not
    // recorded, as the second branch takes folders only.
    if (layer && layer->Data())
        layer->Data()->itemExpanded = expanded;
    else if (entry->IsFolder())
        entry->setExpanded(expanded);
}

void XObjectList::currentItemChanged_Slot(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // The current item is null once the tree has no current row, and without an entry the tool is
    // switched off.
    XItem* entry = XItem::From(current);
    XTreeState::Current().SetSelectionToolEnabled(entry && SelectsOnMap(entry->TypeId()));
}

// The menu belongs to the selected row, not to the position in the event, so it opens the same way
// from the keyboard. With nothing selected there is no menu.
void XObjectList::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* selected = GetSelectedItem();
    if (!selected)
        return;
    if (XItem* entry = XItem::From(selected)) {
        setCurrentItem(selected);
        // Busy holds back only the panes; the menu still opens.
        if (!XTreeState::Current().IsBusy())
            entry->MakeCurrent();
        // A menu command such as removeObject can delete this entry, so neither entry nor selected
        // may be used after the call.
        entry->ShowContextMenu();
    }
    event->accept();
}
