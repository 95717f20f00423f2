/*
 * Makes EnviroStor layers for the tree in two ways. AddXItem hands a new data object, its dialog
 * and an item factory to AddLayer; for a document, CreateData makes the empty object and MakeItem
 * wraps it once it is filled.
 */
#include "layers/geotracker/xessitefolder.h"

#include "layers/geotracker/essitedialog.h"
#include "layers/geotracker/xessiteitem.h"
#include "layers/geotracker/zessite.h"
#include "tree/xtreestate.h"

XESSiteFolder::XESSiteFolder(XFolder* parent, const QString& name) : XCleanupSiteFolder(parent, name)
{
    m_folderKey = ZESSite::ObjectTypeKey();
    m_secondKey.clear();
}

XESSiteFolder::~XESSiteFolder() = default;

void XESSiteFolder::Register()
{
    RegisterClass<XESSiteFolder>("XESSiteFolder");
}

void XESSiteFolder::AddXItem()
{
    AddLayer(
        new ZESSite, new ESSiteDialog(XTreeState::Current().MainWindow()),
        [this](ZCleanupSiteData* data) {
            return new XESSiteItem(this, static_cast<ZESSite*>(data), QStringLiteral("Collection"));
        },
        QStringLiteral("XESSiteFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XESSiteFolder::CreateData(const QString&)
{
    return std::make_unique<ZESSite>();
}

XObjectItem* XESSiteFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* sites = TakeData<ZESSite>(data);
    // The extra true picks the constructor that restores a layer instead of loading a new one; a
    // data object of another kind gives no item.
    return sites ? new XESSiteItem(this, sites, QStringLiteral("Collection"), true) : nullptr;
}
