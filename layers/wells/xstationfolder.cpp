/*
 * Makes well collections from the import dialog, a well-ID file or a saved document, and keeps
 * their open viewers in step with the project's time period. The two user commands share one path:
 * refresh XWellsState, fill a new ZStationData with ids, build an XStationItem from it, then
 * delete the item if it is not valid or pass it to AcceptCollection(). Document rows come in
 * through CreateData() and MakeItem(), or through CreateItemFromStream(). The folder also
 * publishes itself in XWellsState, shared state from which it withdraws when it is destroyed.
 */
#include "layers/wells/xstationfolder.h"

#include "data/xmessagesink.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QIcon>
#include <QMenu>
#include <QWidget>

namespace {
// The folder's remembered flags live in the kind's state.
const XRememberedFolder::FlagPlace kFlags{[]() -> bool& { return XWellsState::Current().WellsFolderExpanded(); },
                                         []() -> bool& { return XWellsState::Current().WellsFolderChecked(); }};

const char kSelectedWells[] = "Selected Wells";
const char kRestoredText[] = "SelectedStations";
} // namespace

XStationFolder::XStationFolder(XFolder* parent, const QString& name) : XSiteFolder(parent, name, kFlags)
{
    Init();
}

XStationFolder::XStationFolder(XObjectList* tree, const QString& name) : XSiteFolder(tree, name, kFlags)
{
    Init();
}

XStationFolder::~XStationFolder()
{
    // Another folder may have put itself in wellsFolder since this one was made, so the pointer is
    // cleared only while it still names this folder; an unconditional reset would lose the newer
    // one.
    if (XWellsState::Current().wellsFolder == this)
        XWellsState::Current().wellsFolder = nullptr;
}

void XStationFolder::Init()
{
    m_folderKey = QStringLiteral("Well");
    m_secondKey.clear();
    // The well-id lookups by collection name start from this folder.
    XWellsState::Current().wellsFolder = this;
}

void XStationFolder::Register()
{
    RegisterClass<XStationFolder>("XStationFolder");
}

std::function<bool(ZStationData*, QStringList*)>& XStationFolder::ImportDialogHook()
{
    // One hook serves all folders: the local static is made on first use and returned by
    // reference, so assigning to the result installs the hook.
    static std::function<bool(ZStationData*, QStringList*)> hook;
    return hook;
}

std::function<bool(ZStationData*, QStringList*)>& XStationFolder::FileImportHook()
{
    static std::function<bool(ZStationData*, QStringList*)> hook;
    return hook;
}

QList<XStationItem*> XStationFolder::Collections() const
{
    return ChildrenOf<XStationItem>();
}

XStationFolder* XStationFolder::Holding(const XStationItem* item)
{
    // qobject_cast yields null when the holding folder is of another class, so callers need one
    // null test for that case and for a null item.
    return item ? qobject_cast<XStationFolder*>(item->HoldingFolder()) : nullptr;
}

// --- Add and import ---------------------------------------------------------------

bool XStationFolder::RunImportDialog(ZStationData* data, QStringList* ids)
{
    if (ImportDialogHook())
        return ImportDialogHook()(data, ids);
    return false;
}

bool XStationFolder::ImportIdsFromFile(ZStationData* data, QStringList* ids)
{
    if (FileImportHook())
        return FileImportHook()(data, ids);
    return data->importFromFile(*ids, XTreeState::Current().MainWindow());
}

void XStationFolder::AcceptCollection(XStationItem* item, bool checkAncestors, const QString& logName)
{
    // The id is taken from the data's guid before ShowNewItem() runs, so the item already carries
    // it when it is shown.
    if (item->Data())
        item->SetObjectId(item->Data()->guid);
    ShowNewItem(item, checkAncestors);
    XTreeState& state = XTreeState::Current();
    // The Add command updates the Report menu before it logs, the import
    // command after.
    if (checkAncestors) {
        state.UpdateReportActions();
        state.WriteRunTimeLog(logName);
    } else {
        state.WriteRunTimeLog(logName);
        state.UpdateReportActions();
    }
}

void XStationFolder::AddXItem()
{
    XWellsState::Current().Refresh();
    auto data = std::make_unique<ZStationData>();
    QStringList ids;
    // On a refusal the unique_ptr still owns the data object and frees it; no item exists yet.
    if (!RunImportDialog(data.get(), &ids))
        return;
    data->wellIdList << ids;
    auto* item = new XStationItem(this, data.release(), QString::fromLatin1(kSelectedWells));
    // release() has already handed the data object to the item, so deleting an invalid item is the
    // whole cleanup; freeing the data here as well would delete it twice.
    if (!item->IsValid()) {
        delete item;
        return;
    }
    AcceptCollection(item, true, QStringLiteral("XStationFolder::AddXItem"));
}

void XStationFolder::importWellsFromFile()
{
    XWellsState::Current().Refresh();
    auto data = std::make_unique<ZStationData>();
    QStringList ids;
    if (!ImportIdsFromFile(data.get(), &ids))
        return;
    int count = 0;
    for (const QString& id : qAsConst(ids)) {
        // Blank entries are neither counted nor stored, while other ids go in unchanged, spacing
        // included. For example, "101", "  " and "205" give a count of 2 and add 101 and 205.
        if (id.simplified().isEmpty())
            continue;
        ++count;
        data->wellIdList << id;
    }
    const XWellsState& state = XWellsState::Current();
    if (count == 0)
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("Could not import any well from the selected file. \nPlease check the "
                                          "file and make sure that the correct file type is selected in the Import "
                                          "Wells dialog box.\n"),
                           state.appTitle);
    else
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("%1 wells have been imported.").arg(count) + "\n",
                           state.appTitle);
    // A count of zero does not return above. The constructor stops before loading wells when
    // wellIdList is empty, and the IsValid() test then decides whether the item stays.
    auto* item = new XStationItem(this, data.release(), QString::fromLatin1(kSelectedWells));
    if (!item->IsValid()) {
        delete item;
        return;
    }
    AcceptCollection(item, false, QStringLiteral("XStationFolder::importWellsFromFile"));
}

// --- Documents ------------------------------------------------------------------

std::unique_ptr<ZObjectData> XStationFolder::CreateData(const QString&)
{
    // A document's collection reads its record into this data object and
    // checks its wells against the accessible ones as it does: the user's
    // lists must be there first, whatever ran before in this session.
    XWellsState::Current().Refresh();
    return std::make_unique<ZStationData>();
}

XObjectItem* XStationFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    auto* stationData = TakeData<ZStationData>(data);
    // The last argument only selects the constructor for restored data; its value is not read.
    return stationData ? new XStationItem(this, stationData, QString::fromLatin1(kRestoredText), true) : nullptr;
}

void XStationFolder::CreateItemFromStream(QDataStream& in)
{
    XWellsState::Current().Refresh();
    XSiteFolder::CreateItemFromStream(in);
}

// --- Time periods and cross sections ----------------------------------------------

void XStationFolder::TimePeriodChanged(int)
{
    UpdateItems();
    using namespace XStationWindows;
    for (XStationItem* item : Collections()) {
        for (Viewer kind : {WaterLevelViewer, QualityViewer, ProductionViewer, EfficiencyViewer})
            XSiteWindows::TimePeriodChanged(item->ViewerWindow(kind));
        XSiteWindows::TimePeriodChanged(item->ViewerWindow(CrossSectionViewer));
        Call(item->ViewerWindow(ChartWindow), "RefreshCharts");
        const bool checked = item->IsChecked();
        // Both Piper dialogs get their own current well set again whether or not the collection is
        // checked; only the repaint depends on the check mark.
        if (QWidget* piper = item->ViewerWindow(SingleWellPiper)) {
            const QString well = CurrentWell(piper);
            Call(piper, "SetWell", well, true);
            Call(piper, "PopulateControlTable", well);
            if (checked)
                Call(piper, "RepaintDiagram");
        }
        if (QWidget* piper = item->ViewerWindow(MultipleWellPiper)) {
            XSiteWindows::SetCurrentSite(piper, CurrentWell(piper), true, "SetCurrentWell");
            if (checked)
                Call(piper, "RepaintDiagram");
        }
    }
}

void XStationFolder::UpdateCrossSectionViewers()
{
    for (XStationItem* item : Collections())
        XStationWindows::Call(item->ViewerWindow(XStationWindows::CrossSectionViewer), "UpdateCrossSection");
}

// --- Menu -------------------------------------------------------------------------

void XStationFolder::AddKindEntries(QMenu* menu)
{
    menu->addSeparator();
    // The menu owns the action, so the connection ends with the menu and does not pile up as menus
    // are built anew.
    connect(menu->addAction(QIcon(QStringLiteral(":/images/import.png")), QStringLiteral("Import from File...")),
            &QAction::triggered, this, &XStationFolder::importWellsFromFile);
}
