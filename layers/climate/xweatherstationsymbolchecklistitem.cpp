#include "layers/climate/xweatherstationsymbolchecklistitem.h"

#include "layers/climate/cdparameters.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/climate/zweatherstation.h"

#include <QCursor>
#include <QMenu>

#include <memory>

XWeatherStationSymbolCheckListItem::XWeatherStationSymbolCheckListItem(int networkPosition,
                                                                       XSiteCollectionItem* owner,
                                                                       ZWeatherStation* data, const QString& name)
    : XItem(owner, name), m_owner(owner), m_data(data), m_position(networkPosition)
{
}

XWeatherStationSymbolCheckListItem::~XWeatherStationSymbolCheckListItem() = default;

QString XWeatherStationSymbolCheckListItem::PicturePath(int networkPosition)
{
    return CDParameters::NetworkPicturePath(networkPosition);
}

XObjectItem* XWeatherStationSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

ZWeatherStation* XWeatherStationSymbolCheckListItem::Data() const
{
    return m_owner && !m_owner->IsBeingDestroyed() ? m_data : nullptr;
}

void XWeatherStationSymbolCheckListItem::SyncCheckState()
{
    ZWeatherStation* data = Data();
    if (data)
        SetChecked(data->displayParameters.LegendEntryVisible(m_position), true);
}

void XWeatherStationSymbolCheckListItem::SetVisible(bool checked)
{
    ZWeatherStation* data = Data();
    if (!data)
        return;
    data->displayParameters.SetLegendEntryVisible(m_position, checked);
    if (!m_reacting)
        return;
    QStringList selected;
    const QString name = text(0);
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it) {
        if (data->networkList.idToName.value(QString::number(it->NetworkID)) != name)
            continue;
        it->Shown = checked;
        if (it->Selected)
            selected << it.key();
    }
    if (checked)
        m_owner->AddSites(selected, true);
    else
        m_owner->RemoveSites(selected, true, false);
    m_owner->RefreshAttributeTable();
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}

QMenu* XWeatherStationSymbolCheckListItem::BuildContextMenu()
{
    // A network entry offers no selection of its stations.
    return XSiteCollectionItem::BuildGroupMenu(m_owner, 0, IsChecked(), false);
}

void XWeatherStationSymbolCheckListItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}

void XWeatherStationSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
