/*
 * Serves queued tile downloads one after another and reports each tile put into its layer to the
 * owner. Enqueue and run share m_queue and m_serving under m_mutex, which is given up while a
 * download is under way, so new requests and withdrawals need not wait for the network. A request
 * already taken from the queue is past the reach of Withdraw; the withdrawn mark in the layer's
 * shared part stops it instead, if set before the download begins.
 */
#include "layers/basemaps/tiledmapdownloadthread.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "service/dataserviceclient.h"

#include <QMutexLocker>

TiledMapDownloadThread::TiledMapDownloadThread(TiledMapDownloads& owner) : m_owner(owner) {}

TiledMapDownloadThread::~TiledMapDownloadThread()
{
    // run() uses members of this object, so destruction blocks until it has returned.
    wait();
}

void TiledMapDownloadThread::Enqueue(std::unique_ptr<TileRequest> request)
{
    QMutexLocker lock(&m_mutex);
    // Raised before the request can be served, so no count down comes ahead of it.
    request->shared->pending += 1;
    m_queue.push_back(std::move(request));
    if (m_serving)
        return;
    // A thread past its last request may still be ending: it is joined
    // before it starts again, so no request waits for a thread that left.
    m_serving = true;
    // The wait goes on without the mutex: the ending run() frees its client after it has unlocked,
    // and Queued or Withdraw can answer meanwhile.
    lock.unlock();
    wait();
    start(QThread::InheritPriority);
}

int TiledMapDownloadThread::Withdraw(const ZTiledMapData::Shared* shared)
{
    QMutexLocker lock(&m_mutex);
    int dropped = 0;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if ((*it)->shared.get() == shared) {
            (*it)->shared->CountDown();
            it = m_queue.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

int TiledMapDownloadThread::Queued() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_queue.size());
}

void TiledMapDownloadThread::Drain()
{
    // The caller holds m_mutex; locking it here again would deadlock, as the mutex is not
    // recursive.
    for (const auto& request : m_queue)
        request->shared->CountDown();
    m_queue.clear();
}

void TiledMapDownloadThread::run()
{
    std::unique_ptr<DataServiceClient> client;
    QByteArray endpoint;
    QMutexLocker lock(&m_mutex);
    while (!m_queue.empty()) {
        if (m_owner.Stop() || m_owner.Unreachable()) {
            Drain();
            break;
        }
        std::unique_ptr<TileRequest> request = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        if (request->shared->withdrawn) {
            // The layer is gone: nothing to download for.
            request->shared->CountDown();
        } else if (!m_owner.Stop()) {
            // One client per thread and endpoint, as a client belongs to
            // one thread.
            if (!client || endpoint != request->download.endpoint) {
                endpoint = request->download.endpoint;
                client = m_owner.MakeClient(endpoint);
            }
            bool unreachable = false;
            if (ZTiledMapData::DownloadInto(*request->shared, request->download, request->tile, request->level,
                                            client.get(), &unreachable))
                m_owner.Completed(*request);
            else if (unreachable)
                m_owner.SetUnreachable();
        } else {
            request->shared->CountDown();
        }
        request.reset();
        lock.relock();
    }
    // Still under the mutex that saw the empty queue, so Enqueue either adds before that check or
    // finds m_serving false and restarts the thread.
    m_serving = false;
}
