/*
 * Spreads tile requests over a fixed set of threads and brings completions back to the GUI thread.
 * RequestTile packs what a thread needs into a TileRequest and queues it. Completed posts a
 * CompletedEvent to this object, and event turns that into a TransactionEndEvent for the tree
 * item. The stop and outage flags are atomic because the threads read them too.
 */
#include "layers/basemaps/tiledmapdownloads.h"

#include "layers/basemaps/tiledmapdownloadthread.h"
#include "layers/basemaps/transactionendevent.h"
#include "service/dataserviceclient.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

namespace {
// The completion on its way through the GUI thread: passed on to the item
// only while the layer exists.
class CompletedEvent : public QEvent
{
public:
    // Lies between QEvent::User and QEvent::MaxUser, the range Qt leaves to applications.
    static constexpr QEvent::Type kType = QEvent::Type(65431);
    CompletedEvent(const TileRequest& request)
        : QEvent(kType), tile(request.tile), level(request.level), shared(request.shared), data(request.data),
          item(request.item)
    {
    }
    int tile;
    int level;
    std::shared_ptr<ZTiledMapData::Shared> shared;
    ZTiledMapData* data;
    QPointer<QObject> item;
};
} // namespace

TiledMapDownloads::TiledMapDownloads(QObject* parent) : QObject(parent)
{
    for (auto& thread : m_threads)
        thread = std::make_unique<TiledMapDownloadThread>(*this);
}

TiledMapDownloads::~TiledMapDownloads()
{
    // Set first, so that the queues empty without downloads and the waits below stay short.
    m_stop = true;
    for (auto& thread : m_threads)
        thread->wait();
    for (auto& thread : m_threads)
        thread.reset();
    // After the joins no download thread can post another completion, so none is left behind.
    QCoreApplication::removePostedEvents(this);
}

std::unique_ptr<DataServiceClient> TiledMapDownloads::MakeClient(const QByteArray& endpoint) const
{
    if (m_clientFactory)
        return m_clientFactory(endpoint);
    return endpoint.isEmpty() ? std::make_unique<DataServiceClient>() : std::make_unique<DataServiceClient>(endpoint);
}

int TiledMapDownloads::RequestTile(ZTiledMapData* data, int tile, int level)
{
    if (!data || m_stop)
        return -1;
    auto request = std::make_unique<TileRequest>();
    request->tile = tile;
    request->level = level;
    request->shared = data->SharedPart();
    request->download = data->DownloadFor();
    request->data = data;
    request->item = data->item;
    // With threads 0 and 1 running, 2 is chosen. With all running the draw gives 0 to 3, as
    // bounded leaves out its upper limit.
    int chosen = -1;
    for (int i = 0; i < kThreads && chosen < 0; ++i)
        if (!m_threads[size_t(i)]->isRunning())
            chosen = i;
    // All busy: one of the first four; the fifth serves only while idle.
    if (chosen < 0)
        chosen = int(QRandomGenerator::global()->bounded(kThreads - 1));
    m_threads[size_t(chosen)]->Enqueue(std::move(request));
    return chosen;
}

void TiledMapDownloads::Withdraw(const ZTiledMapData::Shared* shared)
{
    // A layer's tiles may be spread over several threads, so each one is asked.
    for (auto& thread : m_threads)
        thread->Withdraw(shared);
}

void TiledMapDownloads::SetStop(bool stop)
{
    m_stop = stop;
    // A view change asks the service again after an outage.
    if (!stop)
        m_unreachable = false;
}

bool TiledMapDownloads::AnyRunning() const
{
    for (const auto& thread : m_threads)
        if (thread->isRunning())
            return true;
    return false;
}

void TiledMapDownloads::WaitForThreads()
{
    for (auto& thread : m_threads)
        thread->wait();
}

void TiledMapDownloads::Completed(const TileRequest& request)
{
    // postEvent may be called from any thread and takes over the event; Qt delivers it in the
    // thread this object lives in.
    QCoreApplication::postEvent(this, new CompletedEvent(request));
}

bool TiledMapDownloads::event(QEvent* event)
{
    if (event->type() != CompletedEvent::kType)
        return QObject::event(event);
    auto* done = static_cast<CompletedEvent*>(event);
    // Tested on delivery, since the layer or its item may go while the event is queued. The data
    // pointer is only passed along here, not followed.
    if (!done->shared->withdrawn && done->item)
        QCoreApplication::postEvent(done->item, new TransactionEndEvent(done->tile, done->level, done->data));
    return true;
}
