/*
 * Creates data map items in two ways: AddXItem fills a new data object through the set-up dialog,
 * and MakeItem wraps one that was restored. In both cases the item receives the data object as a
 * raw pointer given up by its unique_ptr. The folder's expanded and checked flags are looked up in
 * the current state at the time of use, so they follow whichever state is installed.
 */
#include "layers/shapefiles/xdmfolder.h"

#include "layers/shapefiles/datamappingdialog.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/zdm.h"
#include "tree/xtreestate.h"

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XDataMapsState::Current().FolderExpanded(); },
                                         []() -> bool& { return XDataMapsState::Current().FolderChecked(); }};
} // namespace

XDMFolder::XDMFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    m_folderKey = QStringLiteral("Data Map");
}

XDMFolder::XDMFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Data Map");
}

XDMFolder::~XDMFolder() = default;

void XDMFolder::Register()
{
    RegisterClass<XDMFolder>("XDMFolder");
}

std::function<bool(ZDM*)>& XDMFolder::RequestHook()
{
    static std::function<bool(ZDM*)> hook;
    return hook;
}

void XDMFolder::AddXItem()
{
    // The data object stays owned here while the dialog or the hook fills it through a plain
    // pointer, so each early return frees it.
    auto data = std::make_unique<ZDM>();
    bool accepted = false;
    if (RequestHook()) {
        accepted = RequestHook()(data.get());
    } else {
        // A window of its own: the hints alone would make it a child widget
        // drawn inside the main window.
        DataMappingDialog dialog(XTreeState::Current().MainWindow(),
                                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                     | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        dialog.dataObject = data.get();
        dialog.initialize();
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // A cancelled dialog takes its data object with it.
    if (!accepted)
        return;
    // release() gives up ownership only after acceptance, as the new item's constructor takes the
    // object over.
    AcceptNewItem(new XDMItem(this, data.release()), QStringLiteral("XDMFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XDMFolder::CreateData(const QString&)
{
    return std::make_unique<ZDM>();
}

XObjectItem* XDMFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* map = TakeData<ZDM>(data);
    // The third argument merely selects the restoring constructor, which downloads the sites but
    // keeps the stored classes; its value is not read.
    return map ? new XDMItem(this, map, true) : nullptr;
}

int XDMFolder::CountTimeStepItems()
{
    int n = 0;
    // A map counts when it and the folders above are checked, it holds data and its value option
    // follows the time step. Two such maps and a hidden third give 2.
    for (XDMItem* item : ChildrenOf<XDMItem>())
        if (item->AllAncestorsChecked() && item->MapData() && item->MapData()->IsTimeStepOption())
            ++n;
    return n;
}
