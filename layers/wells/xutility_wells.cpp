// The well-collection helper of XUtility: it walks the tree's wells folder.
#include "layers/wells/xutility_wells.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"

QStringList XUtility::GetWellIDsOfCollection(const QString& name, bool selectedOnly)
{
    XFolder* folder = XWellsState::Current().wellsFolder;
    if (!folder)
        return {};
    // The checked collection shown under that text, then the collection
    // whose data carries that item's data name.
    QString dataName;
    bool found = false;
    const QList<XItem*> children = folder->Children();
    for (XItem* child : children) {
        XObjectItem* item = child->AsObjectItem();
        if (!item || !item->Data() || !child->IsChecked())
            continue;
        if (child->text(0) == name) {
            dataName = item->Data()->name;
            found = true;
            break;
        }
    }
    if (!found)
        return {};
    const ZStationData* collection = nullptr;
    for (XItem* child : children) {
        XObjectItem* item = child->AsObjectItem();
        if (item && item->Data() && item->Data()->name == dataName) {
            collection = dynamic_cast<const ZStationData*>(item->Data());
            break;
        }
    }
    if (!collection)
        return {};
    QStringList ids;
    for (const WellData& well : collection->wellDataMap) {
        if (well.IsShown && (!selectedOnly || well.IsSelected))
            ids.append(QString::number(well.WellID));
    }
    return ids;
}
