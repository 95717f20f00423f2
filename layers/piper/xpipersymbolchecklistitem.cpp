/*
 * Switches one site type of a Piper layer on or off from its legend check box. SetVisible first
 * records the choice in the owner's data object, and only once the entry is ready does it go on to
 * the diagram, the rebuild and the on-map legend.
 */
#include "layers/piper/xpipersymbolchecklistitem.h"

#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"

XPiperSymbolCheckListItem::XPiperSymbolCheckListItem(int siteType, XPiperItem* owner, const QString& text)
    : XItem(owner, text), m_siteType(siteType), m_owner(owner)
{
}

XPiperSymbolCheckListItem::~XPiperSymbolCheckListItem() = default;

XObjectItem* XPiperSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XPiperSymbolCheckListItem::SetVisible(bool checked)
{
    ZPiper* piper = m_owner ? m_owner->PiperData() : nullptr;
    if (!piper || m_siteType < 0 || m_siteType >= piper->legendTypeOn.size())
        return;
    piper->legendTypeOn[m_siteType] = checked ? 1 : 0;
    // Hiding leaves each site's selected flag alone, which is how the same sites can return to the
    // diagram when the type is switched on again.
    QStringList selected;
    for (PiperSite& site : piper->sites)
        if (site.siteType == m_siteType) {
            site.shown = checked;
            if (site.selected)
                selected << site.siteId;
        }
    if (!m_ready)
        return;
    if (checked)
        m_owner->AddSitesToDiagram(selected);
    else
        m_owner->RemoveSites(selected, false, false);
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}

void XPiperSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
