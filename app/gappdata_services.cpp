// Small services of the application state: the online test, the per-user
// folder, the database list, the viewport's bounds and scale, the collection
// rename slots, blinking and the service timer.
#include "app/gappdata.h"

#include "map/xmapstate.h"
#include "app/mainform.h"
#include "app/viewmenu.h"

#include "app/preferencesdata.h"
#include "app/xupdatetimer.h"
#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/xosmfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"
#include "service/xservicecontext.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "store/objectstore.h"

#include <QDir>
#include <QNetworkInterface>
#include <QTimerEvent>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {
// Rows of the tile cache per megabyte of the map cache limit: 1 / 0.0125.
constexpr double kMegabytesPerTileRow = 0.0125;

// Moves value to one limit only: the lower when below is true, otherwise the upper, so a full
// range check takes two calls. changed is set but not reset here, which lets one flag gather the
// result of several calls.
void Clamp(double& value, bool& changed, bool below)
{
    if (below && value < -GAppData::kMercatorLimit) {
        value = -GAppData::kMercatorLimit;
        changed = true;
    } else if (!below && value > GAppData::kMercatorLimit) {
        value = GAppData::kMercatorLimit;
        changed = true;
    }
}
} // namespace

// Looks at local interfaces only and contacts no host, so a link without internet access still
// counts as online. The result is returned and also kept in online, which TrimMapCache reads.
bool GAppData::CheckOnline()
{
    // Online: some interface other than the loop-back is up, running and has
    // an address.
    online = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if ((flags & QNetworkInterface::IsLoopBack) || !(flags & QNetworkInterface::IsUp)
            || !(flags & QNetworkInterface::IsRunning))
            continue;
        if (!iface.addressEntries().isEmpty()) {
            online = true;
            break;
        }
    }
    // The check misjudges some headless and container hosts; a setting may
    // force the answer.
    online = XBaseMapsState::OnlineAfterSetting(online);
    return online;
}

QString GAppData::GetAppDataFolder()
{
    const QString folder = QDir::homePath() + QStringLiteral("/Quillmere/");
    XUtility::MakeDirectory(folder);
    return folder;
}

QMap<QString, QString> GAppData::GetDatabases(const QString& userName, const QString& password)
{
    if (service.databases)
        return service.databases(userName, password);

    const QString content = QString::fromLatin1(serviceUserName) + QLatin1Char('\t')
                            + QString::fromLatin1(servicePassword) + QLatin1Char('\t') + userName
                            + QLatin1Char('\t') + password + QLatin1Char('\t') + QStringLiteral("QMX");
    const QByteArray bytes = XUtility::ScrambledContent(content);

    // One try only: sign-in reports an empty list itself.
    QMap<QString, QString> databases;
    QStringList strings;
    if (XServiceContext::Current().Client()->GetDatabases(bytes, &strings)
        == DataServiceClient::Outcome::Ok) {
        // The reply is a flat list of pairs, key first and then value: four strings give two
        // entries. The i + 1 test drops an unpaired last string, and a repeated key keeps its last
        // value.
        for (int i = 0; i + 1 < strings.size(); i += 2)
            databases.insert(strings[i], strings[i + 1]);
    }
    return databases;
}

bool GAppData::DisplayToWorld(double displayX, double displayY, double& worldX, double& worldY) const
{
    if (!renderer)
        return false;
    renderer->SetDisplayPoint(displayX, displayY, 1.0);
    renderer->DisplayToWorld();
    const double* world = renderer->GetWorldPoint();
    // The point comes back in homogeneous coordinates: (200, 100, 0, 2) stands for x 100, y 50. A
    // zero w is replaced by 1 to avoid a division by zero.
    const double w = world[3] != 0.0 ? world[3] : 1.0;
    worldX = world[0] / w;
    worldY = world[1] / w;
    return true;
}

void GAppData::UpdateViewScale()
{
    if (!renderer || !renderWindow)
        return;
    const int* size = renderWindow->GetSize();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DisplayToWorld(0, 0, x0, y0);
    DisplayToWorld(size[0] - 1, size[1] - 1, x1, y1);
    vtkCamera* cam = camera ? camera : renderer->GetActiveCamera();
    const double scale = cam ? cam->GetParallelScale() : 0.0;
    // The ratios are the visible width and height per unit of parallel scale: a view 2000 wide at
    // scale 500 gives 4. Under parallel projection zooming changes both figures together, so the
    // ratios follow the window's shape rather than the zoom. At scale zero the former ratios stay.
    if (scale != 0.0) {
        viewScaleX = (x1 - x0) / scale;
        viewScaleY = (y1 - y0) / scale;
    }
}

double GAppData::PointZoomScale() const
{
    return XMapState::PointZoomScale(viewScaleX, viewScaleY);
}

// The corners are the lower left and upper right display pixels. Returns false only when clamping
// moved a bound. Without a renderer or window the bounds passed in are kept, and are still clamped
// if asked.
bool GAppData::GetViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp)
{
    if (renderer && renderWindow) {
        const int* size = renderWindow->GetSize();
        DisplayToWorld(0, 0, x0, y0);
        DisplayToWorld(size[0] - 1, size[1] - 1, x1, y1);
    }
    if (!clamp)
        return true;
    bool changed = false;
    Clamp(x0, changed, true);
    Clamp(x1, changed, true);
    Clamp(x0, changed, false);
    Clamp(x1, changed, false);
    Clamp(y0, changed, true);
    Clamp(y1, changed, true);
    Clamp(y0, changed, false);
    Clamp(y1, changed, false);
    return !changed;
}

void GAppData::WaitForThreads()
{
    if (TiledMapDownloads* downloads = XBaseMapsState::Current().TileDownloads())
        downloads->WaitForThreads();
}

namespace {
XOSMFolder* BaseMapFolder()
{
    // Null both before the tree exists and when the row holds no XOSMFolder, so callers need to
    // test just one pointer.
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XOSMFolder*>(tree->Folder(XObjectList::OSMFolderRow)) : nullptr;
}
} // namespace

void GAppData::SetStopLoading(bool stop)
{
    stopLoading = stop;
    if (TiledMapDownloads* downloads = XBaseMapsState::Current().TileDownloads())
        downloads->SetStop(stop);
    if (XOSMFolder* baseMaps = BaseMapFolder())
        baseMaps->SetStopLoading(stop);
}

void GAppData::BeginClearingDocument()
{
    // Brings the next blink tick forward to 10 ms. blink() finds stopBlink at its end, stops the
    // timer and clears the flag; DocumentCleared starts the timer again.
    blinkTimer.start(10);
    stopBlink = true;
}

void GAppData::DocumentCleared()
{
    findWellText.clear();
    findLocationX = 0.0;
    findLocationY = 0.0;
    reportSettings.clear();
    if (mainWindow && mainWindow->ViewMenuObject())
        mainWindow->ViewMenuObject()->DocumentCleared();
    blinkTimer.start(1000);
}

void GAppData::StartServiceTimer(int milliseconds)
{
    // A second start replaces the timer rather than adding another.
    if (serviceTimerID != 0)
        killTimer(serviceTimerID);
    serviceTimerID = startTimer(milliseconds, Qt::CoarseTimer);
}

void GAppData::StartUpdateTimer(int delay)
{
    // Until the main window is ready there is no canvas size to follow.
    if (!mainWindow || !mainWindow->mainWindowReady)
        return;
    // Restarting a single-shot timer merges bursts of calls: with a delay of 200, calls at 0 and
    // 150 ms give one timeout at 350 ms.
    updateTimer->stop();
    updateTimer->setSingleShot(true);
    updateTimer->start(delay);
}

void GAppData::LoadCurrentPeriodLevels()
{
    bool cursor = XUtility::SetWaitCursor();
    TimePeriod period;
    if (CurrentTimePeriod(&period)) {
        m_DBGWLByTimePeriodData.timePeriodId = currentTimePeriodID;
        m_DBGWLByTimePeriodData.run();
    } else {
        // Without a current period the records are emptied, so levels of the earlier period do not
        // linger.
        m_DBGWLByTimePeriodData.records.clear();
    }
    XUtility::RestoreCursor(&cursor);
}

void GAppData::TrimMapCache()
{
    // Offline the cache is left whole, since dropped tiles could not be fetched again.
    if (!online || !cacheStore)
        return;
    // A limit of 100 gives 100 / 0.0125 = 8000 rows; the cast drops any fraction.
    const int keep = int(gPreferencesData.MapCacheLimit / kMegabytesPerTileRow);
    cacheStore->KeepNewest(QStringLiteral("Maps"), keep);
}

void GAppData::timerEvent(QTimerEvent* event)
{
    // An id of 0 marks that no service timer runs. Events of other timers go on to QObject.
    if (serviceTimerID == 0 || event->timerId() != serviceTimerID) {
        QObject::timerEvent(event);
        return;
    }
    TrimMapCache();
    // Stored tiles older than their server's last update go.
    if (XOSMFolder* baseMaps = BaseMapFolder())
        baseMaps->ClearCache();
}

void GAppData::WellCollectionNameChanged(QString oldName, QString newName)
{
    // Report settings refer to a collection by its name, so a rename has to reach them or they
    // would keep the old one.
    for (auto it = reportSettings.begin(); it != reportSettings.end(); ++it) {
        if (it->wellCollection == oldName)
            it->wellCollection = newName;
    }
}

void GAppData::SWStationCollectionNameChanged(QString oldName, QString newName)
{
    // This field is matched apart from wellCollection, so a well collection that happens to have
    // the same name is untouched.
    for (auto it = reportSettings.begin(); it != reportSettings.end(); ++it) {
        if (it->swStationCollection == oldName)
            it->swStationCollection = newName;
    }
}

void GAppData::blink()
{
    // Opaque for 1.5 s, then 70 % for a tenth of a second.
    if (blinkLevel == 1.0) {
        blinkLevel = 0.7;
        blinkTimer.start(100);
    } else {
        blinkLevel = 1.0;
        blinkTimer.start(1500);
    }
    bool changed = false;
    for (vtkActor* actor : {highlightActor, highlightActor2}) {
        if (actor) {
            actor->GetProperty()->SetOpacity(blinkLevel);
            changed = true;
        }
    }
    // With nothing highlighted a tick changes nothing on the map, so it is not
    // drawn again: an idle program does not render twice every 1.6 s.
    if (changed && renderWindow)
        renderWindow->Render();
    // This test comes last because both branches above restart the timer, which would undo an
    // earlier stop.
    if (stopBlink) {
        blinkTimer.stop();
        stopBlink = false;
    }
}
