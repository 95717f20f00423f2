/*
 * Carries a click on a legend group's check box into the collection's data object and then,
 * through the owning tree item, to everything that displays the wells.
 */
#include "layers/wells/xwellsymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/wells/zstationdata.h"

XWellSymbolCheckListItem::XWellSymbolCheckListItem(int legendField, XSiteCollectionItem* owner, ZStationData* data,
                                                   const QString& name)
    : XSiteSymbolCheckListItem(owner, name), m_data(data), m_legendField(legendField)
{
}

XWellSymbolCheckListItem::~XWellSymbolCheckListItem() = default;

int XWellSymbolCheckListItem::GroupCode() const
{
    // A display name the lookup list lacks gives code 0.
    return ZStationData::GetWellLookupId(text(0), m_legendField);
}

void XWellSymbolCheckListItem::SetVisible(bool checked)
{
    // The data pointer is used only while the owner stands.
    ZStationData* data = OwnerStands() ? m_data : nullptr;
    if (!data)
        return;
    // Recorded before the ready test, so a state set earlier is kept without any refresh.
    const QStringList selected = data->SetGroupShown(m_legendField, text(0), checked);
    if (!IsReady())
        return;
    FollowCheck(checked, selected);
    m_owner->UpdateCounts();
    m_owner->Rebuild(true);
    m_owner->CloseAttributeTable();
    // The baselines' wells and the cross-section viewer follow.
    m_owner->SitesChanged();
    m_owner->UpdateOnMapLegend();
}

QMenu* XWellSymbolCheckListItem::BuildContextMenu()
{
    return XSiteCollectionItem::BuildGroupMenu(m_owner, GroupCode(), IsChecked(), true);
}
