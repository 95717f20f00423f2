/*
 * Ties a tree check box to one shown flag in the layer's symbology. ShownFlag looks the flag up
 * afresh at each call, so no pointer into a list that may grow is kept. SyncFromClass reads it
 * into the box and SetVisible writes it back.
 */
#include "layers/shapefiles/xshapesymbolchecklistitem.h"

#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/zshapedata.h"
#include "layers/shapefiles/zsymboldata.h"

XShapeSymbolCheckListItem::XShapeSymbolCheckListItem(int mode, int index, XShapeItem* owner, const QString& label)
    : XItem(owner, label), m_mode(mode), m_index(index), m_owner(owner)
{
}

XShapeSymbolCheckListItem::~XShapeSymbolCheckListItem() = default;

XObjectItem* XShapeSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

int* XShapeSymbolCheckListItem::ShownFlag() const
{
    ZShapeData* shapes = m_owner ? m_owner->Shapes() : nullptr;
    if (!shapes || !shapes->symbology)
        return nullptr;
    ZSymbolData& symbols = *shapes->symbology;
    QList<int>* flags = m_mode == ZSymbolData::UniqueValues      ? &symbols.uniqueShown
                        : m_mode == ZSymbolData::GraduatedColors ? &symbols.classShown
                                                                 : nullptr;
    if (!flags)
        return &symbols.singleShown;
    if (m_index < 0)
        return nullptr;
    // Entries without a flag count as shown: with two flags and index 4, three ones are appended
    // before the fifth is returned.
    while (flags->size() <= m_index)
        flags->append(1);
    return &(*flags)[m_index];
}

void XShapeSymbolCheckListItem::SyncFromClass()
{
    const int* shown = ShownFlag();
    setCheckState(0, shown && *shown ? Qt::Checked : Qt::Unchecked);
}

void XShapeSymbolCheckListItem::SetVisible(bool on)
{
    int* shown = ShownFlag();
    if (!shown)
        return;
    *shown = on ? 1 : 0;
    // Until Arm() is called the flag is stored without a redraw.
    if (!m_armed)
        return;
    m_owner->Rebuild(true);
    m_owner->UpdateOnMapLegend();
}

void XShapeSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
