/*
 * Walks a folder's direct children and turns the checked ones into site lists through a reader
 * passed in by the caller, so one walk serves different kinds of collection. A null folder or an
 * unset reader gives an empty list.
 */
#include "app/sitecollections.h"

#include "layers/wells/zstationdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"

QList<SiteCollection> CheckedSiteCollections(XFolder* folder, const SiteReader& reader)
{
    QList<SiteCollection> collections;
    if (!folder || !reader)
        return collections;
    for (XItem* child = XItem::From(folder->FirstChild()); child; child = child->NextSibling()) {
        if (!child->IsChecked())
            continue;
        XObjectItem* item = child->AsObjectItem();
        SiteCollection collection;
        collection.item = item;
        // A collection that the reader accepts is kept even without sites; a refused one is
        // dropped.
        if (item && reader(item, &collection.sites))
            collections.append(collection);
    }
    return collections;
}

bool HasCheckedSites(XFolder* folder, const SiteReader& reader)
{
    for (const SiteCollection& collection : CheckedSiteCollections(folder, reader)) {
        if (!collection.sites.isEmpty())
            return true;
    }
    return false;
}

bool ReadWellSites(XObjectItem* item, QList<SiteRecord>* sites)
{
    // A null or differently typed data object gives null here.
    auto* data = dynamic_cast<ZStationData*>(item->Data());
    if (!data)
        return false;
    for (const WellData& well : data->wellDataMap)
        sites->append({well.WellID, well.Name, well.MapX, well.MapY, well.IsShown});
    return true;
}

SiteReader& StationSiteReader()
{
    static SiteReader reader;
    return reader;
}
