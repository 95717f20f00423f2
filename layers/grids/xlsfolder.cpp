/*
 * Manages the Landsat image layers, adding them from a dialog and restoring them from a document.
 * A document row takes two steps: CreateData gives an empty ZNDVIRow to read into, then MakeItem
 * moves the layer data out of it into an XNDVIItem. The expanded and checked flags live in
 * XLandsatState, written by setExpanded and SetVisible and read again by RestoreState.
 */
#include "layers/grids/xlsfolder.h"

#include "data/xmessagesink.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/landsatstate.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/zndvi.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

namespace {
// A document row of the folder: whatever its class key, a Landsat layer.
class ZNDVIRow : public ZObjectData
{
public:
    void Read(QDataStream& in) override
    {
        QString label, classKey;
        in >> name >> label >> classKey;
        // After an incomplete head data stays null, and MakeItem then makes no item.
        if (in.status() != QDataStream::Ok)
            return;
        data = std::make_unique<ZNDVI>();
        data->Read(in);
        // Set after Read, so the row's name and label win over any the record brings.
        data->name = name;
        data->typeName = label;
    }

    std::unique_ptr<ZNDVI> data;
};
} // namespace

XLSFolder::XLSFolder(XFolder* parent, const QString& name) : XFolder(parent, name)
{
    // CreateData accepts only rows with exactly this key.
    m_folderKey = QStringLiteral("Landsat Image");
}

XLSFolder::~XLSFolder() = default;

void XLSFolder::Register()
{
    XObjectList::RegisterFolder(QStringLiteral("XLSFolder"), [](XObjectList* tree, XFolder* parent, const QString& name) -> XFolder* {
        Q_UNUSED(tree);
        return parent ? new XLSFolder(parent, name) : nullptr;
    });
}

// The menu has no parent, so the caller owns it and must delete it, as ShowContextMenu does
// through its unique_ptr.
QMenu* XLSFolder::MakeContextMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/db.png")), tr("Add..."), this, &XLSFolder::AddXItem);
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}

void XLSFolder::setExpanded(bool expanded)
{
    XLandsatState::Current().FolderExpanded() = expanded;
    // The class name is needed here: an unqualified call would enter this method again without
    // end.
    QTreeWidgetItem::setExpanded(expanded);
}

void XLSFolder::SetVisible(bool checked)
{
    XLandsatState::Current().FolderChecked() = checked;
    XFolder::SetVisible(checked);
}

void XLSFolder::RestoreState()
{
    XLandsatState& state = XLandsatState::Current();
    setExpanded(state.FolderExpanded());
    SetChecked(state.FolderChecked(), true);
}

void XLSFolder::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}

// Takes the lowest free number, so gaps are filled: beside "Image #1" and "Image #3" the answer is
// "Image #2". self is left out, so an item's own name does not count as taken.
QString XLSFolder::NewLayerName(const XItem* self) const
{
    QStringList names;
    for (XItem* child : Children()) {
        if (child != self)
            names << child->text(0);
    }
    QString candidate = QStringLiteral("Image #1");
    for (int n = 2; names.contains(candidate); ++n)
        candidate = QStringLiteral("Image #") + QString::number(n);
    return candidate;
}

void XLSFolder::AddXItem()
{
    // Cleared first, so that no early return leaves the item of a former call here.
    m_lastAdded = nullptr;
    XGridsState& state = XGridsState::Current();
    const auto noFile = [&state] {
        return state.DocumentPath().isEmpty() || state.DocumentPath() == QLatin1String("untitled");
    };
    if (noFile()) {
        XMessageSink::Show(XMessageSink::Information, tr("Please save the current file first."),
                           XTreeState::Current().AppTitle());
        state.SaveDocumentAs();
        // Save As may end without a file, and then no layer is added.
        if (noFile())
            return;
    }
    LandsatDialog dialog(XTreeState::Current().MainWindow(),
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                             | Qt::WindowCloseButtonHint);
    dialog.initialize();
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto data = std::make_unique<ZNDVI>();
    dialog.GetData(*data);
    data->name = QStringLiteral("Image Item");
    auto* item = new XNDVIItem(this, std::move(data));
    item->Construct();
    // The item is remembered only once accepted, and is not touched here after a refusal.
    if (AcceptNewItem(item, QStringLiteral("XLSFolder::AddXItem")))
        m_lastAdded = item;
}

std::unique_ptr<ZObjectData> XLSFolder::CreateData(const QString& key)
{
    if (key != m_folderKey)
        return nullptr;
    return std::make_unique<ZNDVIRow>();
}

XObjectItem* XLSFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* row = dynamic_cast<ZNDVIRow*>(data.get());
    if (!row || !row->data)
        return nullptr;
    // The layer data moves into the item, and the emptied row goes away when this method returns.
    // Restore takes the place of the Construct call that AddXItem makes for a new layer.
    auto* item = new XNDVIItem(this, std::move(row->data));
    item->Restore();
    return item;
}
