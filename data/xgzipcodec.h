#pragma once
// Gzip streams (RFC 1952) of the data service's payloads, on zlib (and
// libdeflate for unpacking a whole payload at once). Shared by
// the program and the local data service, so it depends on QtCore and zlib
// only and reports failures as values; the caller decides what to log.

#include <QByteArray>
#include <QtGlobal>

class XGzipCodec
{
public:
    XGzipCodec() = delete;

    enum class Outcome {
        Ok,
        InitFailed,   // zlib refused to set up the stream (zlibCode holds its code)
        DataError,    // not gzip, corrupt, bad check value, or a dictionary asked for
        Truncated,    // the input ended before the stream did
        TooLarge,     // the unpacked bytes would pass the caller's bound
        OutOfMemory,  // growing the output failed
        OutputFull,   // the deflated stream would not fit into a byte array
    };
    struct Failure
    {
        Outcome outcome = Outcome::Ok;
        int zlibCode = 0; // zlib's return code where zlib reported the failure
    };

    // Unpacked payloads above this size are refused: a byte array cannot hold
    // much more, and no reply of the service comes near it.
    static constexpr qint64 DefaultMaxInflatedBytes = qint64(1) << 30;

    // Appends the bytes unpacked from a gzip stream to *output. Members that
    // follow one another are unpacked one after the other. A stream that ends
    // early or is corrupt fails; the bytes unpacked before the failure stay in
    // *output. Empty input unpacks to nothing and succeeds. The size field of
    // the gzip trailer serves only as a hint for the first allocation.
    static bool Inflate(const char* data, qint64 size, QByteArray* output,
                        qint64 maxInflatedBytes = DefaultMaxInflatedBytes, Failure* failure = nullptr);
    static bool Inflate(const QByteArray& input, QByteArray* output,
                        qint64 maxInflatedBytes = DefaultMaxInflatedBytes, Failure* failure = nullptr);

    // Unpacks one zlib stream (RFC 1950) held whole, as qCompress writes it
    // after its length header, into at most room bytes, replacing *output.
    // Bytes after the stream are ignored, as zlib's uncompress() does. False
    // when it does not unpack cleanly into that room: the caller then asks
    // zlib itself, which tells a damaged stream from a short room.
    static bool InflateWholeZlib(const char* data, qint64 size, qint64 room, QByteArray* output);

    // Replaces *output with the gzip stream of the input (zlib's default level
    // and header). The output's current size is the first room given to zlib
    // and is doubled while it is too small; an empty output starts at zlib's
    // bound for the input. The result is trimmed to the stream's length.
    static bool Deflate(const char* data, qint64 size, QByteArray* output, Failure* failure = nullptr);
    static bool Deflate(const QByteArray& input, QByteArray* output, Failure* failure = nullptr);

    // Replaces *output with a gzip stream of the input, packed in one call by
    // libdeflate at its default level. Where the input repeats only in short
    // pieces (a list of ascending cell indices) it is as small as zlib's
    // default in a tenth of the time; long runs pack somewhat larger.
    static bool DeflateWhole(const char* data, qint64 size, QByteArray* output, Failure* failure = nullptr);
    static bool DeflateWhole(const QByteArray& input, QByteArray* output, Failure* failure = nullptr);

    // Replaces *output with what qCompress writes for the input, byte for
    // byte: the input's length as four big-endian bytes, then its zlib
    // stream (RFC 1950) at zlib's default level; empty input gives four zero
    // bytes. Each thread keeps one deflate stream and resets it per call:
    // setting a stream up costs more than packing a small record.
    static bool CompressLikeQt(const char* data, qint64 size, QByteArray* output, Failure* failure = nullptr);
    static bool CompressLikeQt(const QByteArray& input, QByteArray* output, Failure* failure = nullptr);

    // The same layout (four big-endian length bytes, then a zlib stream), at
    // libdeflate's fastest level: several times quicker than zlib's default
    // for large records at about the same size, and undone by qUncompress and
    // every reader of qCompress's bytes, though the bytes differ from them.
    static bool CompressFastLikeQt(const char* data, qint64 size, QByteArray* output, Failure* failure = nullptr);
    static bool CompressFastLikeQt(const QByteArray& input, QByteArray* output, Failure* failure = nullptr);

    // How a stored record is packed: qCompress's own bytes, or the fast form.
    enum class Packing { LikeQt, Fast };
    static bool Pack(Packing packing, const QByteArray& input, QByteArray* output, Failure* failure = nullptr)
    {
        return packing == Packing::Fast ? CompressFastLikeQt(input, output, failure)
                                        : CompressLikeQt(input, output, failure);
    }
};
