#include "layers/grids/xndvisymbolchecklistitem.h"

#include "charts/classificationparameters.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/zndvi.h"
#include "map/xmapstate.h"

XNDVISymbolCheckListItem::XNDVISymbolCheckListItem(int classIndex, XNDVIItem* owner, const QString& label)
    : XItem(owner, label), m_classIndex(classIndex), m_owner(owner)
{
}

XNDVISymbolCheckListItem::~XNDVISymbolCheckListItem() = default;

XObjectItem* XNDVISymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XNDVISymbolCheckListItem::SetVisible(bool on)
{
    ZNDVI* data = m_owner ? m_owner->LayerData() : nullptr;
    ClassificationParameters* classes = data ? data->CurrentClassification() : nullptr;
    if (!classes || m_classIndex < 0)
        return;
    QList<bool>& visible = classes->ClassVisible;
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

void XNDVISymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
