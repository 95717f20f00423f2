/*
 * Ties the check box of a legend class to the visibility of its sites. SetVisible updates the
 * sites and the class flag first, then the viewer and the map, so that the redraw sees the new
 * state.
 */
#include "layers/nwis/xnwissymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/nwis/znwisdata.h"

XNWISSymbolCheckListItem::XNWISSymbolCheckListItem(int classIndex, XSiteCollectionItem* owner, ZNWISData* data,
                                                   const QString& text)
    : XSiteSymbolCheckListItem(owner, text), m_data(data), m_class(classIndex)
{
}

XNWISSymbolCheckListItem::~XNWISSymbolCheckListItem() = default;

ZNWISData* XNWISSymbolCheckListItem::Data() const
{
    return OwnerStands() ? m_data : nullptr;
}

// A class without a stored flag counts as visible.
void XNWISSymbolCheckListItem::SyncCheckState()
{
    if (ZNWISData* data = Data())
        SetChecked(data->LegendVisibility.value(m_class, true), true);
}

void XNWISSymbolCheckListItem::SetVisible(bool checked)
{
    ZNWISData* data = Data();
    if (!data)
        return;
    // Pads the list up to this class: with an empty list and class 2, three true entries are
    // added, so the assignment below has an index to write to.
    while (data->LegendVisibility.size() <= m_class)
        data->LegendVisibility << true;
    QStringList selected;
    // Visibility changes for the whole class, but only its selected sites are passed on to
    // FollowCheck.
    for (auto it = data->Sites.begin(); it != data->Sites.end(); ++it) {
        if (it->LegendClass != m_class)
            continue;
        it->Visible = checked;
        if (it->Selected)
            selected << it.key();
    }
    data->LegendVisibility[m_class] = checked;
    // While the item builds the entry or shows or hides all, the flags only:
    // the item redraws after.
    if (!IsReady())
        return;
    FollowCheck(checked, selected);
    m_owner->RefreshAttributeTable();
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}
