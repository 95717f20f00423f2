/*
 * Ties a legend entry's check box to one entry of a shared list of visibility flags, reading it in
 * SyncFromType and writing it in SetVisible.
 */
#include "layers/geotracker/xcleanupsymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"

XCleanupSymbolCheckListItem::XCleanupSymbolCheckListItem(int type, XSiteCollectionItem* owner, QList<bool>* flags,
                                                         const QString& label)
    : XSiteSymbolCheckListItem(owner, label), m_flags(flags), m_type(type)
{
}

XCleanupSymbolCheckListItem::~XCleanupSymbolCheckListItem() = default;

void XCleanupSymbolCheckListItem::SyncFromType()
{
    if (!m_flags || !OwnerStands())
        return;
    // A type beyond the stored flags counts as shown.
    SetChecked(m_type < 0 || m_type >= m_flags->size() || m_flags->at(m_type), true);
}

void XCleanupSymbolCheckListItem::SetVisible(bool on)
{
    if (!m_flags || !OwnerStands() || m_type < 0)
        return;
    // Missing flags are filled in as shown: with 3 flags and type 5, three are appended, giving 6,
    // and then flag 5 is set.
    while (m_flags->size() <= m_type)
        m_flags->append(true);
    (*m_flags)[m_type] = on;
    if (!IsReady())
        return;
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}
