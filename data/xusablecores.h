#pragma once
// How many cores this process may run on: the cores of its affinity mask
// (a process started under taskset or in a container limited to a few
// cores gets that many), else what Qt counts. Work split over helper
// threads takes no more helpers than this, so that pinned to two cores it
// does not wake fifteen threads to share them.

#include <QThread>

#include <sched.h>

namespace XUsableCores {

inline int Count()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    return qMax(1, QThread::idealThreadCount());
}

} // namespace XUsableCores
