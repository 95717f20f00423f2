/*
 * Turns document rows into place collections and adds new ones from the menu of the top-level
 * places folder. While a document is read, a row's key picks the data object in CreateData, which
 * MakeItem then wraps in an item or MergeData pours into one already there. The open and checked
 * flags live in XPlacesState, not in the folder.
 */
#include "layers/places/xpoifolder.h"

#include "layers/places/xplacesstate.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/zpoi.h"
#include "tree/xobjectlist.h"

#include <QMenu>

namespace {
// Functions rather than bound references, so XPlacesState::Current() is asked at each use and not
// while statics are still being set up.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XPlacesState::Current().FolderExpanded(); },
                                          []() -> bool& { return XPlacesState::Current().FolderChecked(); }};
} // namespace

XPOIFolder::XPOIFolder(XObjectList* tree, const QString& name) : XRememberedFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Places");
}

XPOIFolder::~XPOIFolder() = default;

void XPOIFolder::Register()
{
    RegisterClass<XPOIFolder>("XPOIFolder");
}

QMenu* XPOIFolder::MakeContextMenu()
{
    // The base leaves "Remove All Items" out while a document is loaded
    // (the busy flag is set then).
    return MakeFolderMenu(tr("Add new Item..."));
}

std::unique_ptr<ZObjectData> XPOIFolder::CreateData(const QString& key)
{
    if (key == XObjectList::MyPlacesKey())
        return ZPOI::OlderPlaceReader();
    if (key != m_folderKey)
        return nullptr;
    return std::make_unique<ZPOI>();
}

XObjectItem* XPOIFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    std::unique_ptr<ZPOI> places(TakeData<ZPOI>(data));
    return places ? new XPOIItem(this, std::move(places), XPOIItem::FromDocument) : nullptr;
}

void XPOIFolder::MergeData(XObjectItem* item, std::unique_ptr<ZObjectData> data)
{
    auto* collection = qobject_cast<XPOIItem*>(item);
    auto* older = dynamic_cast<ZPOI*>(data.get());
    if (!collection || !older || !collection->Places())
        return;
    for (const POIRecord& place : qAsConst(older->places))
        collection->Places()->AppendPlace(place);
    // One rebuild follows the whole loop, so the markers are remade once however many places came
    // in.
    collection->Rebuild(true);
}

QList<XPOIItem*> XPOIFolder::Collections() const
{
    return ChildrenOf<XPOIItem>();
}

void XPOIFolder::AddXItem()
{
    AcceptNewItem(new XPOIItem(this, std::make_unique<ZPOI>(), XPOIItem::New), QStringLiteral("XPOIFolder::AddXItem"));
}
