/*
 * Sends requests ahead on two threads and hands their replies to the thread that owns the
 * prefetch. Everything meets in the Book: Add() queues jobs, Run() executes them, and Begin() and
 * End() record each request a job makes under its key, where the owner's Take() finds it. The
 * Book's mutex guards jobs, entries and counts, while g_activeMutex guards which Book is active;
 * the two are never held together. An entry's key stays in the Book until the end, so a request is
 * sent ahead at most once.
 */
#include "service/xserviceprefetch.h"

#include "data/xserviceoutage.h"
#include "service/dataserviceclient.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

struct XServicePrefetch::Book
{
    enum State {
        OnItsWay, // sent ahead, no reply yet
        Arrived,  // the reply, for the owner to read
        Failed,   // sent ahead without a usable reply
        OwnersOwn // the owner sends it (or has read it): never sent ahead
    };
    struct Entry
    {
        State state = OnItsWay;
        std::string reply;
        bool unreachable = false;
    };

    std::mutex mutex;
    // Fetchers waiting for a job and the owner waiting for a reply share this condition, so
    // changes are announced with notify_all: waking just one waiter could pick the wrong one.
    std::condition_variable changed;
    // Set before the Book is published and never changed after, so it is read without the mutex.
    std::thread::id owner;
    std::deque<std::function<void()>> jobs;
    bool closing = false;
    std::unordered_map<std::string, Entry> entries;
    Counts counts;
    std::vector<std::thread> threads;
};

namespace {
std::mutex g_activeMutex;
std::shared_ptr<XServicePrefetch::Book> g_active; // under g_activeMutex
XServicePrefetch::Counts g_lastTally;              // under g_activeMutex

// The prefetch whose thread this is.
thread_local XServicePrefetch::Book* tFetching = nullptr;

// Returns a shared_ptr copy, so a caller keeps the Book alive after g_activeMutex is released.
std::shared_ptr<XServicePrefetch::Book> ActiveBook()
{
    std::lock_guard<std::mutex> lock(g_activeMutex);
    return g_active;
}
} // namespace

XServicePrefetch::XServicePrefetch() : m_book(std::make_shared<Book>())
{
    m_book->owner = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(g_activeMutex);
        // Also idle when built inside a job on a fetcher thread; m_book then stays unregistered
        // and m_active false.
        if (g_active || tFetching)
            return;
        g_active = m_book;
    }
    m_active = true;
    // The jobs' calls go once, at once, on clients of their own; whatever
    // fails is the owner's to try again, so nothing is logged or waited for
    // here, and nothing is read from or written to the cache.
    const XServiceContext service = XServiceContext::Current();
    const RetrieverContext defaults = RetrieverContext::Defaults();
    const RetrieverContext retrievers = RetrieverContext::Current();
    for (int i = 0; i < kFetchers; ++i) {
        Fetcher& fetcher = m_fetchers[i];
        fetcher.service = service.ForOtherThread(&fetcher.client);
        fetcher.service.retry.tries = 1;
        fetcher.service.retry.delayMs = 0;
        fetcher.service.retry.wait = [](qint64) {};
        fetcher.retrievers = retrievers;
        // Both contexts of a job call through the same client, the fetcher's own.
        fetcher.retrievers.client = fetcher.client.get();
        fetcher.retrievers.cacheStore = nullptr;
        fetcher.retrievers.progress = nullptr;
        fetcher.retrievers.setBusy = nullptr;
        fetcher.retrievers.wait = [](qint64) {};
        fetcher.retrievers.runTimeLog = nullptr;
        fetcher.retrievers.content = defaults.content;
        fetcher.retrievers.queryValue = defaults.queryValue;
    }
    // Current() had to be asked on the owner's thread, and each Fetcher must be complete before
    // its thread reads it.
    for (int i = 0; i < kFetchers; ++i)
        m_book->threads.emplace_back([this, i] { Run(m_fetchers[i]); });
}

XServicePrefetch::~XServicePrefetch()
{
    if (!m_active)
        return;
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        m_book->closing = true;
        m_book->jobs.clear();
    }
    m_book->changed.notify_all();
    // The threads use m_fetchers and this object, so they must end before the members go; a job
    // under way is waited for. After the join the counts are final.
    for (std::thread& thread : m_book->threads)
        thread.join();
    const Counts tally = Tally();
    std::lock_guard<std::mutex> lock(g_activeMutex);
    if (g_active == m_book)
        g_active.reset();
    g_lastTally = tally;
}

XServicePrefetch::Counts XServicePrefetch::LastTally()
{
    std::lock_guard<std::mutex> lock(g_activeMutex);
    return g_lastTally;
}

void XServicePrefetch::Add(std::function<void()> job, bool next)
{
    if (!m_active)
        return;
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        if (m_book->closing)
            return;
        if (next)
            m_book->jobs.push_front(std::move(job));
        else
            m_book->jobs.push_back(std::move(job));
    }
    m_book->changed.notify_all();
}

XServicePrefetch::Counts XServicePrefetch::Tally() const
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    return m_book->counts;
}

void XServicePrefetch::Run(const Fetcher& fetcher)
{
    tFetching = m_book.get();
    const XServiceContext::Pinned service(fetcher.service);
    const RetrieverContext::Pinned retrievers(fetcher.retrievers);
    // A service found out of reach fails the remaining calls at once.
    const XServiceOutage::Scope outage;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_book->mutex);
            m_book->changed.wait(lock, [this] { return m_book->closing || !m_book->jobs.empty(); });
            if (m_book->closing)
                break;
            job = std::move(m_book->jobs.front());
            m_book->jobs.pop_front();
        }
        job();
        if (outage.Unreachable()) {
            // The others would only find the same.
            std::lock_guard<std::mutex> lock(m_book->mutex);
            m_book->jobs.clear();
            break;
        }
    }
    tFetching = nullptr;
}

XServicePrefetch::Part XServicePrefetch::ThisThread()
{
    if (tFetching)
        return Part::Fetcher;
    const std::shared_ptr<Book> book = ActiveBook();
    return book && book->owner == std::this_thread::get_id() ? Part::Owner : Part::None;
}

bool XServicePrefetch::Take(const std::string& key, std::string* reply, bool* unreachable)
{
    *unreachable = false;
    const std::shared_ptr<Book> book = ActiveBook();
    if (!book || book->owner != std::this_thread::get_id())
        return false;
    std::unique_lock<std::mutex> lock(book->mutex);
    auto it = book->entries.find(key);
    if (it == book->entries.end()) {
        // Not asked ahead (yet): the owner's own from now on.
        Book::Entry own;
        // Recorded under the same lock as the lookup and before the owner sends, so no fetcher can
        // slip in the same request between.
        own.state = Book::OwnersOwn;
        book->entries.emplace(key, std::move(own));
        ++book->counts.sentByOwner;
        return false;
    }
    // The reference survives the wait although fetchers may insert meanwhile: rehashing an
    // unordered_map leaves references to its elements valid.
    Book::Entry& entry = it->second;
    // The fetcher always ends what it began: its calls have their time-outs.
    book->changed.wait(lock, [&] { return entry.state != Book::OnItsWay; });
    const bool arrived = entry.state == Book::Arrived;
    if (arrived) {
        *reply = std::move(entry.reply);
        entry.reply.clear();
        ++book->counts.read;
    } else if (entry.state == Book::Failed && entry.unreachable) {
        *unreachable = true;
    } else {
        // Reached by a failure other than out of reach, and by a key already read: asked ahead,
        // read once and requested again, a key leaves asked 1, read 1 and sentByOwner 1.
        ++book->counts.sentByOwner;
    }
    // Kept rather than erased: the remaining key is what makes Begin() refuse to send this request
    // ahead later.
    entry.state = Book::OwnersOwn;
    entry.unreachable = false;
    return arrived;
}

bool XServicePrefetch::Begin(const std::string& key)
{
    Book* book = tFetching;
    if (!book)
        return true;
    std::lock_guard<std::mutex> lock(book->mutex);
    // An entry in whatever state refuses the request, be it the owner's own or one the other
    // fetcher has begun.
    if (book->closing || book->entries.count(key))
        return false;
    book->entries.emplace(key, Book::Entry{});
    ++book->counts.asked;
    return true;
}

void XServicePrefetch::End(const std::string& key, bool ok, std::string reply, bool unreachable)
{
    Book* book = tFetching;
    if (!book)
        return;
    {
        std::lock_guard<std::mutex> lock(book->mutex);
        const auto it = book->entries.find(key);
        if (it == book->entries.end() || it->second.state != Book::OnItsWay)
            return;
        it->second.state = ok ? Book::Arrived : Book::Failed;
        if (ok)
            it->second.reply = std::move(reply);
        else
            it->second.unreachable = unreachable;
    }
    book->changed.notify_all();
}
