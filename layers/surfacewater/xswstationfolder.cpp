/*
 * Brings station collections into the object tree and passes a change of the project time period
 * on to their windows. A collection starts either in AddXItem, which runs the station dialog and
 * loads the chosen ids, or in a document, for which CreateData supplies an empty data object and
 * MakeItem wraps it once it has been read. Both ways refresh the lookup lists first and end with
 * an XSWStationItem taking over the data object.
 */
#include "layers/surfacewater/xswstationfolder.h"

#include "data/xmessagesink.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "tree/xtreestate.h"

#include <QTableWidget>

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XSurfaceWaterState::Current().FolderExpanded(); },
                                         []() -> bool& { return XSurfaceWaterState::Current().FolderChecked(); }};

// Text handed to the item of an added and of a restored collection alike.
const char kSelectedStations[] = "Selected Stations";
} // namespace

XSWStationFolder::XSWStationFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    Init();
}

XSWStationFolder::XSWStationFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name, kFlags)
{
    Init();
}

XSWStationFolder::~XSWStationFolder() = default;

// Shared by both constructors, so that a folder gets the same keys whether it is made under
// another folder or directly in the tree.
void XSWStationFolder::Init()
{
    m_folderKey = QStringLiteral("SWStation");
    m_secondKey.clear();
}

void XSWStationFolder::Register()
{
    RegisterClass<XSWStationFolder>("XSWStationFolder");
}

std::function<bool(ZSWStationData*, QStringList*)>& XSWStationFolder::StationDialogHook()
{
    // One hook serves all folders. It is created empty at the first call and returned by
    // reference, so a caller can install or clear it through the same function.
    static std::function<bool(ZSWStationData*, QStringList*)> hook;
    return hook;
}

QList<XSWStationItem*> XSWStationFolder::Collections() const
{
    return ChildrenOf<XSWStationItem>();
}

// --- Add ------------------------------------------------------------------------

bool XSWStationFolder::RunStationDialog(ZSWStationData* data, QStringList* ids)
{
    // An installed hook replaces the whole dialog step; its result and the ids it fills in are
    // used as they are.
    if (StationDialogHook())
        return StationDialogHook()(data, ids);
    SWStations dialog(XTreeState::Current().MainWindow(), Qt::Dialog | Qt::WindowTitleHint |
                                                              Qt::WindowSystemMenuHint |
                                                              Qt::WindowMaximizeButtonHint |
                                                              Qt::WindowCloseButtonHint);
    dialog.setModal(false);
    // Set before initialize() and show(), so that the data object is in place for both.
    dialog.m_pStationData = data;
    dialog.initialize();
    dialog.show();
    // exec() waits until the dialog is closed, even though it was set up as not modal. Any result
    // but Accepted leaves *ids as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *ids = dialog.DisplayedStationIDs();
    return true;
}

void XSWStationFolder::AddXItem()
{
    XSiteLookupState::Current().Refresh();
    // Owned here until the item takes it, so cancelling the dialog deletes the data object on
    // return.
    auto data = std::make_unique<ZSWStationData>();
    QStringList ids;
    if (!RunStationDialog(data.get(), &ids))
        return;
    data->stationIDs << ids;
    // Accepting the dialog with no station chosen is not a failed load and brings no warning.
    const bool listed = !data->stationIDs.isEmpty();
    // release() below gives up ownership to the item; raw is kept only to ask afterwards whether
    // the load failed.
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
    // Reached for an item that is not valid as well; the warning above does not end the command.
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
    auto* stationData = TakeData<ZSWStationData>(data);
    // The final argument only selects the constructor for restored collections, which neither
    // looks for a new name nor loads the records again; its value is not read.
    return stationData ? new XSWStationItem(this, stationData, QString::fromLatin1(kSelectedStations), true) : nullptr;
}

// --- Time periods -----------------------------------------------------------------

void XSWStationFolder::TimePeriodChanged(int)
{
    // The items are updated before their windows, which are told one by one below.
    UpdateItems();
    using namespace XSWStationWindows;
    for (XSWStationItem* item : Collections()) {
        for (Viewer kind : {EffluentViewer, StreamFlowViewer, WaterParameterViewer})
            XSiteWindows::TimePeriodChanged(item->SiteWindow(kind));
        Call(item->SiteWindow(ChartWindow), "RefreshCharts");
        // The diagrams of an unchecked collection still get their station set again, but are not
        // repainted.
        const bool checked = item->IsChecked();
        if (QWidget* piper = item->SiteWindow(SingleStationPiper)) {
            // The window's own station is read and then set again, so the diagram stays on it
            // through the change. The control table is filled after that, and the repaint comes
            // last.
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
