#include "layers/piper/xpiperfolder.h"

#include "data/xmessagesink.h"
#include "layers/piper/piperdialog.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/piper/zpiper.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>

XPiperFolder::XPiperFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name)
{
    m_folderKey = QStringLiteral("Piper Diagram");
}

XPiperFolder::XPiperFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name)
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
    static std::function<bool(ZPiper*)> hook;
    return hook;
}

bool& XPiperFolder::RememberedExpanded()
{
    return XPiperStiffState::Current().PiperFolderExpanded();
}

bool& XPiperFolder::RememberedChecked()
{
    return XPiperStiffState::Current().PiperFolderChecked();
}

void XPiperFolder::ShowContextMenu()
{
    QMenu menu;
    connect(menu.addAction(QIcon(QStringLiteral(":/images/db.png")), QStringLiteral("Add...")), &QAction::triggered,
            this, [this] { AddXItem(); });
    AddCollectionEntries(&menu, childCount() > 0);
    menu.exec(QCursor::pos());
}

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
    auto* item = new XPiperItem(this, data.release());
    if (!item->IsValid()) {
        delete item;
        return;
    }
    item->SetObjectId(item->Data()->guid);
    CheckWithAncestors(true);
    SetChecked(true, true);
    setExpanded(true);
    if (XObjectList* tree = Tree()) {
        tree->setCurrentItem(item);
        tree->ClickedItem(item, 0);
    }
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XPiperFolder::AddXItem"));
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
    auto* piper = dynamic_cast<ZPiper*>(data.get());
    if (!piper)
        return nullptr;
    data.release();
    return new XPiperItem(this, piper, true);
}
