/*
 * Keeps three things in step for one network: the check box, the visibility flag in the display
 * parameters and IsShown of the network's stations. SyncCheckState carries the stored flag to the
 * box; SetVisible carries a check to the flag and, once the entry is ready, on to the stations,
 * the viewer and the redraws.
 */
#include "layers/climate/xweatherstationsymbolchecklistitem.h"

#include "layers/climate/cdparameters.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/climate/zweatherstation.h"

XWeatherStationSymbolCheckListItem::XWeatherStationSymbolCheckListItem(int networkPosition,
                                                                       XSiteCollectionItem* owner,
                                                                       ZWeatherStation* data, const QString& name)
    : XSiteSymbolCheckListItem(owner, name), m_data(data), m_position(networkPosition)
{
}

XWeatherStationSymbolCheckListItem::~XWeatherStationSymbolCheckListItem() = default;

QString XWeatherStationSymbolCheckListItem::PicturePath(int networkPosition)
{
    return CDParameters::NetworkPicturePath(networkPosition);
}

ZWeatherStation* XWeatherStationSymbolCheckListItem::Data() const
{
    return OwnerStands() ? m_data : nullptr;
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
    if (!IsReady())
        return;
    QStringList selected;
    const QString name = text(0);
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it) {
        // Stations are matched by network name, not by m_position: the station's NetworkID is
        // looked up in the network list and the name compared with the entry's text. Networks
        // sharing a name would therefore switch together.
        if (data->networkList.idToName.value(QString::number(it->NetworkID)) != name)
            continue;
        it->IsShown = checked;
        // IsSelected is only read here; the keys are gathered for FollowCheck.
        if (it->IsSelected)
            selected << it.key();
    }
    FollowCheck(checked, selected);
    // The refreshes come after the loop because the attribute table leaves out stations whose
    // IsShown is false.
    m_owner->RefreshAttributeTable();
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}

QMenu* XWeatherStationSymbolCheckListItem::BuildContextMenu()
{
    // A network entry offers no selection of its stations.
    return XSiteCollectionItem::BuildGroupMenu(m_owner, 0, IsChecked(), false);
}
