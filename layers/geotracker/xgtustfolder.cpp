/*
 * Makes permitted-UST layers in two ways. AddXItem passes a fresh data object and an area dialog
 * to the shared AddLayer steps, while CreateData and MakeItem serve layers restored from a
 * document; both end in an XGTUSTItem.
 */
#include "layers/geotracker/xgtustfolder.h"

#include "layers/geotracker/gtustdialog.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtustitem.h"
#include "layers/geotracker/zgtust.h"
#include "tree/xtreestate.h"

namespace {
// Each lambda fetches the state when it is called and returns a reference, so a flag is read and
// written in place and no state is looked up during static initialization.
const XRememberedFolder::FlagPlace kFlags{
    []() -> bool& { return XGeoTrackerState::Current().LayerFolderExpanded(XGeoTrackerState::TankFolder); },
    []() -> bool& { return XGeoTrackerState::Current().LayerFolderChecked(XGeoTrackerState::TankFolder); }};
} // namespace

XGTUSTFolder::XGTUSTFolder(XFolder* parent, const QString& name) : XCleanupSiteFolder(parent, name, kFlags, kTypeId)
{
    m_folderKey = ZGTUST::ObjectTypeKey();
}

XGTUSTFolder::~XGTUSTFolder() = default;

void XGTUSTFolder::Register()
{
    RegisterClass<XGTUSTFolder>("XGTUSTFolder");
}

void XGTUSTFolder::AddXItem()
{
    AddLayer(
        new ZGTUST, new GTUSTDialog(XTreeState::Current().MainWindow()),
        [this](ZCleanupSiteData* data) {
            // The cast holds because the data object passed to AddLayer above is a ZGTUST.
            return new XGTUSTItem(this, static_cast<ZGTUST*>(data), QStringLiteral("Collection"));
        },
        QStringLiteral("XGTUSTFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XGTUSTFolder::CreateData(const QString&)
{
    return std::make_unique<ZGTUST>();
}

XObjectItem* XGTUSTFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* tanks = TakeData<ZGTUST>(data);
    // The constructor does not read the value of the last argument; its presence picks the
    // restoring overload.
    return tanks ? new XGTUSTItem(this, tanks, QStringLiteral("GeoTracker Permitted UST Map"), true) : nullptr;
}
