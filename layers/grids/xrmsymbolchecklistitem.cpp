#include "layers/grids/xrmsymbolchecklistitem.h"

#include "layers/grids/xrmitem.h"
#include "layers/grids/zrm.h"
#include "map/xmapstate.h"

XRMSymbolCheckListItem::XRMSymbolCheckListItem(int classIndex, XRMItem* owner, const QString& label)
    : XItem(owner, label), m_classIndex(classIndex), m_owner(owner)
{
}

XRMSymbolCheckListItem::~XRMSymbolCheckListItem() = default;

XObjectItem* XRMSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XRMSymbolCheckListItem::SetVisible(bool on)
{
    ZRM* data = m_owner ? m_owner->GridData() : nullptr;
    if (!data || m_classIndex < 0)
        return;
    QList<bool>& visible = data->CurrentClasses().ClassVisible;
    while (visible.size() <= m_classIndex)
        visible.append(true);
    visible[m_classIndex] = on;
    if (!m_react)
        return;
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
    XMapState* map = XMapState::Get();
    if (map->pickedOwner != m_owner->Visual())
        m_owner->MakeCurrent();
    m_owner->FeaturePicked(map->pickedFeatureID, -1);
}

void XRMSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
