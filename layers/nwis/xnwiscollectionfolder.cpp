/*
 * Gives the well and the station folder their common behaviour. The constructor ties a folder to
 * the flags of its kind, a new collection comes from a run of the search dialog, and a period
 * change updates the items before their viewers. AddCollection owns the new data until the dialog
 * is accepted and then hands it to makeItem.
 */
#include "layers/nwis/xnwiscollectionfolder.h"

#include "layers/common/xsitewindows.h"
#include "layers/nwis/nwisdialog.h"
#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/znwisdata.h"
#include "tree/xtreestate.h"

namespace {
// Each folder keeps its own pair of flags in the layers' state.
const XRememberedFolder::FlagPlace kWellFlags{[]() -> bool& { return XNWISState::Current().FolderExpanded(true); },
                                             []() -> bool& { return XNWISState::Current().FolderChecked(true); }};
// The lambdas look the state up at each use, so these constants do not touch it during static
// initialisation.
const XRememberedFolder::FlagPlace kStationFlags{
    []() -> bool& { return XNWISState::Current().FolderExpanded(false); },
    []() -> bool& { return XNWISState::Current().FolderChecked(false); }};
} // namespace

XNWISCollectionFolder::XNWISCollectionFolder(XFolder* parent, const QString& name, bool wells)
    : XSiteFolder(parent, name, wells ? kWellFlags : kStationFlags)
{
}

XNWISCollectionFolder::~XNWISCollectionFolder() = default;

QList<XNWISItem*> XNWISCollectionFolder::Collections() const
{
    return ChildrenOf<XNWISItem>();
}

void XNWISCollectionFolder::AddCollection(std::unique_ptr<ZNWISData> data, const QString& title,
                                          const std::function<XNWISItem*(ZNWISData*)>& makeItem,
                                          const QString& logName)
{
    auto dialog = std::make_unique<NWISDialog>(data.get(), XTreeState::Current().MainWindow(),
                                               Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::NonModal);
    dialog->initialize();
    dialog->show();
    // exec holds this method until the user closes the dialog.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The dialog works on a plain pointer to the data, so it goes first; after a cancel the unique
    // pointer then deletes the data.
    dialog.reset();
    if (!accepted)
        return;
    AcceptNewItem(makeItem(data.release()), logName);
}

void XNWISCollectionFolder::TimePeriodChanged(int)
{
    UpdateItems();
    for (XNWISItem* item : Collections())
        XSiteWindows::TimePeriodChanged(item->ViewerWindow());
}
