/*
 * Makes the items for saved views in the object tree. For a document, CreateData supplies empty
 * view data for the folder's key and MakeItem later wraps the data in an item. New views, from the
 * current map or from a polygon, are built as New items and go through Accept, which deletes an
 * invalid one and makes a valid one current.
 */
#include "layers/views/xviewfolder.h"

#include "layers/views/xviewitem.h"
#include "map/zviewdata.h"
#include "tree/xobjectlist.h"

#include <QMenu>

XViewFolder::XViewFolder(XObjectList* tree, const QString& name)
    : XRememberedFolder(tree, name, XTreeState::ViewFolderFlag, 3016, true)
{
    m_folderKey = QStringLiteral("View");
}

XViewFolder::~XViewFolder() = default;

void XViewFolder::Register()
{
    RegisterClass<XViewFolder>("XViewFolder");
}

std::unique_ptr<ZObjectData> XViewFolder::CreateData(const QString& key)
{
    if (key != m_folderKey)
        return nullptr;
    return std::make_unique<ZViewData>();
}

XObjectItem* XViewFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    std::unique_ptr<ZViewData> view(TakeData<ZViewData>(data));
    // A document's view does not pass through Accept, so it neither opens the folder nor becomes
    // current.
    return view ? new XViewItem(this, std::move(view), XViewItem::FromDocument) : nullptr;
}

XViewItem* XViewFolder::Accept(XViewItem* item)
{
    // The callers pass on this null, so they must not keep their own pointer to the item.
    if (!item->IsValid()) {
        delete item;
        return nullptr;
    }
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
    item->SetObjectId(item->Data()->guid);
    if (XObjectList* tree = Tree()) {
        tree->setCurrentItem(item);
        tree->ClickedItem(item, 0);
    }
    return item;
}

void XViewFolder::AddXItem()
{
    Accept(new XViewItem(this, std::make_unique<ZViewData>(), XViewItem::New));
}

XViewItem* XViewFolder::AddViewFromPolygon(const ZPolygon2D& polygon)
{
    auto data = std::make_unique<ZViewData>();
    data->SetPolygon(polygon);
    data->UpdateExtent();
    return Accept(new XViewItem(this, std::move(data), XViewItem::New));
}

QMenu* XViewFolder::MakeContextMenu()
{
    return MakeFolderMenu(tr("Add Current View..."));
}
