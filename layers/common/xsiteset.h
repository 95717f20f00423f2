#pragma once
// A collection's sites as the generic collection steps see them: an ordered
// list of site ids (text of a decimal integer) and a map of records keyed by
// the same text. Every kind's record has the flags IsSelected and IsShown
// (the site passes the collection's filters and is drawn) and the map
// position MapX, MapY. The counts and id lists are written once here; each
// kind's data object forwards to them.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace XSiteIdSet {

// Sites both selected and shown.
template <typename Map>
int SelectedCount(const Map& sites)
{
    int n = 0;
    for (const auto& site : sites)
        n += site.IsSelected && site.IsShown ? 1 : 0;
    return n;
}

template <typename Map>
int ShownCount(const Map& sites)
{
    int n = 0;
    for (const auto& site : sites)
        n += site.IsShown ? 1 : 0;
    return n;
}

// The sites that pass.
template <typename Map, typename Pass>
int CountWhere(const Map& sites, const Pass& pass)
{
    int n = 0;
    for (const auto& site : sites)
        n += pass(site) ? 1 : 0;
    return n;
}

// A flag of a site's record (its selection) set; an id the map lacks
// changes nothing.
template <typename Map, typename Site>
void SetFlag(Map& sites, const QString& id, bool Site::*flag, bool on)
{
    const auto it = sites.find(id);
    if (it != sites.end())
        (*it).*flag = on;
}

// The flag of a site's record; false for an id the map lacks.
template <typename Map, typename Site>
bool FlagOf(const Map& sites, const QString& id, bool Site::*flag)
{
    const auto it = sites.constFind(id);
    return it != sites.constEnd() && (*it).*flag;
}

// The keys of the sites that pass, in map order.
template <typename Map, typename Pass>
QStringList KeysWhere(const Map& sites, const Pass& pass)
{
    QStringList keys;
    for (auto it = sites.constBegin(); it != sites.constEnd(); ++it)
        if (pass(it.value()))
            keys << it.key();
    return keys;
}

// Takes the ids out of the list (every occurrence) and their records out of
// the map.
template <typename Map>
void Erase(QStringList& idList, Map& sites, const QStringList& ids)
{
    for (const QString& id : ids) {
        idList.removeAll(id);
        sites.remove(id);
    }
}

// A changed list of ids against the current one: removed, the current ids
// (in list order) that the new list lacks; added, the new entries that are
// not blank and not current, simplified, in new-list order. Entries compare
// simplified both ways: a padded id is the same site, not one removed and
// then found already present.
void CompareLists(const QStringList& current, const QStringList& newList, QStringList* removed,
                  QStringList* added);

} // namespace XSiteIdSet

// One site of a collection as the selection steps see it.
struct XSiteState
{
    bool selected = false;
    bool shown = false;
    double x = 0;
    double y = 0;
};

// The sites of one collection behind one interface, so that the selection
// steps are written once for every kind.
class XSiteSet
{
public:
    virtual ~XSiteSet();
    // The record map's keys, in map order.
    virtual QStringList Keys() const = 0;
    // The collection's id list, in list order.
    virtual QStringList IdList() const = 0;
    // False when no record has the key.
    virtual bool Find(const QString& key, XSiteState* site) const = 0;
    virtual void SetSelected(const QString& key, bool selected) = 0;
    // The id the windows are given for a record (the record's own integer id).
    virtual QString SiteId(const QString& key) const { return key; }
    // Whether the site of an id from the list is in a legend group.
    virtual bool InGroup(const QString& /*id*/, int /*code*/) const { return false; }

    // Selected and shown sites.
    virtual int SelectedCount() const;
    virtual int ShownCount() const;
    // Sites of the id list in the group that are not selected, shown or not.
    virtual int UnselectedInGroup(int code) const;
    // The ids of the list (in list order) in the group that have a record,
    // and how many of them are not selected (when asked).
    virtual QStringList GroupMembers(int code, int* unselected) const;
};

// The site set over a kind's id list and record map. siteId gives a record's
// integer id; inGroup, when given, a legend group's members; recordInGroup,
// when given, answers the same from the record, so that a group's members
// cost one look-up each.
template <typename Record>
class XSiteMap : public XSiteSet
{
public:
    using Map = QMap<QString, Record>;
    XSiteMap(QStringList& idList, Map& sites, std::function<int(const Record&)> siteId,
             std::function<bool(const QString&, int)> inGroup = {},
             std::function<bool(const Record&, int)> recordInGroup = {})
        : m_idList(idList),
          m_sites(sites),
          m_siteId(std::move(siteId)),
          m_inGroup(std::move(inGroup)),
          m_recordInGroup(std::move(recordInGroup))
    {
    }

    QStringList Keys() const override { return m_sites.keys(); }
    QStringList IdList() const override { return m_idList; }
    bool Find(const QString& key, XSiteState* site) const override
    {
        const auto it = m_sites.constFind(key);
        if (it == m_sites.constEnd())
            return false;
        *site = XSiteState{it->IsSelected, it->IsShown, it->MapX, it->MapY};
        return true;
    }
    void SetSelected(const QString& key, bool selected) override
    {
        const auto it = m_sites.find(key);
        if (it != m_sites.end())
            it->IsSelected = selected;
    }
    QString SiteId(const QString& key) const override
    {
        const auto it = m_sites.constFind(key);
        return it == m_sites.constEnd() || !m_siteId ? key : QString::number(m_siteId(*it));
    }
    bool InGroup(const QString& id, int code) const override
    {
        if (m_recordInGroup) {
            const auto it = m_sites.constFind(id);
            return it != m_sites.constEnd() && m_recordInGroup(*it, code);
        }
        return m_inGroup && m_inGroup(id, code);
    }
    QStringList GroupMembers(int code, int* unselected) const override
    {
        if (!m_recordInGroup)
            return XSiteSet::GroupMembers(code, unselected);
        QStringList ids;
        int n = 0;
        for (const QString& id : m_idList) {
            const auto it = m_sites.constFind(id);
            if (it == m_sites.constEnd() || !m_recordInGroup(*it, code))
                continue;
            ids << id;
            n += it->IsSelected ? 0 : 1;
        }
        if (unselected)
            *unselected = n;
        return ids;
    }
    int SelectedCount() const override { return XSiteIdSet::SelectedCount(m_sites); }
    int ShownCount() const override { return XSiteIdSet::ShownCount(m_sites); }

private:
    QStringList& m_idList;
    Map& m_sites;
    std::function<int(const Record&)> m_siteId;
    std::function<bool(const QString&, int)> m_inGroup;
    std::function<bool(const Record&, int)> m_recordInGroup;
};
