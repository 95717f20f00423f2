#pragma once
// Requests of one operation that the local data service has written to its
// operation log (--operation-log) so far: the log holds one operation name
// per line.

#include <QFile>
#include <QString>

inline int OperationRequests(const QString& logPath, const QString& operation)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (QString::fromUtf8(line) == operation)
            ++n;
    return n;
}
