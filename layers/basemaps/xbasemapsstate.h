#pragma once
// What the web-tile base maps read of the application state: whether the
// computer counts as online, the stop flag that ends tile work, the local
// cache store that holds the tile table "Maps", the project's list of base
// maps, the main view's width, and the settings of the tile requests. The
// program derives from this and installs itself; tests install their own.
// Without one: online unless the "Network/Online" setting says "off", no
// stop flag, no cache store, no project list and no view.
//
// Library quillmere_basemaps. Errors: nothing throws; a step that can fail
// answers false.

#include "service/aerialphotodata.h"
#include "service/dataserviceclient.h"
#include "service/osmdata.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ObjectStore;
class TiledMapDownloads;

class XBaseMapsState
{
public:
    XBaseMapsState();
    XBaseMapsState(const XBaseMapsState&) = delete;
    XBaseMapsState& operator=(const XBaseMapsState&) = delete;
    virtual ~XBaseMapsState();

    virtual bool IsOnline() const;
    virtual bool StopLoading() const;
    // The local cache store, or none.
    virtual ObjectStore* CacheStore() const;
    // The current project's base maps as the data service lists them.
    virtual QList<OSMData> ProjectBaseMaps() const;
    // The same list to mark: its records' selected flags and items follow
    // the tree's base maps. Null when there is none.
    virtual QList<OSMData>* ProjectBaseMapList() { return nullptr; }
    // The data service has delivered the list (it may be empty).
    virtual bool ProjectBaseMapsLoaded() const { return false; }
    // The render window's width in pixels and the main view's width in map
    // units; false when there is no view.
    virtual bool ViewWidths(int* pixels, double* mapUnits) const;

    // "<application name> <version>", in Latin-1.
    virtual QByteArray UserAgent() const;
    // Only requests whose URL contains this text (compared case-sensitively)
    // carry the User-Agent: the OpenStreetMap tile servers' domain.
    virtual QString OpenStreetMapTileDomain() const;
    // How long a tile request may take before it is given up, in ms.
    virtual int TileTimeout() const;

    // Trims the tile table of the cache store to the user's limit.
    virtual void TrimTileStore() {}
    // Has the point-layer folders draw their checked layers again, over a
    // translucent base map.
    virtual void RefreshPointLayers() {}

    // The remembered expansion and check state of the "Base Maps" folder,
    // which the document's global data keeps.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }
    // The user signed in now; 0 when nobody is.
    virtual int SignedInUserId() const { return 0; }
    // The account allowed to store tiles for offline use: the setting
    // "BaseMaps/OfflineAccount" (a user id; 0, the default, allows nobody).
    virtual int OfflineAccountId() const;
    // The logo overlay built again (its tile attribution follows the base
    // maps in the tree) and the map rendered.
    virtual void RefreshMapLogo() {}
    // The main window's progress bar during a long walk: shown with its
    // text and the steps to go, moved to done, hidden again. Nothing by
    // default.
    virtual void ShowProgress(const QString& text, int steps) { Q_UNUSED(text) Q_UNUSED(steps) }
    virtual void SetProgress(int done) { Q_UNUSED(done) }
    virtual void HideProgress() {}

    // Aerial photographs. The five download threads with their stop flag
    // (none by default: tiles are then only read from the local store).
    virtual TiledMapDownloads* TileDownloads() { return nullptr; }
    // The local tile store: "data.db" in the program's folder.
    virtual QString AerialTileStorePath() const;
    // The endpoint of aerial-tile downloads (empty: the configured default
    // one) and the account their requests carry; asked on the GUI thread.
    virtual QByteArray AerialServiceEndpoint() const { return QByteArray(); }
    virtual DataServiceAccount ServiceAccount() const;
    // The project's aerial photographs, which documents find their
    // photograph in; null when there is no list.
    virtual QList<AerialPhotoData>* ProjectAerialPhotos() { return nullptr; }
    // The data service has delivered that list.
    virtual bool ProjectAerialPhotosLoaded() const { return false; }
    // Sets or clears the stop flag of tile work (StopLoading); the
    // program's reaches the download threads too.
    virtual void SetStopLoading(bool stop) { Q_UNUSED(stop) }
    // The main view's corners in map units, each clamped to the Mercator
    // extent: lower left, upper right. False when one was clamped or there
    // is no view (zeros then).
    virtual bool ViewBounds(double& x0, double& y0, double& x1, double& y1) const;
    // A view more than this many times a photograph's area draws none of it.
    virtual double AerialAreaFactor() const { return 40.0; }
    // The main window's progress bar moves on by n steps.
    virtual void StepProgress(int n) { Q_UNUSED(n) }
    // The remembered expansion and check state of the "Aerial Photos"
    // folder.
    virtual bool& AerialFolderExpanded() { return m_aerialExpanded; }
    virtual bool& AerialFolderChecked() { return m_aerialChecked; }

    // The setting "Network/Online": "on" or "off" forces the online flag
    // over what the network check found ("auto", the default, keeps it).
    static bool OnlineAfterSetting(bool detected);

    static XBaseMapsState& Current();
    // Installs a state (null: the default again) and returns the previous one.
    static XBaseMapsState* Install(XBaseMapsState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
    bool m_aerialExpanded = false;
    bool m_aerialChecked = false;
};
