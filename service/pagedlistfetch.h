#pragma once
// The records loop (PagedFetchLoop) of the operations that answer with a
// list of elements: each present element of a reply is taken and counted as
// received; a missing element while records are missing marks the reply broken
// (the fetch fails) and, unless takeAfterNull is set, ends the walk through
// that reply.

#include "service/dataretriever.h"
#include "service/pagedfetchloop.h"

#include <QVector>

#include <functional>

template <typename Element>
class PagedListFetch
{
public:
    using Walk = std::function<void(const QVector<Element>& elements)>;
    // One try: sends the request and, when the reply holds a list, hands it
    // to walk. False when the try failed.
    std::function<bool(int start, int size, const Walk& walk)> request;
    // Takes one element (keeps it or not); it counts as received either way.
    std::function<void(const Element& element)> take;
    bool takeAfterNull = false;
    PagedFetchLoop loop;

    bool Run(dataRetriever& r, RetrieverContext& context, int count)
    {
        loop.step = [&](int start, int size, int received, int* taken) {
            return request(start, size, [&](const QVector<Element>& elements) {
                for (const Element& e : elements) {
                    if (!e.present) {
                        if (received + *taken < r.total) {
                            r.status = dataRetriever::Failed;
                            if (!takeAfterNull)
                                break;
                        }
                        continue;
                    }
                    take(e);
                    ++*taken;
                }
            });
        };
        return loop.Run(r, context, count);
    }
};
