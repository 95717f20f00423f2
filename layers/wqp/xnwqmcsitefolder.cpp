/*
 * Makes site collections in two ways and hands both to the tree as items. AddXItem fills a new
 * data object through the search dialog, while CreateData and MakeItem take one through the
 * restoring of a document. In both the data object is held by a unique_ptr until an item takes it
 * over.
 */
#include "layers/wqp/xnwqmcsitefolder.h"

#include "layers/wqp/nwqmcdialog.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace {
// Functions that return references, not copies: the state is looked up at each call and changed in
// place.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XWQPState::Current().SiteFolderExpanded(); },
                                         []() -> bool& { return XWQPState::Current().SiteFolderChecked(); }};
} // namespace

XNWQMCSiteFolder::XNWQMCSiteFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    m_folderKey = QStringLiteral("NWQMCSITE");
    m_secondKey.clear();
}

XNWQMCSiteFolder::~XNWQMCSiteFolder() = default;

void XNWQMCSiteFolder::Register()
{
    RegisterClass<XNWQMCSiteFolder>("XNWQMCSiteFolder");
}

QList<XNWQMCSiteItem*> XNWQMCSiteFolder::Collections() const
{
    return ChildrenOf<XNWQMCSiteItem>();
}

QMenu* XNWQMCSiteFolder::MakeContextMenu()
{
    QMenu* menu = XSiteFolder::MakeContextMenu();
    // A search needs all five code lists for its filters.
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    // The list is tested first because first() needs at least one entry.
    if (!menu->actions().isEmpty())
        menu->actions().first()->setEnabled(lookup && lookup->IsReady());
    return menu;
}

void XNWQMCSiteFolder::AddXItem()
{
    auto data = std::make_unique<ZNWQMCData>();
    {
        // The dialog works on a bare pointer to the data, so this block ends it before the item
        // takes the object. Leaving on Cancel frees the data through the unique_ptr.
        NWQMCDialog dialog(data.get(), XTreeState::Current().MainWindow(),
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                               | Qt::WindowCloseButtonHint);
        dialog.setWindowTitle(QStringLiteral("NWQMC - Monitoring Sites"));
        dialog.setWindowModality(Qt::NonModal);
        dialog.initialize();
        dialog.show();
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    auto* item = new XNWQMCSiteItem(this, data.release(), QStringLiteral("Collection"));
    AcceptNewItem(item, QStringLiteral("XNWQMCSiteFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XNWQMCSiteFolder::CreateData(const QString&)
{
    return std::make_unique<ZNWQMCData>();
}

XObjectItem* XNWQMCSiteFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* sites = TakeData<ZNWQMCData>(data);
    // The constructor with two arguments is the restoring one; the one with a prefix, used by
    // AddXItem, would give the collection a new name.
    return sites ? new XNWQMCSiteItem(this, sites) : nullptr;
}

void XNWQMCSiteFolder::TimePeriodChanged(int)
{
    for (XNWQMCSiteItem* item : Collections())
        XSiteWindows::TimePeriodChanged(item->Viewer());
}
