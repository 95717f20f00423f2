#pragma once
// The base maps' view of the application state: the online and stop flags,
// the local cache store, the project's base-map and aerial-photo lists and
// the main view's width on GAppData, the tile requests' settings, read once
// when the state is made, and the five download threads of aerial-photo
// tiles, made with the state and joined when it goes.

#include "app/gsubsystemstate.h"
#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/xbasemapsstate.h"

#include <memory>

class GBaseMapsState : public XBaseMapsState, public GSubsystemState
{
public:
    explicit GBaseMapsState(GAppData& app);
    ~GBaseMapsState() override;

    bool IsOnline() const override;
    bool StopLoading() const override;
    ObjectStore* CacheStore() const override;
    QList<OSMData> ProjectBaseMaps() const override;
    QList<OSMData>* ProjectBaseMapList() override;
    bool ProjectBaseMapsLoaded() const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
    int SignedInUserId() const override;
    void RefreshMapLogo() override;
    void ShowProgress(const QString& text, int steps) override;
    void SetProgress(int done) override;
    void HideProgress() override;
    bool ViewWidths(int* pixels, double* mapUnits) const override;
    QString OpenStreetMapTileDomain() const override { return m_domain; }
    int TileTimeout() const override { return m_timeout; }
    void TrimTileStore() override;
    // Through the tree by kind: a kind whose folder is not built is skipped.
    void RefreshPointLayers() override;
    TiledMapDownloads* TileDownloads() override { return m_downloads.get(); }
    QByteArray AerialServiceEndpoint() const override;
    QList<AerialPhotoData>* ProjectAerialPhotos() override;
    bool ProjectAerialPhotosLoaded() const override;
    void SetStopLoading(bool stop) override;
    double AerialAreaFactor() const override;
    void StepProgress(int n) override;
    bool& AerialFolderExpanded() override;
    bool& AerialFolderChecked() override;

private:
    QString m_domain;
    int m_timeout = 0;
    std::unique_ptr<TiledMapDownloads> m_downloads;
};
