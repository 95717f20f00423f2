/*
 * Supplies the shared NWIS collection folder with station data objects and items, both for new
 * collections and for those restored from a document.
 */
#include "layers/nwis/xnwisstationfolder.h"

#include "layers/nwis/xnwisstationitem.h"
#include "layers/nwis/znwisstationdata.h"

XNWISStationFolder::XNWISStationFolder(XFolder* parent, const QString& name) : XNWISCollectionFolder(parent, name, false)
{
    m_folderKey = ZNWISStationData::ObjectTypeKey();
    m_secondKey.clear();
}

XNWISStationFolder::~XNWISStationFolder() = default;

void XNWISStationFolder::Register()
{
    RegisterClass<XNWISStationFolder>("XNWISStationFolder");
}

void XNWISStationFolder::AddXItem()
{
    AddCollection(
        std::make_unique<ZNWISStationData>(), QStringLiteral("NWIS - Stations"),
        [this](ZNWISData* data) { return new XNWISStationItem(this, static_cast<ZNWISStationData*>(data), QStringLiteral("Collection ")); },
        QStringLiteral("XNWISStationFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XNWISStationFolder::CreateData(const QString&)
{
    return std::make_unique<ZNWISStationData>();
}

// Null when TakeData yields no station data. The extra true picks the item's restoring
// constructor; without it the collection would be set up as new.
XObjectItem* XNWISStationFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* collection = TakeData<ZNWISStationData>(data);
    return collection ? new XNWISStationItem(this, collection, QStringLiteral("NWIS"), true) : nullptr;
}
