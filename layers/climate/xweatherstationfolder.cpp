/*
 * Turns station choices and document rows into weather-station collections in the object tree. A
 * new collection starts in AddXItem, which has the user choose stations and gives their ids,
 * inside a ZWeatherStation, to a new item that loads them. A restored one goes from CreateData,
 * which supplies the empty data object, to MakeItem, which wraps the data in an item. The expanded
 * and checked flags are reached through XClimateState::Current at the time of use, so they follow
 * whichever state is installed.
 */
#include "layers/climate/xweatherstationfolder.h"

#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationitem.h"
#include "layers/climate/zweatherstation.h"
#include "layers/common/xsitewindows.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <memory>

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XClimateState::Current().WeatherFolderExpanded(); },
                                         []() -> bool& { return XClimateState::Current().WeatherFolderChecked(); }};

const char kItemText[] = "Weather Stations";
} // namespace

XWeatherStationFolder::XWeatherStationFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    Init();
}

XWeatherStationFolder::XWeatherStationFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name, kFlags)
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
    // Made on the first call and shared by all folders; an empty function means the real dialog
    // runs.
    static std::function<bool(ZWeatherStation*, QStringList*)> hook;
    return hook;
}

QList<XWeatherStationItem*> XWeatherStationFolder::Collections() const
{
    return ChildrenOf<XWeatherStationItem>();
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
    // Set before initialize, so that the dialog has its data object when it sets itself up.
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
    // The pointer owns the data while the dialog runs, so a cancelled dialog deletes it on return.
    auto data = std::make_unique<ZWeatherStation>();
    QStringList ids;
    if (!RunStationDialog(data.get(), &ids))
        return;
    // Must come before the item is made: its constructor loads the stations named in stationIDs.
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
    auto* stationData = TakeData<ZWeatherStation>(data);
    // The extra true selects the constructor for restored data. Data of another kind gives null
    // and makes no item.
    return stationData ? new XWeatherStationItem(this, stationData, QString::fromLatin1(kItemText), true) : nullptr;
}

void XWeatherStationFolder::TimePeriodChanged(int)
{
    UpdateItems();
    for (XWeatherStationItem* item : Collections())
        XSiteWindows::TimePeriodChanged(item->Viewer());
}
