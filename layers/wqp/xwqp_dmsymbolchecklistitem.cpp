/*
 * Ties a legend check box to one flag in the map's ClassVisible list. UpdateCheckState copies the
 * flag to the box, SetVisible copies the box to the flag, and m_armed decides whether the map is
 * redrawn.
 */
#include "layers/wqp/xwqp_dmsymbolchecklistitem.h"

#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/zwqp_dm.h"

XWQP_DMSymbolCheckListItem::XWQP_DMSymbolCheckListItem(int classIndex, XWQP_DMItem* owner, const QString& label)
    : XItem(owner, label), m_classIndex(classIndex), m_owner(owner)
{
}

XWQP_DMSymbolCheckListItem::~XWQP_DMSymbolCheckListItem() = default;

XObjectItem* XWQP_DMSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XWQP_DMSymbolCheckListItem::UpdateCheckState()
{
    ZWQP_DM* map = m_owner ? m_owner->MapData() : nullptr;
    if (!map)
        return;
    // Disarmed while the box is set, so that showing the stored state does not rebuild the map;
    // the earlier value is put back afterwards.
    const bool armed = m_armed;
    m_armed = false;
    const QList<bool>& visible = map->classification.ClassVisible;
    SetChecked(m_classIndex < visible.size() ? visible.at(m_classIndex) : true, true);
    m_armed = armed;
}

void XWQP_DMSymbolCheckListItem::SetVisible(bool on)
{
    ZWQP_DM* map = m_owner ? m_owner->MapData() : nullptr;
    if (!map || m_owner->IsBeingDestroyed())
        return;
    QList<bool>& visible = map->classification.ClassVisible;
    // A short list is padded with visible classes: with one flag and class 3, three are added
    // before the fourth is set.
    while (visible.size() <= m_classIndex)
        visible.append(true);
    visible[m_classIndex] = on;
    if (!m_armed)
        return;
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}

void XWQP_DMSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
