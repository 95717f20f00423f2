/*
 * Ties the well data and well item classes to the shared collection folder: one path starts a new
 * collection from a search, the other supplies a blank data object for a document record and then
 * wraps it in a tree item.
 */
#include "layers/nwis/xnwiswellfolder.h"

#include "layers/nwis/xnwiswellitem.h"
#include "layers/nwis/znwiswelldata.h"

XNWISWellFolder::XNWISWellFolder(XFolder* parent, const QString& name) : XNWISCollectionFolder(parent, name, true)
{
    m_folderKey = ZNWISWellData::ObjectTypeKey();
    m_secondKey.clear();
}

XNWISWellFolder::~XNWISWellFolder() = default;

void XNWISWellFolder::Register()
{
    RegisterClass<XNWISWellFolder>("XNWISWellFolder");
}

void XNWISWellFolder::AddXItem()
{
    // The static_cast in the lambda relies on its being given the ZNWISWellData made here.
    AddCollection(
        std::make_unique<ZNWISWellData>(), QStringLiteral("NWIS - Wells"),
        [this](ZNWISData* data) { return new XNWISWellItem(this, static_cast<ZNWISWellData*>(data), QStringLiteral("Collection")); },
        QStringLiteral("XNWISWellFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XNWISWellFolder::CreateData(const QString&)
{
    return std::make_unique<ZNWISWellData>();
}

XObjectItem* XNWISWellFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* collection = TakeData<ZNWISWellData>(data);
    // The trailing true selects the restoring constructor, which ignores the value; without it the
    // new-collection constructor would run.
    return collection ? new XNWISWellItem(this, collection, QStringLiteral("NWIS"), true) : nullptr;
}
