/*
 * Ties a legend check box to one entry of ClassVisible in the classification its owner shows.
 * SyncFromClass carries the switch to the box; SetVisible carries the box to the switch and, once
 * armed, tells the owner. The classification is fetched on each call because the owner may show
 * another one later.
 */
#include "layers/shapefiles/xdmsymbolchecklistitem.h"

#include "charts/classificationparameters.h"
#include "layers/shapefiles/xclassmapitem.h"

XDMSymbolCheckListItem::XDMSymbolCheckListItem(int classIndex, XClassMapItem* owner, const QString& label)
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
    ClassificationParameters* classes = m_owner ? m_owner->ShownClasses() : nullptr;
    if (!classes)
        return;
    const QList<bool>& visible = classes->ClassVisible;
    SetChecked(m_classIndex < visible.size() ? visible.at(m_classIndex) : true, true);
}

void XDMSymbolCheckListItem::SetVisible(bool on)
{
    ClassificationParameters* classes = m_owner ? m_owner->ShownClasses() : nullptr;
    // A null owner has already left classes null, so the second test cannot dereference it.
    if (!classes || m_owner->IsBeingDestroyed())
        return;
    QList<bool>& visible = classes->ClassVisible;
    // A classification without a switch for the class shows it: it gets one.
    while (visible.size() <= m_classIndex)
        visible.append(true);
    visible[m_classIndex] = on;
    if (!m_armed)
        return;
    m_owner->ClassSwitched();
}

void XDMSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
