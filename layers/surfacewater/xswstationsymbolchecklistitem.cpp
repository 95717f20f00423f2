#include "layers/surfacewater/xswstationsymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/surfacewater/zswstationdata.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <memory>

XSWStationSymbolCheckListItem::XSWStationSymbolCheckListItem(int symbolMode, int classCode, XSiteCollectionItem* owner,
                                                             ZSWStationData* data, const QString& text)
    : XItem(owner, text), m_symbolMode(symbolMode), m_classCode(classCode), m_owner(owner), m_data(data)
{
}

XSWStationSymbolCheckListItem::~XSWStationSymbolCheckListItem() = default;

XObjectItem* XSWStationSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

void XSWStationSymbolCheckListItem::SetVisible(bool checked)
{
    ZSWStationData* data = m_owner && !m_owner->IsBeingDestroyed() ? m_data : nullptr;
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
        m_owner->AddSites(selected, true);
    else
        m_owner->RemoveSites(selected, true, false);
    m_owner->UpdateCounts();
    m_owner->Rebuild(true);
    m_owner->RefreshAttributeTable();
    m_owner->UpdateOnMapLegend();
}

QMenu* XSWStationSymbolCheckListItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    XSiteCollectionItem* owner = m_owner;
    const int code = m_classCode;
    const auto command = [owner, code](XSiteCollectionItem::GroupCommand which) {
        return [owner, code, which] { owner->RunGroupCommand(which, code); };
    };
    if (IsChecked()) {
        QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/select.png")), QStringLiteral("Select Group")),
                         &QAction::triggered, owner, command(XSiteCollectionItem::SelectGroupCommand));
        QObject::connect(
            menu->addAction(QIcon(QStringLiteral(":/images/unselect.png")), QStringLiteral("Deselect Group")),
            &QAction::triggered, owner, command(XSiteCollectionItem::DeselectGroupCommand));
        menu->addSeparator();
        QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/zoomto.png")), QStringLiteral("Zoom to Group")),
                         &QAction::triggered, owner, command(XSiteCollectionItem::ZoomToGroupCommand));
        menu->addSeparator();
    }
    QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Remove Group")),
                     &QAction::triggered, owner, command(XSiteCollectionItem::RemoveGroupCommand));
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
