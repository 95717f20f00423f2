#include "layers/wells/xwellsymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/wells/zstationdata.h"

#include <QCursor>
#include <QMenu>

#include <memory>

XWellSymbolCheckListItem::XWellSymbolCheckListItem(int legendField, XSiteCollectionItem* owner, ZStationData* data,
                                                   const QString& name)
    : XItem(owner, name), m_owner(owner), m_data(data), m_legendField(legendField)
{
}

XWellSymbolCheckListItem::~XWellSymbolCheckListItem() = default;

XObjectItem* XWellSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

int XWellSymbolCheckListItem::GroupCode() const
{
    return ZStationData::GetWellLookupId(text(0), m_legendField);
}

void XWellSymbolCheckListItem::SetVisible(bool checked)
{
    ZStationData* data = m_owner && !m_owner->IsBeingDestroyed() ? m_data : nullptr;
    if (!data)
        return;
    const QStringList selected = data->SetGroupShown(m_legendField, text(0), checked);
    if (!m_ready)
        return;
    if (checked)
        m_owner->AddSites(selected, true);
    else
        m_owner->RemoveSites(selected, true, false);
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

void XWellSymbolCheckListItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}

void XWellSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
