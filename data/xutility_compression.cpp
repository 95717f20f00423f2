#include "data/xutility.h"

#include "data/xgzipcodec.h"
#include "data/xruntimelogsink.h"

#include <QtEndian>

namespace {
void LogInflateFailure(const XGzipCodec::Failure& failure)
{
    using Outcome = XGzipCodec::Outcome;
    switch (failure.outcome) {
    case Outcome::InitFailed:
        XRunTimeLogSink::Write(QStringLiteral("XUtility::inflater failed. inflateInit2 errcode = ")
                               + QString::number(failure.zlibCode));
        break;
    case Outcome::DataError:
    case Outcome::Truncated:
        XRunTimeLogSink::Write(QStringLiteral("XUtility::inflater failed. inflate errcode = ")
                               + QString::number(failure.zlibCode));
        break;
    case Outcome::TooLarge:
        XRunTimeLogSink::Write(QStringLiteral("XUtility::inflater failed. unpacked size exceeds %1 bytes")
                                   .arg(XGzipCodec::DefaultMaxInflatedBytes));
        break;
    default:
        XRunTimeLogSink::Write(QStringLiteral("XUtility::inflater failed."));
        break;
    }
}
} // namespace

bool XUtility::inflater(const unsigned char* data, int size, QByteArray* output)
{
    XGzipCodec::Failure failure;
    if (XGzipCodec::Inflate(reinterpret_cast<const char*>(data), size, output,
                            XGzipCodec::DefaultMaxInflatedBytes, &failure))
        return true;
    LogInflateFailure(failure);
    return false;
}

bool XUtility::inflater(const QByteArray& input, QByteArray* output)
{
    return inflater(reinterpret_cast<const unsigned char*>(input.constData()), input.size(), output);
}

bool XUtility::deflater(QByteArray input, QByteArray* output)
{
    // An output without room is the caller's mistake, refused as such.
    if (!output || output->isEmpty())
        return false;
    XGzipCodec::Failure failure;
    if (XGzipCodec::Deflate(input, output, &failure))
        return true;
    if (failure.outcome == XGzipCodec::Outcome::OutOfMemory)
        XRunTimeLogSink::Write(QStringLiteral("XUtility::deflater failed."));
    return false;
}

QByteArray XUtility::BoundedUncompress(const unsigned char* data, int length)
{
    // qCompress layout: 4-byte big-endian length, then a zlib stream.
    constexpr quint64 deflateLimit = 1032; // deflate's best ratio, with a margin below
    if (!data || length < 4)
        return QByteArray();
    const quint32 claimed = qFromBigEndian<quint32>(data);
    if (claimed == 0)
        return QByteArray();
    if (quint64(claimed) > quint64(length - 4) * deflateLimit + 64)
        return QByteArray();
    // Stored values are read whole: libdeflate unpacks them several times
    // faster. What it does not unpack cleanly into the claimed size (a
    // damaged value, or one whose header claims too little) goes to
    // qUncompress, whose answer it has always been.
    QByteArray unpacked;
    if (XGzipCodec::InflateWholeZlib(reinterpret_cast<const char*>(data) + 4, length - 4, claimed, &unpacked))
        return unpacked;
    return qUncompress(data, length);
}

QByteArray XUtility::BoundedUncompress(const QByteArray& data)
{
    return BoundedUncompress(reinterpret_cast<const unsigned char*>(data.constData()), data.size());
}
