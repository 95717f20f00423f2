// The site collections as the tree holds them: the layer items of the well
// and station folders, by tree text and data-object id.
#include "tree/xtreestate.h"

#include "data/zobjectdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"

namespace {

const QList<XObjectList::FolderRow> kWellFolders = {XObjectList::StationFolderRow, XObjectList::GTWellFolderRow,
                                                   XObjectList::NWISWellFolderRow};
const QList<XObjectList::FolderRow> kStationFolders = {XObjectList::SWStationFolderRow,
                                                      XObjectList::NWISStationFolderRow};

// The names (or the ids) of the collections of the folders, in folder order.
QStringList Collections(const XObjectList* tree, const QList<XObjectList::FolderRow>& rows, bool checkedOnly,
                        bool ids)
{
    QStringList out;
    if (!tree)
        return out;
    for (XObjectList::FolderRow row : rows) {
        XFolder* folder = tree->Folder(row);
        if (!folder)
            continue;
        for (XItem* child : folder->Children()) {
            if (checkedOnly && !child->IsChecked())
                continue;
            XObjectItem* item = child->AsObjectItem();
            if (!item || !item->Data())
                continue;
            out << (ids ? item->Data()->guid : child->text(0));
        }
    }
    return out;
}

} // namespace

QStringList XTreeState::GetWellCollectionNames(bool checkedOnly) const
{
    return Collections(tree, kWellFolders, checkedOnly, false);
}

QStringList XTreeState::GetWellObjects(bool checkedOnly) const
{
    return Collections(tree, kWellFolders, checkedOnly, true);
}

QStringList XTreeState::GetSWStationCollectionNames(bool checkedOnly) const
{
    return Collections(tree, kStationFolders, checkedOnly, false);
}

QStringList XTreeState::GetSWStationObjects(bool checkedOnly) const
{
    return Collections(tree, kStationFolders, checkedOnly, true);
}
