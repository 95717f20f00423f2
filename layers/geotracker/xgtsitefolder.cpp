/*
 * Makes GeoTracker site layers by two routes. AddXItem hands AddLayer a new data object, its
 * dialog and a factory for the tree item, while CreateData and MakeItem supply the data object and
 * the item for a layer restored from a document.
 */
#include "layers/geotracker/xgtsitefolder.h"

#include "layers/geotracker/gtsitedialog.h"
#include "layers/geotracker/xgtsiteitem.h"
#include "layers/geotracker/zgtsite.h"
#include "tree/xtreestate.h"

XGTSiteFolder::XGTSiteFolder(XFolder* parent, const QString& name) : XCleanupSiteFolder(parent, name)
{
    m_folderKey = ZGTSite::ObjectTypeKey();
    m_secondKey = ZGTSite::OlderObjectTypeKey();
}

XGTSiteFolder::~XGTSiteFolder() = default;

void XGTSiteFolder::Register()
{
    RegisterClass<XGTSiteFolder>("XGTSiteFolder");
}

void XGTSiteFolder::AddXItem()
{
    AddLayer(
        new ZGTSite, new GTSiteDialog(XTreeState::Current().MainWindow()),
        [this](ZCleanupSiteData* data) {
            // The cast relies on AddLayer passing back the ZGTSite created above.
            return new XGTSiteItem(this, static_cast<ZGTSite*>(data), QStringLiteral("Collection"));
        },
        QStringLiteral("XGTSiteFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XGTSiteFolder::CreateData(const QString&)
{
    return std::make_unique<ZGTSite>();
}

XObjectItem* XGTSiteFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* sites = TakeData<ZGTSite>(data);
    // The trailing true selects the restoring constructor of XGTSiteItem; a null from TakeData
    // yields no item.
    return sites ? new XGTSiteItem(this, sites, QStringLiteral("Collection"), true) : nullptr;
}
