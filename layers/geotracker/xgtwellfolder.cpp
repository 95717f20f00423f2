/*
 * Makes monitoring-well layers, either new ones through the shared AddLayer steps and an area
 * dialog or restored ones through CreateData and MakeItem. It also passes a change of time period
 * first to its items and then to the level and quality viewers they have open.
 */
#include "layers/geotracker/xgtwellfolder.h"

#include "layers/common/xsitewindows.h"
#include "layers/geotracker/gtwelldialog.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "tree/xtreestate.h"

namespace {
// The flags are returned by reference from the state current at the time of the call, so changes
// land in that state directly.
const XRememberedFolder::FlagPlace kFlags{
    []() -> bool& { return XGeoTrackerState::Current().LayerFolderExpanded(XGeoTrackerState::WellFolder); },
    []() -> bool& { return XGeoTrackerState::Current().LayerFolderChecked(XGeoTrackerState::WellFolder); }};
} // namespace

XGTWellFolder::XGTWellFolder(XFolder* parent, const QString& name)
    : XCleanupSiteFolder(parent, name, kFlags, kTypeId)
{
    m_folderKey = ZGTWells::ObjectTypeKey();
}

XGTWellFolder::~XGTWellFolder() = default;

void XGTWellFolder::Register()
{
    RegisterClass<XGTWellFolder>("XGTWellFolder");
}

void XGTWellFolder::AddXItem()
{
    auto* wells = new ZGTWells;
    auto* dialog = new GTWellDialog(XTreeState::Current().MainWindow());
    // The shared steps hand the dialog the layer as its area's owner.
    dialog->wells = wells;
    AddLayer(
        wells, dialog,
        [this](ZCleanupSiteData* data) {
            // The cast holds because AddLayer was given the ZGTWells made above.
            return new XGTWellItem(this, static_cast<ZGTWells*>(data), QStringLiteral("Collection"));
        },
        QStringLiteral("XGTWellFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XGTWellFolder::CreateData(const QString&)
{
    return std::make_unique<ZGTWells>();
}

XObjectItem* XGTWellFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* wells = TakeData<ZGTWells>(data);
    // The trailing true selects the restoring constructor; its value is not read.
    return wells ? new XGTWellItem(this, wells, QStringLiteral("Collection"), true) : nullptr;
}

void XGTWellFolder::TimePeriodChanged(int)
{
    // The items are updated before the viewers hear of the change, so a viewer that reads its
    // layer in response finds it already updated.
    UpdateItems();
    for (int i = 0; i < childCount(); ++i) {
        // Children that are not well layers give null here and are skipped.
        auto* item = dynamic_cast<XGTWellItem*>(child(i));
        if (!item)
            continue;
        // SiteWindow gives null for a viewer that is not open, which leaves that kind out.
        for (int kind : {XGTWellItem::LevelViewer, XGTWellItem::QualityViewer})
            if (QWidget* window = item->SiteWindow(kind))
                XSiteWindows::TimePeriodChanged(window);
    }
}
