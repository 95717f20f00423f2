#pragma once
// Calls asked ahead of need. Work that makes a known series of data-service
// calls one after another (a project's initialisation) hands the calls it is
// about to make to a prefetch, which makes them on two threads with clients
// of their own, in the order given, while the work goes on with what it reads
// from the local cache. When the work then makes a call, its client looks
// for the reply to the very same request (endpoint, action and every byte
// of the message) and reads that reply as if it had just come off the
// connection, waiting for it while it is on its way. So the service gets the
// same requests as without the prefetch, only sooner.
//
// A request nobody asked ahead, or one whose reply failed, is sent by the
// work as always, with its own tries; a request the work has sent itself is
// not sent again ahead. A reply is read once at most and only while the
// prefetch lives, so nothing older than the work is ever answered. The jobs
// run the work's own code under contexts of their own (no cache store, no
// progress, no pauses, one try), so their requests are the work's, byte for
// byte.
//
// The thread that builds a prefetch owns it; one prefetch is active at a
// time (a prefetch made while another lives stays idle, and its jobs never
// run).

#include "service/retrievercontext.h"
#include "service/xservicecontext.h"

#include <functional>
#include <memory>
#include <string>

class DataServiceClient;

class XServicePrefetch
{
public:
    // Takes the thread's current service and retriever contexts, with
    // clients of its own pointed at the same service.
    XServicePrefetch();
    // Runs no further job, waits for the one running and drops the replies
    // nobody read.
    ~XServicePrefetch();
    XServicePrefetch(const XServicePrefetch&) = delete;
    XServicePrefetch& operator=(const XServicePrefetch&) = delete;

    // Queues a job: code that makes the calls the owner is about to make, as
    // the owner makes them. Jobs start in the order added (next: before every
    // job not yet started), a few at a time.
    void Add(std::function<void()> job, bool next = false);
    // Whether this prefetch is the active one (jobs added to another are
    // dropped).
    bool Active() const { return m_active; }

    struct Counts
    {
        int asked = 0;      // requests sent ahead
        int read = 0;       // of them, replies the owner read
        int sentByOwner = 0; // requests the owner sent itself
    };
    // So far, on the owner's thread.
    Counts Tally() const;
    // Those of the last active prefetch that ended.
    static Counts LastTally();

    // For the SOAP client. What a request (its key: endpoint, action and
    // message) comes to on the calling thread.
    enum class Part {
        None,    // no prefetch concerns this thread: send as always
        Owner,   // the owner: Take() first
        Fetcher, // the prefetch's own thread: Begin() before sending, End() after
    };
    static Part ThisThread();
    // Owner: true with the reply's bytes (head and body as received) when the
    // request was asked ahead and its reply came, waiting while it is on its
    // way; false when the owner is to send it itself (it is then never sent
    // ahead).
    // *unreachable tells, when false, that the call asked ahead found the
    // service out of reach (no connection): the owner's own would find the same.
    static bool Take(const std::string& key, std::string* reply, bool* unreachable);
    // Fetcher: false when the owner has sent the request already (then it is
    // not sent); otherwise the request is on its way until End().
    static bool Begin(const std::string& key);
    // Fetcher: the reply's bytes when the call went through, or nothing;
    // unreachable when it found no connection to the service.
    static void End(const std::string& key, bool ok, std::string reply, bool unreachable = false);

    // What the owner and the fetcher share.
    struct Book;

private:
    // One thread's client and the contexts its jobs run under.
    struct Fetcher
    {
        XServiceContext service;
        RetrieverContext retrievers;
        std::unique_ptr<DataServiceClient> client;
    };
    static constexpr int kFetchers = 2;
    void Run(const Fetcher& fetcher);

    std::shared_ptr<Book> m_book;
    bool m_active = false;
    Fetcher m_fetchers[kFetchers];
};
