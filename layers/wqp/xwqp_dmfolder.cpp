/*
 * Creates ZWQP_DM data objects and wraps them in XWQP_DMItem children, either from a dialog the
 * user accepts or from data handed to MakeItem. Ownership stays in a unique_ptr until an item
 * takes the object over, and the folder's expanded and checked flags live in XWQPState.
 */
#include "layers/wqp/xwqp_dmfolder.h"

#include "layers/wqp/wqp_dmdialog.h"
#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"

namespace {
// The lambdas return references and look up the current state at each call, not during static
// initialisation.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XWQPState::Current().ScatterFolderExpanded(); },
                                         []() -> bool& { return XWQPState::Current().ScatterFolderChecked(); }};
} // namespace

XWQP_DMFolder::XWQP_DMFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    m_folderKey = ZWQP_DM::TypeKey();
}

XWQP_DMFolder::~XWQP_DMFolder() = default;

void XWQP_DMFolder::Register()
{
    RegisterClass<XWQP_DMFolder>("XWQP_DMFolder");
}

void XWQP_DMFolder::AddXItem()
{
    auto data = std::make_unique<ZWQP_DM>();
    // A window of its own: the hints alone would make it a child widget.
    WQP_DMDialog dialog(XWQPState::Current().MainWindow(),
                        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                            | Qt::WindowCloseButtonHint);
    // The dialog only borrows the object, which is declared before it and so outlives it.
    dialog.dataObject = data.get();
    dialog.initialize();
    // A rejected dialog takes its data object with it.
    if (dialog.exec() != QDialog::Accepted)
        return;
    data->sites = dialog.siteList;
    AcceptNewItem(new XWQP_DMItem(this, data.release()), QStringLiteral("XWQP_DMFolder::AddXItem"));
}

std::unique_ptr<ZObjectData> XWQP_DMFolder::CreateData(const QString&)
{
    return std::make_unique<ZWQP_DM>();
}

XObjectItem* XWQP_DMFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* map = TakeData<ZWQP_DM>(data);
    // Yields null if TakeData gives no ZWQP_DM.
    return map ? new XWQP_DMItem(this, map, true) : nullptr;
}

QList<XWQP_DMItem*> XWQP_DMFolder::Maps() const
{
    return ChildrenOf<XWQP_DMItem>();
}
