#pragma once
// One of the download threads of aerial-photo tiles: a first-in first-out
// queue of tile requests under a mutex of its own, served one at a time
// while it has any; the thread ends when its queue is empty and the next
// request starts it again. It downloads through a data-service client of
// its own and touches nothing of VTK or widgets.

#include "layers/basemaps/ztiledmapdata.h"

#include <QMutex>
#include <QPointer>
#include <QThread>

#include <deque>
#include <memory>

class TiledMapDownloads;

// One tile to download, with what the download needs (taken on the GUI
// thread) and the layer's shared part it writes into.
struct TileRequest
{
    int tile = 0;
    int level = 0;
    std::shared_ptr<ZTiledMapData::Shared> shared;
    ZTiledMapData::Download download;
    // The layer and its tree item, for the completion event only: neither
    // is read off the GUI thread.
    ZTiledMapData* data = nullptr;
    QPointer<QObject> item;
};

class TiledMapDownloadThread : public QThread
{
    Q_OBJECT
public:
    explicit TiledMapDownloadThread(TiledMapDownloads& owner);
    ~TiledMapDownloadThread() override;

    // GUI thread: appends, counts the layer's pending number up and starts
    // the thread when it is not running.
    void Enqueue(std::unique_ptr<TileRequest> request);
    // Drops the queued requests of a layer, counting its pending number
    // down; returns how many.
    int Withdraw(const ZTiledMapData::Shared* shared);
    int Queued() const;

protected:
    void run() override;

private:
    // Empties the queue, counting each layer's pending number down.
    void Drain();

    TiledMapDownloads& m_owner;
    mutable QMutex m_mutex; // guards m_queue
    std::deque<std::unique_ptr<TileRequest>> m_queue;
    bool m_serving = false; // run() takes requests; guarded by m_mutex
};
