#pragma once
// The web-tile base maps' view of the application state: the online and
// stop flags, the local cache store, the project's base-map list and the
// main view's width on GAppData, and the tile requests' settings, read once
// when the state is made.

#include "app/gsubsystemstate.h"
#include "layers/basemaps/xbasemapsstate.h"

class GBaseMapsState : public XBaseMapsState, public GSubsystemState
{
public:
    explicit GBaseMapsState(GAppData& app);
    ~GBaseMapsState() override;

    bool IsOnline() const override;
    bool StopLoading() const override;
    ObjectStore* CacheStore() const override;
    QList<OSMData> ProjectBaseMaps() const override;
    bool ViewWidths(int* pixels, double* mapUnits) const override;
    QString OpenStreetMapTileDomain() const override { return m_domain; }
    int TileTimeout() const override { return m_timeout; }
    void TrimTileStore() override;
    // Through the tree by kind: a kind whose folder is not built is skipped.
    void RefreshPointLayers() override;

private:
    QString m_domain;
    int m_timeout = 0;
};
