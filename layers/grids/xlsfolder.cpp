#include "layers/grids/xlsfolder.h"

#include "layers/grids/landsatdialog.h"
#include "layers/grids/landsatstate.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/zndvi.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QIcon>
#include <QMenu>

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XLandsatState::Current().FolderExpanded(); },
                                         []() -> bool& { return XLandsatState::Current().FolderChecked(); }};

// A document row of the folder: whatever its class key, a Landsat layer.
class ZNDVIRow : public XGridsFolder::Row
{
public:
    std::unique_ptr<ZNDVI> data;

protected:
    void ReadRecord(QDataStream& in, const QString& label, const QString&) override
    {
        data = std::make_unique<ZNDVI>();
        data->Read(in);
        data->name = name;
        data->typeName = label;
    }
};
} // namespace

XLSFolder::XLSFolder(XFolder* parent, const QString& name) : XGridsFolder(parent, name, kFlags)
{
    m_folderKey = QStringLiteral("Landsat Image");
}

XLSFolder::~XLSFolder() = default;

void XLSFolder::Register()
{
    RegisterClass<XLSFolder>("XLSFolder");
}

QMenu* XLSFolder::MakeContextMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/images/db.png")), tr("Add..."), this, &XLSFolder::AddXItem);
    AddCollectionEntries(menu, childCount() > 0);
    return menu;
}

QString XLSFolder::NewLayerName(const XItem* self) const
{
    return NewChildName(QStringLiteral("Image"), self);
}

void XLSFolder::AddXItem()
{
    m_lastAdded = nullptr;
    if (!EnsureSavedDocument(tr("Please save the current file first.")))
        return;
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
    auto* item = new XNDVIItem(this, std::move(row->data));
    item->Restore();
    return item;
}
