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

#include "service/osmdata.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ObjectStore;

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

    // The setting "Network/Online": "on" or "off" forces the online flag
    // over what the network check found ("auto", the default, keeps it).
    static bool OnlineAfterSetting(bool detected);

    static XBaseMapsState& Current();
    // Installs a state (null: the default again) and returns the previous one.
    static XBaseMapsState* Install(XBaseMapsState* state);
};
