/*
 * Adds, imports and restores gridded maps through one table of kinds. Each row of the table ties
 * data type numbers and a class key to functions that make the matching data object and tree item.
 * Adding from the dialog finds its row by data type, restoring from a document by class key.
 * ZRMRow reads a document row far enough to know its kind and lets that kind's object read the
 * rest; MakeItem then turns the result into an item. The folder's expanded and checked states are
 * kept in XGridsState, where RestoreState finds them.
 */
#include "layers/grids/xrmfolder.h"

#include "data/xmessagesink.h"
#include "layers/grids/rastermapdialog.h"
#include "layers/grids/xcmipitem.h"
#include "layers/grids/xnexradstageivitem.h"
#include "layers/grids/xrgitem.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/zcmip.h"
#include "layers/grids/znexradstageiv.h"
#include "layers/grids/zrg.h"
#include "layers/grids/zrm.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

namespace {
bool HasNoFile(const QString& path)
{
    return path.isEmpty() || path == QLatin1String("untitled");
}

// A document row of the folder: the name, the second label and the class
// key say which kind's data object reads the rest.
class ZRMRow : public ZObjectData
{
public:
    // The kind must be known before the rest can be read, because its own data object does the
    // reading. After a stream error or an unknown class key data stays null, and MakeItem then
    // makes no item.
    void Read(QDataStream& in) override
    {
        QString label, classKey;
        in >> name >> label >> classKey;
        if (in.status() != QDataStream::Ok)
            return;
        const XRMFolder::Kind* kind = XRMFolder::KindOfClassKey(classKey);
        if (!kind)
            return; // another program's kind: the row is skipped
        data = kind->makeData();
        data->ReadRecord(in);
        // The name and label were already taken off the stream, so they are put into the object by
        // hand.
        data->name = name;
        data->typeName = label;
        // The table's key is kept, not the one read: a row with an empty key ends up with "ZRM".
        kindKey = kind->classKey;
    }

    std::unique_ptr<ZRM> data;
    QString kindKey;
};

// The list is a local static made on first use, so AddKind works even when called during another
// file's static initialization.
QList<XRMFolder::Kind>& KindTable()
{
    static QList<XRMFolder::Kind> kinds{
        {{603},
         QStringLiteral("ZRM"),
         [] { return std::make_unique<ZRM>(); },
         [](XRMFolder* folder, std::unique_ptr<ZRM> data) { return new XRMItem(folder, std::move(data)); },
         nullptr},
        {{604},
         QStringLiteral("ZNEXRADStageIV"),
         [] { return std::make_unique<ZNEXRADStageIV>(); },
         [](XRMFolder* folder, std::unique_ptr<ZRM> data) {
             // The cast is right only for an object made by this same row's makeData, so makeData
             // and makeItem must be changed together.
             return new XNEXRADStageIVItem(folder,
                                           std::unique_ptr<ZNEXRADStageIV>(static_cast<ZNEXRADStageIV*>(data.release())));
         },
         nullptr},
        {{605, 606},
         QStringLiteral("ZCMIP"),
         [] { return std::make_unique<ZCMIP>(); },
         [](XRMFolder* folder, std::unique_ptr<ZRM> data) {
             return new XCMIPItem(folder, std::unique_ptr<ZCMIP>(static_cast<ZCMIP*>(data.release())));
         },
         nullptr},
        {{607},
         QStringLiteral("ZRG"),
         [] { return std::make_unique<ZRG>(); },
         [](XRMFolder* folder, std::unique_ptr<ZRM> data) {
             return new XRGItem(folder, std::unique_ptr<ZRG>(static_cast<ZRG*>(data.release())));
         },
         // The folder keeps the item only when it came out valid.
         [](XRMFolder* folder) -> XRMItem* {
             auto* item = new XRGItem(folder, std::make_unique<ZRG>());
             item->ConstructFromFile();
             return item;
         }},
    };
    return kinds;
}
} // namespace

const QList<XRMFolder::Kind>& XRMFolder::Kinds()
{
    return KindTable();
}

// A kind with a known class key replaces that row and keeps its position; another is appended.
// Appending can move the rows, so a Kind pointer must not be held across this call.
void XRMFolder::AddKind(const Kind& kind)
{
    QList<Kind>& kinds = KindTable();
    for (Kind& row : kinds) {
        if (row.classKey == kind.classKey) {
            row = kind;
            return;
        }
    }
    kinds.append(kind);
}

// One row may serve several numbers: 605 and 606 both give the ZCMIP row. An unknown number gives
// null.
const XRMFolder::Kind* XRMFolder::KindOfDataType(int dataType)
{
    for (const Kind& kind : KindTable()) {
        if (kind.dataTypes.contains(dataType))
            return &kind;
    }
    return nullptr;
}

// An empty key stands for the plain gridded map, "ZRM"; an unknown key gives null.
const XRMFolder::Kind* XRMFolder::KindOfClassKey(const QString& classKey)
{
    const QString key = classKey.isEmpty() ? QStringLiteral("ZRM") : classKey;
    for (const Kind& kind : KindTable()) {
        if (kind.classKey == key)
            return &kind;
    }
    return nullptr;
}

XRMFolder::XRMFolder(XFolder* parent, const QString& name) : XFolder(parent, name)
{
    // CreateData accepts only document rows with this key, so changing the text would leave rows
    // saved under it unread.
    m_folderKey = QStringLiteral("Gridded Map");
}

XRMFolder::~XRMFolder() = default;

void XRMFolder::Register()
{
    XObjectList::RegisterFolder(QStringLiteral("XRMFolder"), [](XObjectList* tree, XFolder* parent, const QString& name) -> XFolder* {
        Q_UNUSED(tree);
        return parent ? new XRMFolder(parent, name) : nullptr;
    });
}

// Adding needs grid types in the project, importing does not. The menu has no parent, so the
// caller must delete it, as ShowContextMenu does through its unique_ptr.
QMenu* XRMFolder::MakeContextMenu()
{
    auto* menu = new QMenu;
    if (!XGridsState::Current().GridTypes().isEmpty()) {
        menu->addAction(QIcon(QStringLiteral(":/images/db.png")), tr("Add..."), this, &XRMFolder::AddXItem);
        menu->addSeparator();
    }
    menu->addAction(QIcon(QStringLiteral(":/images/import.png")), tr("Import..."), this, &XRMFolder::ImportXItem);
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}

void XRMFolder::setExpanded(bool expanded)
{
    // FolderExpanded() returns a reference, so this assignment stores the state that RestoreState
    // reads later.
    XGridsState::Current().FolderExpanded() = expanded;
    QTreeWidgetItem::setExpanded(expanded);
}

void XRMFolder::SetVisible(bool checked)
{
    XGridsState::Current().FolderChecked() = checked;
    XFolder::SetVisible(checked);
}

void XRMFolder::RestoreState()
{
    XGridsState& state = XGridsState::Current();
    setExpanded(state.FolderExpanded());
    SetChecked(state.FolderChecked(), true);
}

void XRMFolder::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}

// Remakes the legends, and where the current pick belongs to an item's visual, replays its last
// picked cell so that what is shown follows the new period. The argument is not used.
void XRMFolder::TimePeriodChanged(int)
{
    for (XItem* child : Children()) {
        auto* item = qobject_cast<XRMItem*>(child);
        if (!item)
            continue;
        item->BuildLegendChildren();
        if (item->Visual() && item->Visual() == XMapState::Get()->pickedOwner && !item->LastPickedCell().isEmpty())
            item->FeaturePicked(item->LastPickedCell(), -1);
    }
}

// Display types 2 and 3 count as time-step displays; a map under an unchecked folder is left out.
int XRMFolder::CountTimeStepItems()
{
    int n = 0;
    for (XItem* child : Children()) {
        auto* item = qobject_cast<XRMItem*>(child);
        if (item && item->AllAncestorsChecked() && item->GridData()
            && (item->GridData()->displayType == 2 || item->GridData()->displayType == 3))
            ++n;
    }
    return n;
}

// Takes the lowest free number, so gaps are filled: with " #1" and " #3" taken the result ends in
// " #2". self is skipped so that an item does not block its own name.
QString XRMFolder::NewMapName(const QString& base, const XItem* self) const
{
    QStringList names;
    for (XItem* child : Children()) {
        if (child != self)
            names << child->text(0);
    }
    QString candidate = base + QStringLiteral(" #1");
    for (int n = 2; names.contains(candidate); ++n)
        candidate = base + QStringLiteral(" #") + QString::number(n);
    return candidate;
}

// The path is read again after saving, because the user may cancel; the caller may go on only when
// there is a file by then.
bool XRMFolder::EnsureSavedDocument(const QString& text)
{
    XGridsState& state = XGridsState::Current();
    if (!HasNoFile(state.DocumentPath()))
        return true;
    XMessageSink::Show(XMessageSink::Information, text, XTreeState::Current().AppTitle());
    state.SaveDocumentAs();
    return !HasNoFile(state.DocumentPath());
}

void XRMFolder::AddXItem()
{
    // Cleared first, so that an early return does not leave an older item here as the last one
    // added.
    m_lastAdded = nullptr;
    if (!EnsureSavedDocument(tr("Please save the current file before adding a raster map")))
        return;
    RasterMapDialog dialog(XTreeState::Current().MainWindow(),
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                               | Qt::WindowCloseButtonHint);
    dialog.initialize();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Kind* kind = KindOfDataType(dialog.dataTypeId);
    if (!kind)
        return;
    std::unique_ptr<ZRM> data = kind->makeData();
    dialog.FillData(data.get());
    data->name = QStringLiteral("Raster Map");
    XRMItem* item = kind->makeItem(this, std::move(data));
    // The result of Construct is not looked at here; AcceptNewItem decides, and the item is
    // remembered only when it answers true.
    item->Construct();
    if (AcceptNewItem(item, QStringLiteral("XRMFolder::AddXItem")))
        m_lastAdded = item;
}

// Uses the first kind that has an importer and returns after it, whatever the outcome. In the
// built-in table that is the ZRG row, so an importer appended behind it is not reached.
void XRMFolder::ImportXItem()
{
    m_lastAdded = nullptr;
    if (!EnsureSavedDocument(tr("Please save the Quillmere file before adding a raster map")))
        return;
    for (const Kind& kind : Kinds()) {
        if (!kind.importItem)
            continue;
        XRMItem* item = kind.importItem(this);
        if (item && AcceptNewItem(item, QStringLiteral("XRMFolder::ImportXItem")))
            m_lastAdded = item;
        return;
    }
}

std::unique_ptr<ZObjectData> XRMFolder::CreateData(const QString& key)
{
    if (key != m_folderKey)
        return nullptr;
    return std::make_unique<ZRMRow>();
}

// Returns null for data of another type and for a row whose kind was not recognised. Otherwise the
// item is returned whatever Restore answers.
XObjectItem* XRMFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* row = dynamic_cast<ZRMRow*>(data.get());
    const Kind* kind = row && row->data ? KindOfClassKey(row->kindKey) : nullptr;
    if (!kind)
        return nullptr;
    XGridsState& state = XGridsState::Current();
    const bool typesRead = state.GridTypesRead();
    // The flag limits the warning to one for this folder, however many maps the document holds.
    if (!typesRead && !m_toldTypesUnread) {
        // Dropping the maps now would lose them with the next save.
        m_toldTypesUnread = true;
        XMessageSink::Show(XMessageSink::Warning,
                           tr("The project's grid types could not be read. Gridded maps are shown without checking "
                              "their grid types."),
                           XTreeState::Current().AppTitle());
    }
    XRMItem* item = kind->makeItem(this, std::move(row->data));
    item->Restore(typesRead);
    return item;
}
