/*
 * Compares id lists when a collection's sites change, and works out a set's counts through its own
 * virtual look-ups. The plain counts go over the map's keys, while the group methods go over the
 * id list, so there an id counts once for each time it is listed.
 */
#include "layers/common/xsiteset.h"

#include <QSet>

namespace XSiteIdSet {

void CompareLists(const QStringList& current, const QStringList& newList, QStringList* removed, QStringList* added)
{
    removed->clear();
    added->clear();
    // With 1 and 2 held and " 2 ", "3" and a blank entered, 1 is removed and 3 added.
    QSet<QString> wanted;
    for (const QString& entry : newList)
        wanted.insert(entry.simplified());
    for (const QString& id : current)
        if (!wanted.contains(id.simplified()))
            *removed << id;
    const QSet<QString> held(current.begin(), current.end());
    for (const QString& entry : newList) {
        const QString id = entry.simplified();
        if (!id.isEmpty() && !held.contains(id))
            *added << id;
    }
}

} // namespace XSiteIdSet

XSiteSet::~XSiteSet() = default;

int XSiteSet::SelectedCount() const
{
    int n = 0;
    XSiteState site;
    // Find leaves site as it was when it fails, so its result is tested before the flags.
    for (const QString& key : Keys())
        n += Find(key, &site) && site.selected && site.shown ? 1 : 0;
    return n;
}

int XSiteSet::ShownCount() const
{
    int n = 0;
    XSiteState site;
    for (const QString& key : Keys())
        n += Find(key, &site) && site.shown ? 1 : 0;
    return n;
}

int XSiteSet::UnselectedInGroup(int code) const
{
    int n = 0;
    XSiteState site;
    for (const QString& id : IdList())
        n += InGroup(id, code) && Find(id, &site) && !site.selected ? 1 : 0;
    return n;
}

QStringList XSiteSet::GroupMembers(int code, int* unselected) const
{
    QStringList ids;
    int n = 0;
    XSiteState site;
    for (const QString& id : IdList()) {
        if (!InGroup(id, code) || !Find(id, &site))
            continue;
        ids << id;
        n += site.selected ? 0 : 1;
    }
    if (unselected)
        *unselected = n;
    return ids;
}
