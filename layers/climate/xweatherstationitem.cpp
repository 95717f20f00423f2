/*
 * Ties one weather-station collection to its tree entry, map visual, panes and climate viewer.
 * Three constructors lead in, for a new choice of stations, for restored data and for a stream;
 * they set m_data through Init and then have the base class build the collection. Showing and
 * rebuilding first retry stations the service could not be asked for, then draw. A pick on the map
 * fills the property pane, records the station in the shared map state and rebuilds so that the
 * mark appears. m_data and m_visual are plain pointers to objects the base class deletes.
 */
#include "layers/climate/xweatherstationitem.h"

#include "charts/attributetabledialog.h"
#include "data/xmessagesink.h"
#include "layers/climate/vweatherstation.h"
#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/weatherstationshapefileexport.h"
#include "layers/climate/xclimatestate.h"
#include "layers/climate/xweatherstationpropertytable.h"
#include "layers/climate/xweatherstationsettingtable.h"
#include "layers/climate/xweatherstationsymbolchecklistitem.h"
#include "layers/climate/xweatherstationwindows.h"
#include "layers/climate/zweatherstation.h"
#include "map/xmapstate.h"
#include "tree/xchildentries.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xtreestate.h"

#include <QDataStream>
#include <QDateTime>
#include <QPixmap>
#include <QSet>
#include <QTreeWidget>
#include <QWidget>

#include <vtkRenderer.h>

namespace {

// The one viewer kind a collection keeps a window of.
const int kTimeSeriesViewer = XWeatherStationWindows::TimeSeriesViewer;
// A document's stations that the service could not be asked for are asked
// for again at most this often, so that a dead service does not slow every
// redraw down.
const qint64 kRetryMilliseconds = 10000;

} // namespace

XWeatherStationItem::ViewerFactory& XWeatherStationItem::TimeSeriesViewerFactory()
{
    // Empty until a factory is assigned; DisplayTimeSeries then does nothing unless a viewer is
    // already open.
    static ViewerFactory factory;
    return factory;
}

XWeatherStationItem::XWeatherStationItem(XFolder* folder, ZWeatherStation* data, QString text)
    : XSiteCollectionItem(folder, text, XWeatherStationWindows::ViewerCount)
{
    if (!TakeData(data))
        return;
    // Counted among the folder's children already: the item itself is not.
    QStringList names = folder ? folder->Names(false) : QStringList();
    names.removeOne(text);
    data->name = UniqueName(names, data->name);
    Init(data);
    // The loader gets its own copy of the ids, so a change to data->stationIDs during the load
    // does not touch the list it works through.
    if (!data->stationIDs.isEmpty())
        BuildNewCollection([data] { return data->LoadStations(QStringList(data->stationIDs)); });
    // Also reached when no ids were chosen, since nothing was loaded then. The item still exists,
    // but is marked invalid.
    if (data->stations.isEmpty()) {
        SetValid(false);
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not find any Stations within the selected area."),
                           XTreeState::Current().AppTitle());
    }
}

// The unnamed bool just tells this constructor from the one for new collections; its value is not
// read.
XWeatherStationItem::XWeatherStationItem(XFolder* folder, ZWeatherStation* restored, QString text, bool)
    : XSiteCollectionItem(folder, text, XWeatherStationWindows::ViewerCount)
{
    if (!TakeRestoredData(restored))
        return;
    Init(restored);
    restored->newObject = false;
    // A collection the service answered without any of its stations is
    // dropped; stations kept because the service could not be asked keep the
    // collection, so that the next save writes them back instead of losing
    // them, and it is drawn once they load.
    BuildRestoredCollection(!restored->stations.isEmpty() || !restored->keptStations.isEmpty());
}

XWeatherStationItem::XWeatherStationItem(XFolder* folder, QDataStream& in, QString text)
    : XSiteCollectionItem(folder, text, XWeatherStationWindows::ViewerCount)
{
    auto* data = new ZWeatherStation;
    Init(data);
    if (!ReadData(data, in))
        return;
    // RedrawVisual trusts this flag when it puts the visual on the map, so a value read from the
    // stream must not stand for a visual that is yet to be made.
    data->addedToMap = false;
    data->newObject = false;
    BuildRestoredCollection(!data->stations.isEmpty() || !data->keptStations.isEmpty());
}

void XWeatherStationItem::Init(ZWeatherStation* data)
{
    m_data = data;
}

XWeatherStationItem::~XWeatherStationItem()
{
    // The viewer window goes while the data it shows still exists; the base class destructor runs
    // after this body.
    BeginTeardown();
    DeleteSiteWindows({kTimeSeriesViewer});
    // The base takes the visual off the map and deletes it, then the data
    // object.
    m_visual = nullptr;
    m_data = nullptr;
}

void XWeatherStationItem::MakeSiteVisual()
{
    // The base takes ownership; m_visual is the same object under its own type, kept for the calls
    // the base type does not offer.
    SetVisual(std::make_unique<VWeatherStation>(this, m_data));
    m_visual = static_cast<VWeatherStation*>(Visual());
}

bool XWeatherStationItem::BuildSiteVisual()
{
    return m_visual && m_visual->Build();
}

XPropertyTableWidget* XWeatherStationItem::CreateSettingPane(QWidget* dock)
{
    return new XWeatherStationSettingTable(this, m_data, dock);
}

XPropertyTableWidget* XWeatherStationItem::CreatePropertyPane(QWidget* dock)
{
    return new XWeatherStationPropertytable(this, m_data, dock);
}

// Makes one entry for each listed network that has a station in the collection. Entries are
// numbered by position in networkList, not by network id: with ids 1, 5 and 9 and stations in
// network 9 alone, the single child gets j = 2, which also picks its name and picture.
void XWeatherStationItem::BuildLegendChildren()
{
    if (!m_data)
        return;
    RemakeChildEntries(this, [this] {
        QSet<int> used;
        for (const WeatherStationRecord& station : qAsConst(m_data->stations))
            used.insert(station.NetworkID);
        const DBGetMappedList& networks = m_data->networkList;
        for (int j = 0; j < networks.ids.size(); ++j) {
            if (!used.contains(networks.ids.at(j).toInt()))
                continue;
            auto* child = new XWeatherStationSymbolCheckListItem(j, this, m_data, networks.names.value(j));
            child->setData(0, Qt::DecorationRole, QPixmap(XWeatherStationSymbolCheckListItem::PicturePath(j)));
            // The check state is set before reactions are switched on, so filling in the legend
            // does not count as a click by the user.
            child->SyncCheckState();
            child->SetCheckReaction(true);
        }
    });
}

void XWeatherStationItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    // Show and hide all: the networks' flags change, the viewer follows
    // in the item's own rebuild.
    auto* network = dynamic_cast<XWeatherStationSymbolCheckListItem*>(child);
    if (!network) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    // Reactions are off around the change so that checking many networks in a row does not set off
    // the response to a single click each time.
    network->SetCheckReaction(false);
    network->SetChecked(checked, true);
    network->SetCheckReaction(true);
}

QWidget* XWeatherStationItem::Viewer() const
{
    return SiteWindow(kTimeSeriesViewer);
}

void XWeatherStationItem::RemovePickHighlight(bool render)
{
    VWeatherStation::RemovePickHighlight(render);
}

// --- Showing and drawing ----------------------------------------------------------

void XWeatherStationItem::Show(bool render)
{
    // Comes before the base call so that stations loaded by the retry are part of what is drawn.
    RetryKeptStations();
    XSiteCollectionItem::Show(render);
}

void XWeatherStationItem::Hide(bool render)
{
    XSiteCollectionItem::Hide(render);
}

void XWeatherStationItem::Rebuild(bool render)
{
    RetryKeptStations();
    XSiteCollectionItem::Rebuild(render);
}

// Asks again for the stations kept from a document. The first call goes ahead at once, since
// m_lastRetry is 0. After a failed try at 50000 ms, a call at 58000 returns because 8000 is less
// than 10000, and one at 60000 tries again.
void XWeatherStationItem::RetryKeptStations()
{
    if (!m_data || m_data->keptStations.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_lastRetry != 0 && now - m_lastRetry < kRetryMilliseconds)
        return;
    // Noted before the load, so a failed try starts the waiting time; a successful one sets it
    // back to 0 below.
    m_lastRetry = now;
    WaitCursor wait;
    // The kept settings go back onto the stations as they load.
    if (m_data->LoadStations(m_data->keptStations.keys())) {
        m_lastRetry = 0;
        // The stations just loaded may belong to networks that had no legend entry yet.
        BuildLegendChildren();
        if (SettingPane())
            SettingPane()->UpdateTable();
    }
}

// Takes the visual off the map, refreshes it and puts it back if the collection is on the map. The
// removal asks for no render, so the map is not drawn without the stations in between. Without a
// renderer just the refresh happens.
void XWeatherStationItem::RedrawVisual()
{
    XMapState* map = XMapState::Get();
    if (!m_visual)
        return;
    if (map->renderer)
        m_visual->RemoveFromRenderer(map->renderer, false);
    m_visual->Refresh(false);
    if (map->renderer && m_data && m_data->addedToMap)
        m_visual->AddToRenderer(map->renderer, map->renderEachChange);
}

// --- Picks ------------------------------------------------------------------------

void XWeatherStationItem::FeaturePicked(QString recordNumber, int CallerID)
{
    XObjectItem::FeaturePicked(QString(), -1);
    bool ok = false;
    const int id = recordNumber.trimmed().toInt(&ok);
    auto* pane = qobject_cast<XWeatherStationPropertytable*>(PropertyPane());
    // Without a property pane, or with text that is no number of 1 or more, the pick ends here and
    // the map state keeps its earlier station.
    if (!pane || !ok || id < 1)
        return;
    // Writing the number out again gives one spelling for the id: a record number of " 007 "
    // becomes "7", the form the viewer also uses for its station ids.
    const QString station = QString::number(id);
    XMapState* map = XMapState::Get();
    // The station and its owner are recorded before Rebuild, which works from them, and the
    // signals go out after it, when the map is up to date.
    m_currentStationId = station;
    map->pickedFeatureID = station;
    pane->FillStation(id);
    map->pickedOwner = m_visual;
    // The rebuild spreads the stations crowding the pick and marks it.
    Rebuild(true);
    emit StationPickedSignal(id, CallerID);
    emit PointPickedSignal(map->pickedFeatureID);
}

// --- The climate viewer -----------------------------------------------------------

void XWeatherStationItem::DisplayTimeSeries()
{
    // Opens the viewer, or brings back the one already open. A new viewer is made by the factory;
    // if that yields none, the method ends without a log entry.
    const ViewerFactory& factory = TimeSeriesViewerFactory();
    if (!Viewer() && !factory)
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    QWidget* viewer = Viewer();
    if (!viewer) {
        viewer = MakeSiteWindow(
            kTimeSeriesViewer, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags); },
            QStringLiteral("Weather Time Series ["));
        if (!viewer)
            return;
        // The viewer starts on the station picked on the map.
        const QString picked = XMapState::Get()->pickedFeatureID;
        if (!picked.isEmpty())
            FeaturePicked(picked, -1);
        // Connected just for a new viewer, as a second connection would run the slot twice. The
        // signal is named as text because the viewer is known here only as a QWidget.
        connect(viewer, SIGNAL(dialogClosed()), this, SLOT(TimeSeriesViewerClosed()));
    }
    viewer->showNormal();
    XSiteWindows::Call(viewer, "setPlotSize");
    WriteLog(QStringLiteral("DisplayTimeSeries"));
}

void XWeatherStationItem::TimeSeriesViewerClosed()
{
    CloseSiteWindow(kTimeSeriesViewer);
}

// --- The attribute table and the exports ------------------------------------------

void XWeatherStationItem::OpenAttributeTableSlot()
{
    WriteLog(QStringLiteral("OpenAttributeTable"));
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* data, Qt::WindowFlags flags) {
            auto* dialog = new AttributeTableDialog(parent, data, this);
            dialog->setWindowFlags(flags);
            return dialog;
        },
        false, QStringLiteral("Weather Station Attributes ["), m_currentStationId);
}

void XWeatherStationItem::ExportData()
{
    if (m_data)
        m_data->ExportData();
}

void XWeatherStationItem::ExportStationsToShapefile()
{
    if (!m_data)
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    // An empty path means no file was chosen; the wait cursor starts after that, so it does not
    // cover the file dialog.
    if (path.isEmpty())
        return;
    WaitCursor wait;
    WeatherStationShapefileExport::Write(*m_data, path, XTreeState::Current().AppTitle());
}

// --- Modify -----------------------------------------------------------------------

void XWeatherStationItem::Modify()
{
    if (!m_data)
        return;
    auto* dialog = new WeatherStationDialog(XTreeState::Current().MainWindow(),
                                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog->m_pWeatherStation = m_data;
    dialog->initialize();
    dialog->show();
    // The base compares the dialog's station ids with the collection's through these callbacks.
    // The cast holds because the dialog passed in is the WeatherStationDialog made above.
    ModifySites(
        dialog, [](QDialog* d) { return static_cast<WeatherStationDialog*>(d)->DisplayedStationIDs(); },
        [this] { return m_data->stationIDs; },
        [this](const QStringList& added) {
            // New ids join stationIDs only once they have loaded, so a failed load leaves the list
            // as it was.
            if (!added.isEmpty() && m_data->LoadStations(added))
                m_data->stationIDs << added;
        });
    // Comes last, so that an open viewer adds and drops its stations from the changed collection.
    XSiteWindows::SyncWithCollection(Viewer(), "SyncWithCollection");
}
