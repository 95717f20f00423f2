/*
 * Adds a cleanup layer to its folder: the area dialog writes into an empty data object, and on OK
 * the kind's makeItem turns that object into an item handed to AcceptNewItem. Cancelling makes no
 * item.
 */
#include "layers/geotracker/xcleanupsitefolder.h"

#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xcleanupsiteitem.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zcleanupsitedata.h"

#include <memory>

namespace {
// Both folders keep their states in the one pair of the layers' state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XGeoTrackerState::Current().FolderExpanded(); },
                                         []() -> bool& { return XGeoTrackerState::Current().FolderChecked(); }};
} // namespace

XCleanupSiteFolder::XCleanupSiteFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags) {}

XCleanupSiteFolder::XCleanupSiteFolder(XFolder* parent, const QString& name, FlagPlace place, int typeId)
    : XSiteFolder(parent, name, place), m_typeId(typeId)
{
}

XCleanupSiteFolder::~XCleanupSiteFolder() = default;

void XCleanupSiteFolder::AddLayer(ZCleanupSiteData* data, XCleanupSiteDialog* dialog,
                                  const std::function<XCleanupSiteItem*(ZCleanupSiteData*)>& makeItem,
                                  const QString& logName)
{
    // Owned from the first line, so a cancelled dialog frees the data object on return.
    std::unique_ptr<ZCleanupSiteData> owned(data);
    std::unique_ptr<XCleanupSiteDialog> ownedDialog(dialog);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
    dialog->setWindowModality(Qt::NonModal);
    dialog->siteData = data;
    dialog->initialize();
    dialog->show();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The dialog holds a plain pointer to the data object, so it goes before that object is freed
    // or handed on.
    ownedDialog.reset();
    if (!accepted)
        return;
    // release() gives up ownership before makeItem runs, so the item must take the object even if
    // its load then fails.
    AcceptNewItem(makeItem(owned.release()), logName);
}
