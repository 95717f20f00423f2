#include "layers/surfacewater/xswstationsymbolchecklistitem.h"

#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/zswstationdata.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <memory>

XSWStationSymbolCheckListItem::XSWStationSymbolCheckListItem(int symbolMode, int classCode, XSWStationItem* owner,
                                                             const QString& text)
    : XItem(owner, text), m_symbolMode(symbolMode), m_classCode(classCode), m_owner(owner)
{
}

XSWStationSymbolCheckListItem::~XSWStationSymbolCheckListItem() = default;

XObjectItem* XSWStationSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XSWStationSymbolCheckListItem::SetVisible(bool checked)
{
    ZSWStationData* data = m_owner ? m_owner->StationData() : nullptr;
    if (!data || (m_symbolMode != 0 && m_symbolMode != 1))
        return;
    (m_symbolMode == 0 ? data->typeShown : data->groupShown)[m_classCode] = checked ? 1 : 0;
    QStringList selected;
    for (auto it = data->stations.begin(); it != data->stations.end(); ++it) {
        SWStationData& station = it.value();
        const int code = m_symbolMode == 0 ? station.StationTypeID : station.StationGroupID;
        if (code != m_classCode)
            continue;
        station.IsShown = checked;
        if (station.IsSelected)
            selected << it.key();
    }
    if (!m_ready)
        return;
    if (checked)
        m_owner->AddStationsToViewers(selected, true);
    else
        m_owner->RemoveStationsFromViewers(selected, true, false);
    m_owner->UpdateCounts();
    m_owner->Rebuild(true);
    m_owner->RefreshAttributeTable();
    m_owner->UpdateOnMapLegend();
}

QMenu* XSWStationSymbolCheckListItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    XSWStationItem* owner = m_owner;
    if (IsChecked()) {
        QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/select.png")), QStringLiteral("Select Group")),
                         &QAction::triggered, owner, &XSWStationItem::SelectGroup);
        QObject::connect(
            menu->addAction(QIcon(QStringLiteral(":/images/unselect.png")), QStringLiteral("Deselect Group")),
            &QAction::triggered, owner, &XSWStationItem::UnselectGroup);
        menu->addSeparator();
        QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/zoomto.png")), QStringLiteral("Zoom to Group")),
                         &QAction::triggered, owner, &XSWStationItem::ZoomToGroup);
        menu->addSeparator();
    }
    QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Remove Group")),
                     &QAction::triggered, owner, &XSWStationItem::RemoveGroup);
    return menu;
}

void XSWStationSymbolCheckListItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}

void XSWStationSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
