#include "layers/wells/xwellsymbolchecklistitem.h"

#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <memory>

XWellSymbolCheckListItem::XWellSymbolCheckListItem(int legendField, XStationItem* owner, const QString& name)
    : XItem(owner, name), m_owner(owner), m_legendField(legendField)
{
}

XWellSymbolCheckListItem::~XWellSymbolCheckListItem() = default;

XObjectItem* XWellSymbolCheckListItem::AsObjectItem()
{
    return m_owner;
}

int XWellSymbolCheckListItem::GroupCode() const
{
    return ZStationData::GetWellLookupId(text(0), m_legendField);
}

void XWellSymbolCheckListItem::SetVisible(bool checked)
{
    ZStationData* data = m_owner ? m_owner->StationData() : nullptr;
    if (!data)
        return;
    const QStringList selected = data->SetGroupShown(m_legendField, text(0), checked);
    if (!m_ready)
        return;
    if (checked)
        m_owner->AddWellsToViewers(selected, true);
    else
        m_owner->RemoveWells(selected, true, false);
    m_owner->UpdateCounts();
    m_owner->Rebuild(true);
    m_owner->CloseAttributeTable();
    data->UpdateBaselineWells();
    m_owner->RefreshCrossSection();
    m_owner->UpdateOnMapLegend();
}

QMenu* XWellSymbolCheckListItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    XStationItem* owner = m_owner;
    const int code = GroupCode();
    if (IsChecked()) {
        QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/select.png")), QStringLiteral("Select Group")),
                         &QAction::triggered, owner, [owner, code] { owner->SelectGroup(code); });
        QObject::connect(
            menu->addAction(QIcon(QStringLiteral(":/images/unselect.png")), QStringLiteral("Deselect Group")),
            &QAction::triggered, owner, [owner, code] { owner->UnselectGroup(code); });
        menu->addSeparator();
        QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/zoomto.png")), QStringLiteral("Zoom to Group")),
                         &QAction::triggered, owner, [owner, code] { owner->ZoomToGroup(code); });
        menu->addSeparator();
    }
    QObject::connect(menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Remove Group")),
                     &QAction::triggered, owner, [owner, code] { owner->RemoveGroup(code); });
    return menu;
}

void XWellSymbolCheckListItem::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}

void XWellSymbolCheckListItem::MakeCurrent()
{
    if (m_owner)
        m_owner->MakeCurrent();
}
