/*
 * Turns the (id, alias) pairs of one fetch into two opposite maps and two parallel lists.
 */
#include "layers/common/wellaliaslist.h"

#include "layers/common/xsitelookupstate.h"

#include <QList>
#include <QPair>

bool WellAliasList::run(bool useCache)
{
    QList<QPair<QString, QString>> entries;
    if (!XSiteLookupState::Current().FetchMappedList(sql, useCache, &entries))
        return false;
    idToName.clear();
    nameToId.clear();
    names.clear();
    ids.clear();
    // A repeated id or alias keeps its last partner in the maps; the lists hold both.
    for (const auto& entry : qAsConst(entries)) {
        idToName.insert(entry.first, entry.second);
        nameToId.insert(entry.second, entry.first);
        ids << entry.first;
        names << entry.second;
    }
    return true;
}
