/*
 * Creates Piper layers along two paths. AddXItem has a fresh ZPiper filled in by the hook or the
 * dialog, loads its sites and only then hands it to a new XPiperItem, so a cancelled request or a
 * failed load leaves no layer behind. For restored layers, CreateData supplies an empty ZPiper and
 * MakeItem wraps such an object in an item. On both paths the item ends up owning the data.
 */
#include "layers/piper/xpiperfolder.h"

#include "data/xmessagesink.h"
#include "layers/piper/piperdialog.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/piper/zpiper.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XPiperStiffState::Current().PiperFolderExpanded(); },
                                         []() -> bool& { return XPiperStiffState::Current().PiperFolderChecked(); }};
} // namespace

XPiperFolder::XPiperFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    m_folderKey = QStringLiteral("Piper Diagram");
}

XPiperFolder::XPiperFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name, kFlags)
{
    m_folderKey = QStringLiteral("Piper Diagram");
}

XPiperFolder::~XPiperFolder() = default;

void XPiperFolder::Register()
{
    RegisterClass<XPiperFolder>("XPiperFolder");
}

std::function<bool(ZPiper*)>& XPiperFolder::RequestHook()
{
    // One hook for the whole program, returned by reference so that callers can assign it. While
    // it is empty, AddXItem falls back to the dialog.
    static std::function<bool(ZPiper*)> hook;
    return hook;
}

// The period's id is not used; the items are updated whichever period was chosen.
void XPiperFolder::TimePeriodChanged(int)
{
    UpdateItems();
}

void XPiperFolder::AddXItem()
{
    auto data = std::make_unique<ZPiper>();
    bool accepted = false;
    if (RequestHook()) {
        accepted = RequestHook()(data.get());
    } else {
        PiperDialog dialog(XTreeState::Current().MainWindow());
        // A window of its own: the hints alone would make it a child widget
        // drawn inside the main window.
        dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint);
        dialog.SetData(data.get());
        dialog.setWindowTitle(QStringLiteral("Piper Diagram"));
        dialog.initialize();
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    const QString title = XPiperStiffState::Current().appTitle;
    if (!data->LoadData()) {
        // A failed query is not an empty area.
        XMessageSink::Show(XMessageSink::Warning,
                           data->queryFailed
                               ? QStringLiteral("The sites could not be queried from the data service.")
                               : QStringLiteral("Could not find any wells/stations within the selected area."),
                           title);
        return;
    }
    // The item owns the data from here on, so the code below reads it through the item.
    auto* item = new XPiperItem(this, data.release());
    if (!item->IsValid()) {
        delete item;
        return;
    }
    item->SetObjectId(item->Data()->guid);
    ShowNewItem(item);
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XPiperFolder::AddXItem"));
    // Checked after the layer is shown: a load that succeeds without sites still leaves its layer
    // in the tree.
    if (item->PiperData()->sites.isEmpty())
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not find any site within the selected area."),
                           title);
}

std::unique_ptr<ZObjectData> XPiperFolder::CreateData(const QString&)
{
    return std::make_unique<ZPiper>();
}

XObjectItem* XPiperFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* piper = TakeData<ZPiper>(data);
    // The extra true only picks the restoring constructor.
    return piper ? new XPiperItem(this, piper, true) : nullptr;
}
