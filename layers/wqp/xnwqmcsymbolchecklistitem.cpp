/*
 * Carries a legend check box over to one site type of its collection: the type's shown flag and
 * its sites' visibility change first, and the viewer, the tree item and the map legend follow only
 * when the entry is ready.
 */
#include "layers/wqp/xnwqmcsymbolchecklistitem.h"

#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/znwqmcdata.h"

XNWQMCSymbolCheckListItem::XNWQMCSymbolCheckListItem(XNWQMCSiteItem* owner, int siteTypeIndex, const QString& name)
    : XSiteSymbolCheckListItem(owner, name), m_site(owner), m_index(siteTypeIndex)
{
}

XNWQMCSymbolCheckListItem::~XNWQMCSymbolCheckListItem() = default;

void XNWQMCSymbolCheckListItem::SetVisible(bool checked)
{
    ZNWQMCData* data = OwnerStands() ? m_site->SiteData() : nullptr;
    if (!data || m_index < 0)
        return;
    // Pads the flags with true up to this index, so types without a flag count as shown: with 2
    // flags and index 4, three are appended.
    while (data->siteTypeShown.size() <= m_index)
        data->siteTypeShown.append(true);
    data->siteTypeShown[m_index] = checked;
    QStringList selected;
    const QString type = text(0);
    for (auto it = data->sites.begin(); it != data->sites.end(); ++it) {
        if (it->siteType != type)
            continue;
        it->visible = checked;
        if (it->selected)
            selected << it.key();
    }
    if (!IsReady())
        return;
    FollowCheck(checked, selected);
    m_site->Rebuild(true);
    m_site->UpdateOnMapLegend();
}

QMenu* XNWQMCSymbolCheckListItem::BuildContextMenu()
{
    return XSiteCollectionItem::BuildGroupMenu(m_owner, m_index, IsChecked(), false);
}
