#include "service/recordstreams.h"

#include <QIODevice>

double RecordStreams::VersionNumber(const QString& version)
{
    bool ok = false;
    const double number = version.trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

QString RecordStreams::ReadUtf8(QDataStream& in)
{
    QByteArray bytes;
    in >> bytes;
    return QString::fromUtf8(bytes);
}

bool RecordStreams::FitsInRemaining(QDataStream& in, quint32 count, int minimumRecordBytes)
{
    const QIODevice* device = in.device();
    if (!device || device->isSequential())
        return count < 0x7fffffffU / quint32(qMax(1, minimumRecordBytes));
    const qint64 left = device->size() - device->pos();
    return qint64(count) * qMax(1, minimumRecordBytes) <= left;
}
