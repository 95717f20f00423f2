/*
 * Applies a legend check box to its station class: stores the class flag, marks the stations shown
 * or hidden, then has the windows, counts and map follow.
 */
#include "layers/surfacewater/xswstationsymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/surfacewater/zswstationdata.h"

XSWStationSymbolCheckListItem::XSWStationSymbolCheckListItem(int symbolMode, int classCode, XSiteCollectionItem* owner,
                                                             ZSWStationData* data, const QString& text)
    : XSiteSymbolCheckListItem(owner, text), m_symbolMode(symbolMode), m_classCode(classCode), m_data(data)
{
}

XSWStationSymbolCheckListItem::~XSWStationSymbolCheckListItem() = default;

void XSWStationSymbolCheckListItem::SetVisible(bool checked)
{
    // Nothing happens once the owner is gone, or for a mode other than 0 (types) and 1 (groups).
    ZSWStationData* data = OwnerStands() ? m_data : nullptr;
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
        // Only selected stations are gathered for FollowCheck. The loop leaves IsSelected as it
        // is, so setting the box again finds the same ones.
        if (station.IsSelected)
            selected << it.key();
    }
    // Until the entry is ready only the flags above change, and the owner is not asked to redraw.
    if (!IsReady())
        return;
    FollowCheck(checked, selected);
    m_owner->UpdateCounts();
    m_owner->Rebuild(true);
    m_owner->RefreshAttributeTable();
    m_owner->UpdateOnMapLegend();
}

QMenu* XSWStationSymbolCheckListItem::BuildContextMenu()
{
    return XSiteCollectionItem::BuildGroupMenu(m_owner, m_classCode, IsChecked(), true);
}
