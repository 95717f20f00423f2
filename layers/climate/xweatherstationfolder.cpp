#include "layers/climate/xweatherstationfolder.h"

#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsitewindows.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <memory>

namespace {
const char kItemText[] = "Weather Stations";
} // namespace

XWeatherStationFolder::XWeatherStationFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name)
{
    Init();
}

XWeatherStationFolder::XWeatherStationFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name)
{
    Init();
}

XWeatherStationFolder::~XWeatherStationFolder() = default;

void XWeatherStationFolder::Init()
{
    m_folderKey = ZWeatherStation::FolderKey();
    m_secondKey.clear();
}

void XWeatherStationFolder::Register()
{
    RegisterClass<XWeatherStationFolder>("XWeatherStationFolder");
}

std::function<bool(ZWeatherStation*, QStringList*)>& XWeatherStationFolder::StationDialogHook()
{
    static std::function<bool(ZWeatherStation*, QStringList*)> hook;
    return hook;
}

QList<XWeatherStationItem*> XWeatherStationFolder::Collections() const
{
    QList<XWeatherStationItem*> items;
    for (XItem* c : Children())
        if (auto* item = qobject_cast<XWeatherStationItem*>(c))
            items << item;
    return items;
}

// --- Add --------------------------------------------------------------------------

bool XWeatherStationFolder::RunStationDialog(ZWeatherStation* data, QStringList* ids)
{
    if (StationDialogHook())
        return StationDialogHook()(data, ids);
    WeatherStationDialog dialog(XTreeState::Current().MainWindow(),
                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowCloseButtonHint);
    dialog.setWindowModality(Qt::NonModal);
    dialog.m_pWeatherStation = data;
    dialog.initialize();
    dialog.show();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *ids = dialog.DisplayedStationIDs();
    return true;
}

void XWeatherStationFolder::AddXItem()
{
    auto data = std::make_unique<ZWeatherStation>();
    QStringList ids;
    if (!RunStationDialog(data.get(), &ids))
        return;
    data->stationIDs = ids;
    auto* item = new XWeatherStationItem(this, data.release(), QString::fromLatin1(kItemText));
    AcceptNewItem(item, QStringLiteral("XWeatherStationFolder::AddXItem"));
}

// --- Documents ------------------------------------------------------------------

std::unique_ptr<ZObjectData> XWeatherStationFolder::CreateData(const QString&)
{
    return std::make_unique<ZWeatherStation>();
}

XObjectItem* XWeatherStationFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* stationData = dynamic_cast<ZWeatherStation*>(data.get());
    if (!stationData)
        return nullptr;
    data.release();
    return new XWeatherStationItem(this, stationData, QString::fromLatin1(kItemText), true);
}

void XWeatherStationFolder::CreateItemFromStream(QDataStream& in)
{
    // The record is read whole into a data object before an item is made of
    // it, as for every folder.
    XFolder::ItemFromStream(in);
}

// --- State ----------------------------------------------------------------------

bool& XWeatherStationFolder::RememberedExpanded()
{
    return XClimateState::Current().WeatherFolderExpanded();
}

bool& XWeatherStationFolder::RememberedChecked()
{
    return XClimateState::Current().WeatherFolderChecked();
}

void XWeatherStationFolder::TimePeriodChanged(int)
{
    UpdateItems();
    for (XWeatherStationItem* item : Collections())
        XSiteWindows::TimePeriodChanged(item->Viewer());
}

// --- Menu -------------------------------------------------------------------------

QMenu* XWeatherStationFolder::BuildContextMenu()
{
    auto* menu = new QMenu;
    connect(menu->addAction(QIcon(QStringLiteral(":/images/db.png")), QStringLiteral("Add...")),
            &QAction::triggered, this, [this] { AddXItem(); });
    AddCollectionEntries(menu, !Collections().isEmpty());
    return menu;
}

void XWeatherStationFolder::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}
