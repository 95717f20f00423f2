#include "layers/surfacewater/xswstationsymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/surfacewater/zswstationdata.h"

#include <QCursor>
#include <QMenu>

#include <memory>

XSWStationSymbolCheckListItem::XSWStationSymbolCheckListItem(int symbolMode, int classCode, XSiteCollectionItem* owner,
                                                             ZSWStationData* data, const QString& text)
    : XItem(owner, text), m_symbolMode(symbolMode), m_classCode(classCode), m_owner(owner), m_data(data)
{
}

XSWStationSymbolCheckListItem::~XSWStationSymbolCheckListItem() = default;

XObjectItem* XSWStationSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XSWStationSymbolCheckListItem::SetVisible(bool checked)
{
    ZSWStationData* data = m_owner && !m_owner->IsBeingDestroyed() ? m_data : nullptr;
    if (!data || (m_symbolMode != 0 && m_symbolMode != 1))
        return;
    (m_symbolMode == 0 ? data->typeShown : data->groupShown)[m_classCode] = checked ? 1 : 0;
    QStringList selected;
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it) {
        SWStationData& station = it.value();
        const int code = m_symbolMode == 0 ? station.StationTypeID : station.StationGroupID;
        if (code != m_classCode)
            continue;
        station.IsShown = checked;
        if (station.IsSelected)
            selected << it.key();
    }
    if (!m_ready)
        return;
    if (checked)
        m_owner->AddSites(selected, true);
    else
        m_owner->RemoveSites(selected, true, false);
    m_owner->UpdateCounts();
    m_owner->Rebuild(true);
    m_owner->RefreshAttributeTable();
    m_owner->UpdateOnMapLegend();
}

QMenu* XSWStationSymbolCheckListItem::BuildContextMenu()
{
    return XSiteCollectionItem::BuildGroupMenu(m_owner, m_classCode, IsChecked(), true);
}

void XSWStationSymbolCheckListItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}

void XSWStationSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
