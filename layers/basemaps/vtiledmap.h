#pragma once
// One aerial photograph on the map canvas: textured tiles of the one pyramid
// level that suits the view. After every change of the view it works out
// which tiles of that level the view needs, shows those held (in memory or
// in the local tile store) at once and queues the others on the download
// threads, centre first; tiles that have left the view (widened a little)
// go again, at every level but the coarsest of a background photograph.
//
// The needed tiles come from the rows and columns the view covers and the
// pruning walks only the tiles held, so a view costs in proportion to what
// it shows and holds, not to the pyramid (about a million tiles at level 8);
// both give the tiles, in the order, that a test of every tile of the level
// or of the pyramid would give.
//
// Library quillmere_basemaps. Errors: nothing throws; a view that does not
// convert to the photograph's coordinates changes nothing.

#include "map/vobject.h"

#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>

class AerialPhotoData;
class VMapTile;
class ZTiledMapData;

class VTiledMap : public QObject, public VObject
{
    Q_OBJECT
public:
    explicit VTiledMap(ZTiledMapData* data, QObject* parent = nullptr);
    ~VTiledMap() override;

    // The build hook: the level-0 tiles of the local store when the view
    // draws the photograph at all, else only the progress bar's steps.
    bool Create(bool render, int reserved) override;
    // BuildFromStore.
    bool Rebuild() override;

    void UpdateTilesForView();
    void ShowLevelTiles(int level, bool skipRender);
    void RequestTile(int tile, int level);
    void RemoveTile(int tile);
    void RemoveLevelsFrom(int level);
    void RemoveTilesOutsideView();
    // Every tile off the map and its visual deleted, the pending count 0;
    // the tiles stay in the tile table.
    void RemoveAllTileActors();
    bool BuildFromStore();

    // While set, BuildFromStore moves the main window's progress bar.
    void SetProgressFlag(bool on) { m_progress = on; }
    bool ProgressFlag() const { return m_progress; }

    ZTiledMapData* Data() const { return m_data; }
    int TileVisualCount() const { return m_tiles.size(); }
    VMapTile* TileVisual(int tile) const { return m_tiles.value(QString::number(tile)); }
    QVector<int> TileVisualNumbers() const;

    // One level's grid as the pyramid numbers it: tile extents computed as
    // AerialPhotoData::GetTileExtent computes them.
    struct LevelGrid
    {
        int level = -1;
        int first = 0;
        int columns = 0;
        int rows = 0;
        double xll = 0, yur = 0, tw = 0, th = 0;
        bool IsValid() const { return level >= 0 && columns > 0 && rows > 0; }
    };
    static LevelGrid GridOf(const AerialPhotoData& photo, int level);
    // The level's tiles whose extent meets the rectangle (touching counts),
    // in tile-number order. stop, when given, is asked once a row; true
    // from it ends the walk (the answer then is false).
    static bool TilesMeeting(const LevelGrid& grid, double xmin, double ymin, double xmax, double ymax,
                             QVector<int>* tiles, const std::function<bool()>& stop = {});
    // Of the held tiles (any order), those of levels firstLevel to n - 1
    // whose extent misses the rectangle, in tile-number order.
    static QVector<int> TilesOutside(const AerialPhotoData& photo, int firstLevel, QVector<int> held, double xmin,
                                     double ymin, double xmax, double ymax);
    // The order the requests of needed tiles go out in: each time the
    // middle one (index size / 2) of those left.
    static QVector<int> MiddleOut(const QVector<int>& tiles);
    // The rectangle RemoveTilesOutsideView keeps: the view widened by the
    // single-precision 0.2 of its span, the low sides first.
    static void WidenForPruning(double& x0, double& y0, double& x1, double& y1);

public slots:
    // Makes and shows the visual of a held tile; counts the pending number
    // down in every case.
    void CreateVObject(int tileNumber);

private:
    // The union of the tile numbers drawn and held, ascending.
    QVector<int> HeldTiles() const;
    bool Stopped() const;
    // A tile visual made, built and entered; null when it got no actor.
    VMapTile* MakeTileVisual(int tile);

    ZTiledMapData* m_data = nullptr;
    QHash<QString, VMapTile*> m_tiles;
    bool m_progress = true;
};
