#include "layers/surfacewater/xswstationfolder.h"

#include "data/xmessagesink.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QTableWidget>

namespace {
const char kSelectedStations[] = "Selected Stations";
} // namespace

XSWStationFolder::XSWStationFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name)
{
    Init();
}

XSWStationFolder::XSWStationFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name)
{
    Init();
}

XSWStationFolder::~XSWStationFolder() = default;

void XSWStationFolder::Init()
{
    m_folderKey = QStringLiteral("SWStation");
    m_secondKey.clear();
}

void XSWStationFolder::Register()
{
    RegisterClass<XSWStationFolder>("XSWStationFolder");
}

bool& XSWStationFolder::RememberedExpanded()
{
    return XSurfaceWaterState::Current().FolderExpanded();
}

bool& XSWStationFolder::RememberedChecked()
{
    return XSurfaceWaterState::Current().FolderChecked();
}

std::function<bool(ZSWStationData*, QStringList*)>& XSWStationFolder::StationDialogHook()
{
    static std::function<bool(ZSWStationData*, QStringList*)> hook;
    return hook;
}

QList<XSWStationItem*> XSWStationFolder::Collections() const
{
    QList<XSWStationItem*> items;
    for (XItem* c : Children())
        if (auto* item = qobject_cast<XSWStationItem*>(c))
            items << item;
    return items;
}

// --- Add ------------------------------------------------------------------------

bool XSWStationFolder::RunStationDialog(ZSWStationData* data, QStringList* ids)
{
    if (StationDialogHook())
        return StationDialogHook()(data, ids);
    SWStations dialog(XTreeState::Current().MainWindow(), Qt::Dialog | Qt::WindowTitleHint |
                                                              Qt::WindowSystemMenuHint |
                                                              Qt::WindowMaximizeButtonHint |
                                                              Qt::WindowCloseButtonHint);
    dialog.setModal(false);
    dialog.m_pStationData = data;
    dialog.initialize();
    dialog.show();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *ids = dialog.DisplayedStationIDs();
    return true;
}

void XSWStationFolder::AddXItem()
{
    XSiteLookupState::Current().Refresh();
    auto data = std::make_unique<ZSWStationData>();
    QStringList ids;
    if (!RunStationDialog(data.get(), &ids))
        return;
    data->stationIDs << ids;
    const bool listed = !data->stationIDs.isEmpty();
    ZSWStationData* raw = data.get();
    auto* item = new XSWStationItem(this, data.release(), QString::fromLatin1(kSelectedStations));
    if (!item->IsValid() && listed) {
        // The user chose stations and pressed OK: say why no collection came.
        const QString text =
            raw->LastLoadFailed()
                ? QStringLiteral("The stations could not be loaded from the server. The collection was not "
                                 "added.\n")
                : QStringLiteral("None of the chosen stations could be found on the server. The collection was "
                                 "not added.\n");
        XMessageSink::Show(XMessageSink::Warning, text, XSiteLookupState::Current().appTitle);
    }
    AcceptNewItem(item, QStringLiteral("XSWStationFolder::AddXItem"));
}

// --- Documents ------------------------------------------------------------------

std::unique_ptr<ZObjectData> XSWStationFolder::CreateData(const QString&)
{
    // The record's stations are fetched as it is read: the user's lists
    // must be there first.
    XSiteLookupState::Current().Refresh();
    return std::make_unique<ZSWStationData>();
}

XObjectItem* XSWStationFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* stationData = dynamic_cast<ZSWStationData*>(data.get());
    if (!stationData)
        return nullptr;
    data.release();
    return new XSWStationItem(this, stationData, QString::fromLatin1(kSelectedStations), true);
}

// --- Time periods -----------------------------------------------------------------

void XSWStationFolder::TimePeriodChanged(int)
{
    UpdateItems();
    using namespace XSWStationWindows;
    for (XSWStationItem* item : Collections()) {
        for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer})
            XSiteWindows::TimePeriodChanged(item->SiteWindow(kind));
        Call(item->SiteWindow(ChartWindow), "RefreshCharts");
        const bool checked = item->IsChecked();
        if (QWidget* piper = item->SiteWindow(SingleStationPiper)) {
            const QString station = CurrentStation(piper);
            Call(piper, "SetStation", station, true);
            Call(piper, "PopulateControlTable");
            if (checked)
                Call(piper, "RepaintDiagram");
        }
        if (QWidget* piper = item->SiteWindow(MultipleStationPiper)) {
            XSiteWindows::SetCurrentSite(piper, CurrentStation(piper), true, "SetCurrentStation");
            if (checked)
                Call(piper, "RepaintDiagram");
        }
    }
}

// --- Menu -------------------------------------------------------------------------

QMenu* XSWStationFolder::BuildContextMenu()
{
    auto* menu = new QMenu;
    connect(menu->addAction(QIcon(QStringLiteral(":/images/db.png")), QStringLiteral("Add...")),
            &QAction::triggered, this, [this] { AddXItem(); });
    AddCollectionEntries(menu, !Collections().isEmpty());
    return menu;
}

void XSWStationFolder::ShowContextMenu()
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(QCursor::pos());
}
