#pragma once
// The five download threads of aerial-photo tiles, the stop flag they read
// and the completion events' way to the GUI thread. A request goes to the
// first thread that is not running, else to one of the first four (the
// fifth takes requests only while idle). While the stop flag is set, or once
// a try found the service out of reach, the queues empty without
// downloads, counting each layer's pending number down; the outage lasts
// until the next view change clears it (SetStop(false)).
//
// A completed download posts a TransactionEndEvent to the layer's tree item
// through this object, which lives on the GUI thread and passes the event
// on only while the layer exists. At destruction the stop flag is set and
// the threads are joined before they are deleted.
//
// Library quillmere_basemaps. Errors: nothing throws.

#include <QObject>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "layers/basemaps/ztiledmapdata.h"

class DataServiceClient;
class TiledMapDownloadThread;
struct TileRequest;

class TiledMapDownloads : public QObject
{
    Q_OBJECT
public:
    static constexpr int kThreads = 5;

    explicit TiledMapDownloads(QObject* parent = nullptr);
    ~TiledMapDownloads() override;

    // Queues the tile of the layer (GUI thread): nothing while the stop
    // flag is set. Returns the thread chosen, or -1.
    int RequestTile(ZTiledMapData* data, int tile, int level);
    // Drops the layer's queued requests on every thread.
    void Withdraw(const ZTiledMapData::Shared* shared);

    void SetStop(bool stop);
    bool Stop() const { return m_stop.load(); }
    bool Unreachable() const { return m_unreachable.load(); }
    void SetUnreachable() { m_unreachable = true; }
    // Waits until no thread runs.
    void WaitForThreads();
    bool AnyRunning() const;
    TiledMapDownloadThread* Thread(int i) const { return m_threads.at(size_t(i)).get(); }

    // The client a download thread calls through; tests give their own.
    using ClientFactory = std::function<std::unique_ptr<DataServiceClient>(const QByteArray& endpoint)>;
    void SetClientFactory(ClientFactory factory) { m_clientFactory = std::move(factory); }
    std::unique_ptr<DataServiceClient> MakeClient(const QByteArray& endpoint) const;

    // From a download thread: the tile is in the table.
    void Completed(const TileRequest& request);

protected:
    bool event(QEvent* event) override;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unreachable{false};
    std::array<std::unique_ptr<TiledMapDownloadThread>, kThreads> m_threads;
    ClientFactory m_clientFactory;
};
