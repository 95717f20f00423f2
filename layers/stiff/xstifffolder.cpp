/*
 * Makes Stiff map items in two ways: AddXItem has a fresh ZStiff filled by the dialog or the hook,
 * while CreateData and MakeItem serve maps restored from a document. Either way the data object is
 * owned by a unique_ptr until the item takes it over, and the chosen item constructor decides
 * whether the map is new or restored.
 */
#include "layers/stiff/xstifffolder.h"

#include "layers/piper/xpiperstiffstate.h"
#include "layers/stiff/stiffdialog.h"
#include "layers/stiff/xstiffitem.h"
#include "layers/stiff/zstiff.h"
#include "tree/xtreestate.h"

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XPiperStiffState::Current().StiffFolderExpanded(); },
                                         []() -> bool& { return XPiperStiffState::Current().StiffFolderChecked(); }};
} // namespace

XStiffFolder::XStiffFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    // The same text the items pass to their base as their kind, so the two must be changed
    // together.
    m_folderKey = QStringLiteral("Stiff Pattern Map");
}

XStiffFolder::XStiffFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Stiff Pattern Map");
}

XStiffFolder::~XStiffFolder() = default;

void XStiffFolder::Register()
{
    RegisterClass<XStiffFolder>("XStiffFolder");
}

std::function<bool(ZStiff*)>& XStiffFolder::RequestHook()
{
    // Made on the first call and empty until someone assigns it; while empty, AddXItem shows the
    // dialog.
    static std::function<bool(ZStiff*)> hook;
    return hook;
}

void XStiffFolder::AddXItem()
{
    auto data = std::make_unique<ZStiff>();
    bool accepted = false;
    if (RequestHook()) {
        accepted = RequestHook()(data.get());
    } else {
        StiffDialog dialog(XTreeState::Current().MainWindow());
        // A window of its own: the hints alone would make it a child widget
        // drawn inside the main window.
        dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint);
        dialog.SetData(data.get());
        dialog.initialize();
        dialog.setWindowModality(Qt::NonModal);
        // Waits for the answer, so the data object outlives the dialog's use of it.
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // A refused dialog takes its data object with it.
    if (!accepted)
        return;
    AcceptNewItem(new XStiffItem(this, data.release()), QStringLiteral("XStiffFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XStiffFolder::CreateData(const QString&)
{
    return std::make_unique<ZStiff>();
}

XObjectItem* XStiffFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    // Without a ZStiff no item is made. The extra argument only selects the restoring constructor;
    // its value is not read.
    auto* stiff = TakeData<ZStiff>(data);
    return stiff ? new XStiffItem(this, stiff, true) : nullptr;
}
