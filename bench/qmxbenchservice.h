#pragma once
// The local data service that a benchmark runs against, started through the
// test support as the tests start it.

#include "qmxtest.h"

#include <QDir>
#include <QFile>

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

// The processor time of every thread of a process (the service's threads
// live as long as it does), in seconds; -1 where it cannot be read.
inline double ProcessCpuSeconds(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = 0;
    bool read = false;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const double ns = stat.readAll().split(' ').value(0).toDouble(&ok);
        if (ok) {
            total += ns * 1e-9;
            read = true;
        }
    }
    return read ? total : -1;
}

} // namespace qmxbench
