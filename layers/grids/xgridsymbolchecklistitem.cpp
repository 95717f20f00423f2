/*
 * Stores the check box of one colour class as a flag in the layer's classification and redraws the
 * layer after a change. m_react starts out false, so entries can be built and checked without a
 * redraw until SetReactsToChanges turns it on.
 */
#include "layers/grids/xgridsymbolchecklistitem.h"

#include "charts/classificationparameters.h"
#include "data/zobjectdata.h"
#include "layers/grids/xclassedgriddata.h"
#include "map/xmapstate.h"
#include "tree/xobjectitem.h"

#include <QPainter>
#include <QPixmap>

XGridSymbolCheckListItem::XGridSymbolCheckListItem(int classIndex, XObjectItem* owner, const QString& label)
    : XItem(owner, label), m_classIndex(classIndex), m_ownerItem(owner)
{
}

XGridSymbolCheckListItem::~XGridSymbolCheckListItem() = default;

XObjectItem* XGridSymbolCheckListItem::AsObjectItem()
{
    return m_ownerItem;
}

void XGridSymbolCheckListItem::SetVisible(bool on)
{
    auto* data = m_ownerItem ? dynamic_cast<XClassedGridData*>(m_ownerItem->Data()) : nullptr;
    ClassificationParameters* classes = data ? data->ShownClasses() : nullptr;
    if (!classes || m_classIndex < 0)
        return;
    QList<bool>& visible = classes->ClassVisible;
    // The flag list may be shorter than the class index, and missing flags count as visible. With
    // 2 flags and class index 4, three are added so that index 4 exists.
    while (visible.size() <= m_classIndex)
        visible.append(true);
    visible[m_classIndex] = on;
    if (!m_react)
        return;
    m_ownerItem->Rebuild(true);
    m_ownerItem->UpdateOnMapLegend();
    XMapState* map = XMapState::Get();
    // The layer becomes current first when the map's pick is not its own. The picked id is read
    // only after that, so a change made by MakeCurrent is taken up.
    if (map->pickedOwner != m_ownerItem->Visual())
        m_ownerItem->MakeCurrent();
    m_ownerItem->FeaturePicked(map->pickedFeatureID, -1);
}

void XGridSymbolCheckListItem::MakeCurrent()
{
    if (m_ownerItem)
        m_ownerItem->MakeCurrent();
}

QPixmap XGridSymbolCheckListItem::ClassIcon(const QColor& color)
{
    QPixmap icon(15, 15);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(color);
    painter.drawPolygon(QPolygon({QPoint(1, 1), QPoint(14, 1), QPoint(14, 14), QPoint(1, 14)}));
    return icon;
}

void XGridSymbolCheckListItem::SetAllClasses(XObjectItem* owner, bool on)
{
    for (int i = 0; i < owner->childCount(); ++i) {
        auto* entry = dynamic_cast<XGridSymbolCheckListItem*>(owner->child(i));
        if (!entry || entry->IsChecked() == on)
            continue;
        // The former setting is put back rather than true, so an entry that was quiet before stays
        // quiet. Nothing is redrawn here; the caller does that once, after the loop.
        const bool react = entry->ReactsToChanges();
        entry->SetReactsToChanges(false);
        entry->SetChecked(on, true);
        entry->SetReactsToChanges(react);
    }
}
