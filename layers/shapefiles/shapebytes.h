#pragma once
// Byte-order reads and the file size for the shapefile and dBASE readers:
// their files mix big-endian and little-endian integers.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace ShapeBytes {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kHostLittleEndian = false;
#else
constexpr bool kHostLittleEndian = true;
#endif

inline uint32_t Swapped(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

inline uint64_t Swapped(uint64_t v)
{
    return (uint64_t(Swapped(uint32_t(v))) << 32) | Swapped(uint32_t(v >> 32));
}

inline int32_t LittleInt32(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return int32_t(kHostLittleEndian ? v : Swapped(v));
}

inline int32_t BigInt32(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return int32_t(kHostLittleEndian ? Swapped(v) : v);
}

inline uint16_t LittleUInt16(const char* p)
{
    return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
}

inline uint16_t BigUInt16(const char* p)
{
    return uint16_t((uint8_t(p[0]) << 8) | uint8_t(p[1]));
}

inline double LittleDouble(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if (!kHostLittleEndian)
        v = Swapped(v);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

inline void LittleDoubles(const char* p, int64_t count, double* out)
{
    if (count <= 0)
        return;
    std::memcpy(out, p, size_t(count) * 8);
    if (!kHostLittleEndian)
        for (int64_t i = 0; i < count; ++i)
            out[i] = LittleDouble(p + 8 * i);
}

inline void LittleInt32s(const char* p, int64_t count, int32_t* out)
{
    if (count <= 0)
        return;
    std::memcpy(out, p, size_t(count) * 4);
    if (!kHostLittleEndian)
        for (int64_t i = 0; i < count; ++i)
            out[i] = LittleInt32(p + 4 * i);
}

// The size of an open file in bytes (the position left at the start); -1
// when it cannot be told.
inline int64_t FileSize(FILE* file)
{
#if defined(_WIN32)
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = int64_t(ftello(file));
#endif
    std::rewind(file);
    return size;
}

// A number with its thousands apart ("3 412"), as the readers' messages
// write them.
inline std::string GroupedNumber(int64_t value)
{
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

} // namespace ShapeBytes
