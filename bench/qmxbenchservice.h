#pragma once
// The local data service that a benchmark runs against, started through the
// test support as the tests start it.

#include "qmxtest.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <zlib.h>

namespace qmxbench {

// A gzip payload as the service sends it unpacked with plain zlib (the
// plain side of the service benchmarks); false when the payload is broken.
inline bool Gunzip(const QByteArray& in, QByteArray* out)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    out->resize(qMax(4096, in.size() * 4));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (z.total_out == uLong(out->size()))
            out->resize(out->size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out->data() + z.total_out);
        z.avail_out = uInt(out->size() - int(z.total_out));
        rc = inflate(&z, Z_NO_FLUSH);
    }
    out->resize(int(z.total_out));
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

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
