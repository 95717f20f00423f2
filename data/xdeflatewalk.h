#pragma once
// A walk over a raw deflate stream (RFC 1951) that writes nothing and only
// answers whether zlib's inflate would take the stream's structure: every
// block type, stored length, dynamic header (the code sets complete as zlib
// asks, the counts of length and distance codes in range, no repeat before
// the first length or past the last, an end-of-block code) and every symbol
// (no length or distance code that the code sets leave undefined, no
// distance before the stream's start). The fast decoders take some streams
// zlib refuses, so a payload they unpacked counts only when this walk takes
// it too; what the walk does not take goes to zlib, which decides.
//
// Part of the codecs library; depends on nothing else.

#include <cstddef>
#include <cstdint>

namespace XDeflateWalk {

// Whether zlib would take the deflate stream that starts at data and ends
// within size bytes; on true *used (when given) is the stream's length in
// bytes, its last byte included.
bool AcceptedByZlib(const unsigned char* data, size_t size, size_t* used = nullptr);

// The length of the gzip member header at data (RFC 1952: the fixed ten
// bytes, the extra field, the name and the comment), or 0 when the header is
// not whole within size or carries a header CRC or reserved flags.
size_t GzipHeaderLength(const unsigned char* data, size_t size);

} // namespace XDeflateWalk
