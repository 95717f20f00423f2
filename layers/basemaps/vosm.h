#pragma once
// One web-tile base map on the map canvas: for the current view it picks the
// zoom level, walks the tiles that cover the view from the centre outwards,
// asks the data object for each, turns every tile image that arrives into a
// textured square, and keeps the set of tile actors small (tiles of other
// levels and far outside the view leave the canvas and, beyond the table
// limit, are deleted). It also walks every zoom level of the view to fill the
// tile store for offline use, within a limit on the tiles one walk may ask.
//
// A pass never waits for a tile: requests go out and tiles are drawn as they
// come. Each pass resets the clipping range and renders once at its end;
// tiles that arrive later are drawn with one render per turn of the event
// loop.
//
// Library quillmere_basemaps. Errors: nothing throws; a pass whose view
// cannot be converted to degrees draws nothing.

#include "map/vobject.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>

class VOSMTile;
class ZOSM;

class VOSM : public QObject, public VObject
{
    Q_OBJECT
public:
    explicit VOSM(ZOSM* map, QObject* parent = nullptr);
    ~VOSM() override;

    // The first build and rebuilds after a layer or zoom-range change:
    // suspend, then reload.
    bool Create(bool render, int reserved) override;
    virtual bool ReloadAll();
    void ResumeLoading();
    void SuspendLoading();
    void ShowTilesInView();
    void ShowTile(int x, int y, int zoom);
    void RemoveTiles(bool all);
    void PruneTiles();
    void FinishTilePass();
    // Fills the tile store with every tile of the view on every zoom level of
    // the map; false (nothing asked) when that is more tiles than the setting
    // "BaseMaps/OfflineTileLimit" allows, the count in *tiles.
    bool CacheTilesForOffline(qint64* tiles = nullptr);
    // The tiles of the view over the map's zoom range; -1 without a view.
    qint64 OfflineTileCount();

    // The view in degrees: west, south, east, north; false without a view
    // or when a corner does not convert.
    bool ViewDegrees(double* west, double* south, double* east, double* north) const;

    int TileCount() const { return m_tiles.size(); }
    VOSMTile* TileOf(const QString& key) const { return m_tiles.value(key); }
    QStringList TileKeys() const { return m_tiles.keys(); }
    // The shown collection holds the actors on the canvas or meant to be.
    bool IsShown(const VOSMTile* tile) const;
    // Every tile actor takes the map's opacity.
    void ApplyOpacity();
    ZOSM* Map() const { return m_map; }

public slots:
    void CreateVObject(QString key);

private:
    // Resets the clipping range and renders, at once or (outside a pass,
    // for tiles that come one by one) once the event loop turns.
    void Render(bool now);
    void Forget(const QString& key);

    ZOSM* m_map = nullptr;
    QHash<QString, VOSMTile*> m_tiles;
    int m_passDepth = 0;
    bool m_renderQueued = false;
};
