// The Portal's zip reader: QuaZip over the reply in memory, the first entry
// inflated piece by piece, never whole, so an entry that inflates without
// end is refused at the limit.
#include "layers/wqp/wqpzipmodule.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QByteArray>

extern "C" Q_DECL_EXPORT int qmx_wqpzip_read_first_entry(const char* data, long long size, long long limit,
                                                         QmxWqpZipSink sink, void* context)
{
    if (!data || size <= 0 || size > 0x7fffffffLL)
        return QmxWqpZipNotZip;
    const QByteArray body = QByteArray::fromRawData(data, int(size));
    QBuffer buffer;
    buffer.setData(body);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return QmxWqpZipNotZip;
    if (!zip.goToFirstFile())
        return QmxWqpZipNotZip;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return QmxWqpZipNotZip;
    static const int kPiece = 256 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    long long total = 0;
    int status = QmxWqpZipRead;
    for (;;) {
        const qint64 n = entry.read(piece.data(), kPiece);
        if (n < 0) {
            status = QmxWqpZipBroken;
            break;
        }
        if (n == 0)
            break;
        total += n;
        if (total > limit) {
            status = QmxWqpZipTooLarge;
            break;
        }
        if (sink(context, piece.constData(), n) != 0) {
            status = QmxWqpZipStopped;
            break;
        }
    }
    entry.close();
    // A CRC that does not match shows on closing an entry read to its end.
    if (status == QmxWqpZipRead && entry.getZipError() != UNZ_OK)
        status = QmxWqpZipBroken;
    zip.close();
    return status;
}
