#pragma once
// The local data service that a benchmark runs against, started through the
// test support as the tests start it.

#include "qmxtest.h"

#include <cstdio>

namespace qmxbench {

// Starts the service; false, with what the service printed on stderr, when it
// is not built or does not start (the benchmark then reports an error).
inline bool StartDataService(qmxtest::DataService& server)
{
    if (qmxtest::DataService::Built() && server.Start())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(server.Output()));
    return false;
}

} // namespace qmxbench
