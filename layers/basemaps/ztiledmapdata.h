#pragma once
// The data object of one aerial-photo layer: its photograph, the tiles of
// its pyramid held in memory, the tiles' two sources (the local tile store
// "data.db" beside the program, read only, and the data service's
// DownloadAerialChunk3, asked on the download threads) and the layer's
// document record ("Aerial Photo", version 1.01 with the photograph's block
// 1.11).
//
// The tile table and the pending count are shared with the download
// threads: the table lives behind a mutex of its own and the count is an
// atomic that never goes below 0, both in a part (Shared) that a queued
// request holds, so a request outlives nothing it writes to; a request of a
// layer that is gone (Withdrawn) is dropped without a download. A tile held
// is never replaced.
//
// Library quillmere_basemaps. Errors: nothing throws; a tile that cannot be
// had stays missing; DownloadTile logs the third failed try.

#include "data/zobjectdata.h"
#include "service/aerialphotodata.h"
#include "service/dataserviceclient.h"

#include <QHash>
#include <QVector>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class ZMapTile;

class ZTiledMapData : public QObject, public ZObjectData
{
    Q_OBJECT
public:
    // What the layer shares with its queued requests.
    struct Shared
    {
        ~Shared();
        // One less pending, never below 0, on any thread.
        void CountDown();
        QMutex mutex; // guards tiles
        QHash<QString, ZMapTile*> tiles; // owned, by tile number as decimal text
        std::atomic<int> pending{0};
        std::atomic<bool> withdrawn{false};
    };

    // A photograph of the project's list (not owned), or none before a
    // document record is read.
    explicit ZTiledMapData(AerialPhotoData* photo = nullptr, QObject* parent = nullptr);
    ~ZTiledMapData() override;

    AerialPhotoData* Photo() const { return m_photo; }
    const std::shared_ptr<Shared>& SharedPart() const { return m_shared; }

    // Converts two corners from map coordinates to the photograph's
    // coordinate system in place; false when a corner does not convert.
    bool ViewToPhotoCoordinates(double& x0, double& y0, double& x1, double& y1) const;
    bool TileIntersects(int level, int tile, double xmin, double ymin, double xmax, double ymax) const;
    // Whether the tile meets the view widened by half its span on the low
    // sides (and the high sides by 0.75 of the old span).
    bool IsTileInView(int level, int tile) const;
    // The pyramid level to draw for the current view, or -1
    // (AerialPhotoData::GetLevelForView).
    int LevelForView() const;
    bool IsTileMissing(int tile, int level) const;
    // The tile from the local tile store; true when it is held afterwards.
    bool LoadTileFromStore(int tile, int level);
    // The tile from the data service (through client, or one of its own on
    // the aerial-tile endpoint); true when it is held afterwards.
    bool DownloadTile(int tile, int level, DataServiceClient* client = nullptr);

    // The tile held under its number, or null. GUI thread: tiles leave the
    // table only there.
    ZMapTile* Tile(int tile) const;
    int TileCount() const;
    // The numbers of the tiles held, in no order.
    QVector<int> TileNumbers() const;
    // Takes a tile out of the table and deletes it.
    void RemoveTile(int tile);
    void AddPending(int n = 1);
    // One less pending, never below 0.
    void DecreasePending();
    void ResetPending();
    int Pending() const;

    void Write(QDataStream& out) override;
    // After the kind key; false (the object as it was) when the record does
    // not read whole.
    void Read(QDataStream& in) override;
    bool ReadRecord(QDataStream& in);

    // What one download needs, taken on the GUI thread: the photograph as
    // it is, the account and the endpoint.
    struct Download
    {
        AerialPhotoData photo;
        DataServiceAccount account;
        QByteArray endpoint;
    };
    Download DownloadFor() const;
    // The download of the tile into shared's table, on any thread: through
    // client (one of its own when null); false when the tile was not had.
    // *unreachable is set when a try found the service out of reach.
    static bool DownloadInto(Shared& shared, const Download& download, int tile, int level,
                             DataServiceClient* client, bool* unreachable = nullptr);
    // The path of a tile on the service, made from the photograph's path
    // read as text.
    static QString TilePath(const AerialPhotoData& photo, int level, int tile);
    // Tries and their spacing of a tile download.
    static constexpr int kTries = 3;
    static constexpr int kTryPauseMs = 100;

    // The tree item that completion events go to (the photograph's item).
    QPointer<QObject> item;
    QObject* visual = nullptr; // not owned

private:
    static bool Holds(Shared& shared, int tile);
    // Puts a decoded tile into the table unless one is held already.
    static void Keep(Shared& shared, std::unique_ptr<ZMapTile> tile);

    AerialPhotoData* m_photo = nullptr;
    std::unique_ptr<AerialPhotoData> m_ownPhoto;
    std::shared_ptr<Shared> m_shared;
};
