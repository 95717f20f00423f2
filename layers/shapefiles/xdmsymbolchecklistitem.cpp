#include "layers/shapefiles/xdmsymbolchecklistitem.h"

#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/zdm.h"

XDMSymbolCheckListItem::XDMSymbolCheckListItem(int classIndex, XDMItem* owner, const QString& label)
    : XItem(owner, label), m_classIndex(classIndex), m_owner(owner)
{
}

XDMSymbolCheckListItem::~XDMSymbolCheckListItem() = default;

XObjectItem* XDMSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XDMSymbolCheckListItem::SyncFromClass()
{
    ZDM* map = m_owner ? m_owner->MapData() : nullptr;
    if (!map)
        return;
    const QList<bool>& visible = map->ActiveClassification().ClassVisible;
    SetChecked(m_classIndex < visible.size() ? visible.at(m_classIndex) : true, true);
}

void XDMSymbolCheckListItem::SetVisible(bool on)
{
    ZDM* map = m_owner ? m_owner->MapData() : nullptr;
    if (!map || m_owner->IsBeingDestroyed())
        return;
    QList<bool>& visible = map->ActiveClassification().ClassVisible;
    // A classification without a switch for the class shows it: it gets one.
    while (visible.size() <= m_classIndex)
        visible.append(true);
    visible[m_classIndex] = on;
    if (!m_armed)
        return;
    m_owner->Rebuild(true);
    m_owner->RefreshAttributeTable();
    m_owner->UpdateOnMapLegend();
}

void XDMSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
