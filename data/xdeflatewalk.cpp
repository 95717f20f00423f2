#include "data/xdeflatewalk.h"

#include <cstring>
#include <initializer_list>

namespace XDeflateWalk {

namespace {

constexpr int kMaxBits = 15;
// Codes up to this length are found by one look-up; longer ones (rare) are
// found bit by bit. Where two literal codes fit into these bits one look-up
// finds both.
constexpr int kTableBits = 12;
constexpr uint32_t kLongCode = 0xffffffffu;
constexpr uint32_t kNoCode = 0xfffffffeu;
constexpr uint32_t kPairFlag = 0x80;
// What Decode answers for a look-up that found two literals.
constexpr int kTwoLiterals = 512;
// The walk that only follows the stream reads this many bits per look-up;
// its two tables (literal/length, then distance) lie one after the other.
constexpr int kFastBits = 10;
constexpr uint32_t kFastSize = 1u << kFastBits;
// An entry holds the bits to drop and, above them, the offset of the table
// that reads the next code; these flags mark the end of the block and
// codes longer than the table's bits.
constexpr uint32_t kFastToDistances = kFastSize << 8;
constexpr uint32_t kFastEnd = 0x80000000u;
constexpr uint32_t kFastLong = 0x40000000u;
// No distance reaches further back than this.
constexpr uint64_t kWindow = 32768;

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits are taken from the low end, as deflate packs them.
class BitReader
{
public:
    BitReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    // A reader whose first bit is the given one of the input.
    BitReader(const unsigned char* data, size_t size, uint64_t bit) : m_data(data), m_size(size), m_pos(size_t(bit / 8))
    {
        Refill();
        Drop(int(bit % 8));
    }

    // At least 56 bits are held after a refill; past the end of the input
    // zeros are read, and Overran() tells.
    void Refill()
    {
        if (m_pos + 8 <= m_size) {
            uint64_t word;
            std::memcpy(&word, m_data + m_pos, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            word = __builtin_bswap64(word);
#endif
            m_bits |= word << m_count;
            m_pos += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        while (m_count <= 56) {
            const uint64_t byte = m_pos < m_size ? m_data[m_pos] : 0;
            m_bits |= byte << m_count;
            ++m_pos;
            m_count += 8;
        }
    }
    uint32_t Peek(int n) const { return uint32_t(m_bits & ((uint64_t(1) << n) - 1)); }
    void Drop(int n)
    {
        m_bits >>= n;
        m_count -= n;
    }
    uint32_t Take(int n)
    {
        const uint32_t v = Peek(n);
        Drop(n);
        return v;
    }
    // Drops the bits up to the next byte boundary.
    void Align() { Drop(m_count & 7); }
    // Bits consumed so far.
    uint64_t BitPos() const { return uint64_t(m_pos) * 8 - uint64_t(m_count); }
    // Bytes consumed so far, the last partly read one included.
    size_t Consumed() const { return m_pos - size_t(m_count / 8); }
    // More than a few bytes of zeros read past the input's end: the stream
    // was cut short (checked once per block and per stored block).
    bool Overran() const { return m_pos > m_size + 8; }
    // Whether the bits read so far lie within the input.
    bool Within() const { return Consumed() <= m_size; }
    // Whole bytes of a stored block, read straight from the input.
    bool SkipBytes(size_t n)
    {
        // The held bits are whole bytes after Align().
        const size_t held = size_t(m_count / 8);
        if (n <= held) {
            for (size_t i = 0; i < n; ++i)
                Drop(8);
            return true;
        }
        n -= held;
        m_bits = 0;
        m_count = 0;
        if (m_pos > m_size || n > m_size - m_pos)
            return false;
        m_pos += n;
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    uint64_t m_bits = 0;
    int m_count = 0;
};

// One code set: a look-up table of the first kTableBits bits (read order)
// giving symbol << 8 | length, and for longer codes the canonical counts.
class Code
{
public:
    enum class Kind { CodeLengths, Lengths, Distances };

    // Takes the code of the lengths; false where zlib refuses the set: one
    // over-subscribed, or incomplete (for the code-length code always, for
    // the others unless its longest code is one bit long). The look-up
    // table of Decode() is filled only when table is set.
    bool Build(const uint8_t* lengths, int n, Kind kind, bool table = true)
    {
        int count[kMaxBits + 1] = {};
        for (int s = 0; s < n; ++s)
            ++count[lengths[s]];
        int max = kMaxBits;
        while (max >= 1 && count[max] == 0)
            --max;
        m_max = max;
        m_complete = false;
        m_kind = kind;
        for (int len = 0; len <= kMaxBits; ++len)
            m_count[len] = uint16_t(len == 0 ? 0 : count[len]);
        if (max == 0) {
            if (table)
                FillTable();
            return kind != Kind::CodeLengths;
        }
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left <<= 1;
            left -= count[len];
            if (left < 0)
                return false;
        }
        if (left > 0 && (kind == Kind::CodeLengths || max != 1))
            return false;
        m_complete = left == 0;
        int offsets[kMaxBits + 2] = {};
        for (int len = 1; len <= kMaxBits; ++len)
            offsets[len + 1] = offsets[len] + count[len];
        for (int s = 0; s < n; ++s)
            if (lengths[s])
                m_sorted[offsets[lengths[s]]++] = uint16_t(s);
        if (table)
            FillTable();
        return true;
    }

    // Whether every sequence of bits names a code of the set.
    bool Complete() const { return m_complete; }

    // The look-up table of Decode().
    void FillTable()
    {
        for (uint32_t& e : m_table)
            e = kNoCode;
        // Canonical codes, reversed into read order for the table.
        uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= m_max; ++len) {
            for (int k = 0; k < m_count[len]; ++k, ++index, ++code) {
                if (len > kTableBits) {
                    const uint32_t prefix = Reversed(code >> (len - kTableBits), kTableBits);
                    m_table[prefix] = kLongCode;
                    continue;
                }
                const uint32_t entry = uint32_t(m_sorted[index]) << 8 | uint32_t(len);
                for (uint32_t at = Reversed(code, len); at < (1u << kTableBits); at += 1u << len)
                    m_table[at] = entry;
            }
            code <<= 1;
        }
        if (m_kind == Kind::Lengths)
            PairLiterals();
    }

    // Fills the table of the walk that only follows the stream (see
    // WalkLengths) for a complete code: per kFastBits bits, the bits the
    // code and its extra bits take and which table reads the next code.
    void FillFastTable(uint32_t* table) const
    {
        const bool lengths = m_kind == Kind::Lengths;
        uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= m_max; ++len) {
            for (int k = 0; k < m_count[len]; ++k, ++index, ++code) {
                const int symbol = m_sorted[index];
                if (len > kFastBits) {
                    table[Reversed(code >> (len - kFastBits), kFastBits)] = kFastLong;
                    continue;
                }
                uint32_t entry;
                if (!lengths)
                    entry = uint32_t(len + kDistanceExtra[symbol]);
                else if (symbol < 256)
                    entry = uint32_t(len);
                else if (symbol == 256)
                    entry = kFastEnd | uint32_t(len);
                else
                    entry = uint32_t(len + kLengthExtra[symbol - 257]) | kFastToDistances;
                for (uint32_t at = Reversed(code, len); at < (1u << kFastBits); at += 1u << len)
                    table[at] = entry;
            }
            code <<= 1;
        }
    }

    // The symbol of a code longer than the table's, read bit by bit over
    // the canonical counts; -1 where the bits name none.
    int DecodeBitwise(BitReader& in) const
    {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= int(in.Peek(len) >> (len - 1)) & 1;
            const int count = m_count[len];
            if (code - first < count) {
                in.Drop(len);
                return m_sorted[index + (code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

    // The next symbol, or -1 for bits that name no code of the set. The
    // reader holds at least kMaxBits bits.
    int Decode(BitReader& in) const
    {
        const uint32_t entry = m_table[in.Peek(kTableBits)];
        if (entry < kNoCode) {
            in.Drop(int(entry & 0x1f));
            return (entry & kPairFlag) ? kTwoLiterals : int(entry >> 8);
        }
        if (entry == kNoCode)
            return -1;
        return DecodeBitwise(in);
    }

private:
    // A literal whose code leaves room in the table's bits for the whole
    // code of another literal takes both in one entry.
    void PairLiterals()
    {
        // Downwards: the entry read for the second code lies below and is
        // still a single one.
        for (uint32_t at = 1u << kTableBits; at-- > 0;) {
            const uint32_t first = m_table[at];
            if (first >= kNoCode || (first >> 8) >= 256)
                continue;
            const int l1 = int(first & 0x1f);
            const uint32_t second = m_table[at >> l1];
            // The entry there is read from the bits after the first code,
            // of which the table holds kTableBits - l1.
            if (second >= kNoCode || (second & kPairFlag) || (second >> 8) >= 256
                || int(second & 0x1f) > kTableBits - l1)
                continue;
            m_table[at] = kPairFlag | uint32_t(l1 + int(second & 0x1f)) | (first >> 8) << 8;
        }
    }

    static uint32_t Reversed(uint32_t code, int len)
    {
        uint32_t r = 0;
        for (int i = 0; i < len; ++i, code >>= 1)
            r = (r << 1) | (code & 1);
        return r;
    }

    uint32_t m_table[1u << kTableBits];
    uint16_t m_count[kMaxBits + 1] = {};
    uint16_t m_sorted[288] = {};
    int m_max = 0;
    bool m_complete = false;
    Kind m_kind = Kind::Lengths;
};

// The symbols of one compressed block up to its end-of-block code.
inline bool WalkSymbols(BitReader& in, const Code& lengths, const Code& distances, uint64_t* produced)
{
    uint64_t out = *produced;
    for (;;) {
        in.Refill();
        if (in.Overran())
            return false;
        const int symbol = lengths.Decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 256) {
            ++out;
            continue;
        }
        if (symbol == kTwoLiterals) {
            out += 2;
            continue;
        }
        if (symbol == 256)
            break;
        const int l = symbol - 257;
        // 286 and 287 are no length codes (a fixed block can name them).
        if (l >= 29)
            return false;
        const uint32_t length = kLengthBase[l] + in.Take(kLengthExtra[l]);
        const int d = distances.Decode(in);
        // Nor are distance codes 30 and 31.
        if (d < 0 || d >= 30)
            return false;
        const uint32_t distance = kDistanceBase[d] + in.Take(kDistanceExtra[d]);
        // The match may not reach before the stream's first byte.
        if (distance > out)
            return false;
        out += length;
    }
    *produced = out;
    return !in.Overran();
}

// The same over a copy of the reader, which then stays in registers.
bool WalkBlock(BitReader& reader, const Code& lengths, const Code& distances, uint64_t* produced)
{
    BitReader in = reader;
    const bool ok = WalkSymbols(in, lengths, distances, produced);
    reader = in;
    return ok;
}

// The walk over a block whose codes are both complete, once the output is
// longer than the window: no code can then be undefined and no distance
// reach before the start, so only the bits each code and its extra bits
// take are followed, up to the end-of-block code.
//
// One code of that walk from the table at base (0 or kFastSize) with the
// reader refilled: 1 while the block goes on, 0 at its end, -1 for bits
// that name no code.
inline int FastStep(BitReader& in, const Code& lengths, const Code& distances, const uint32_t* table, uint32_t& base)
{
    const uint32_t entry = table[base + in.Peek(kFastBits)];
    if (entry < kFastLong) {
        in.Drop(int(entry & 0xff));
        base = entry >> 8;
        return 1;
    }
    if (entry & kFastEnd) {
        in.Drop(int(entry & 0xff));
        return 0;
    }
    if (base == 0) {
        const int symbol = lengths.DecodeBitwise(in);
        if (symbol < 0 || symbol - 257 >= 29)
            return -1;
        if (symbol == 256)
            return 0;
        if (symbol > 256) {
            in.Drop(kLengthExtra[symbol - 257]);
            base = kFastSize;
        }
        return 1;
    }
    const int d = distances.DecodeBitwise(in);
    if (d < 0 || d >= 30)
        return -1;
    in.Drop(kDistanceExtra[d]);
    base = 0;
    return 1;
}

// The rest of such a block from the table at base.
bool WalkLengths(BitReader& reader, const Code& lengths, const Code& distances, const uint32_t* table, uint32_t base)
{
    BitReader in = reader;
    for (;;) {
        in.Refill();
        if (in.Overran())
            return false;
        // A code and its extra bits take at most 28 bits, so two fit into
        // the 56 held.
        for (int step = 0; step < 2; ++step) {
            const int more = FastStep(in, lengths, distances, table, base);
            if (more <= 0) {
                reader = in;
                return more == 0 && !in.Overran();
            }
        }
    }
}

bool ReadDynamicHeader(BitReader& in, Code* lengths, Code* distances)
{
    in.Refill();
    const int nlen = int(in.Take(5)) + 257;
    const int ndist = int(in.Take(5)) + 1;
    const int ncode = int(in.Take(4)) + 4;
    if (nlen > 286 || ndist > 30)
        return false;
    uint8_t codeLengths[19] = {};
    for (int i = 0; i < ncode; ++i) {
        if (i % 8 == 0)
            in.Refill();
        codeLengths[kCodeLengthOrder[i]] = uint8_t(in.Take(3));
    }
    Code codeLengthCode;
    if (!codeLengthCode.Build(codeLengths, 19, Code::Kind::CodeLengths))
        return false;
    uint8_t all[286 + 30] = {};
    int have = 0;
    while (have < nlen + ndist) {
        in.Refill();
        const int symbol = codeLengthCode.Decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            all[have++] = uint8_t(symbol);
            continue;
        }
        uint8_t value = 0;
        int copy = 0;
        if (symbol == 16) {
            if (have == 0)
                return false;
            value = all[have - 1];
            copy = 3 + int(in.Take(2));
        } else if (symbol == 17) {
            copy = 3 + int(in.Take(3));
        } else {
            copy = 11 + int(in.Take(7));
        }
        if (have + copy > nlen + ndist)
            return false;
        while (copy--)
            all[have++] = value;
    }
    if (in.Overran() || all[256] == 0)
        return false;
    return lengths->Build(all, nlen, Code::Kind::Lengths, false)
           && distances->Build(all + nlen, ndist, Code::Kind::Distances, false);
}

// The fixed codes, built once per thread.
bool FixedCodes(const Code** lengths, const Code** distances)
{
    static thread_local Code fixedLengths, fixedDistances;
    static thread_local bool fixedBuilt = false;
    if (!fixedBuilt) {
        uint8_t l[288];
        for (int s = 0; s < 288; ++s)
            l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        uint8_t d[32];
        std::memset(d, 5, sizeof d);
        fixedBuilt = fixedLengths.Build(l, 288, Code::Kind::Lengths) && fixedDistances.Build(d, 32, Code::Kind::Distances);
    }
    *lengths = &fixedLengths;
    *distances = &fixedDistances;
    return fixedBuilt;
}

// One walk over the stream from a block's first bit, block by block; the
// blocks of complete codes are left to the caller, code by code, so that two
// walks can go side by side.
class Walker
{
public:
    enum class State {
        InBlock, // inside a block of complete codes: the caller steps it
        Done,    // the last block walked
        Refused, // zlib would refuse the stream
        AtStop,  // at the block boundary Stop() named
        Past,    // past that bit without a block boundary on it
    };

    // From the bit start of the input, with produced bytes before it.
    void Start(const unsigned char* data, size_t size, uint64_t start, uint64_t produced)
    {
        in = BitReader(data, size, start);
        m_produced = produced;
        m_last = false;
        m_stop = UINT64_MAX;
    }
    // Advance() stops at the block boundary on this bit, or once past it.
    void Stop(uint64_t bit) { m_stop = bit; }
    void NoStop() { m_stop = UINT64_MAX; }
    // Whether at least a window's length of output lies behind.
    bool PastTheWindow() const { return m_produced >= kWindow; }

    // From a block boundary on to the next block of complete codes or the end.
    State Advance()
    {
        const Code* fixedLengths = nullptr;
        const Code* fixedDistances = nullptr;
        if (!FixedCodes(&fixedLengths, &fixedDistances))
            return State::Refused;
        for (;;) {
            if (m_last)
                return in.Within() ? State::Done : State::Refused;
            if (m_stop != UINT64_MAX) {
                const uint64_t at = in.BitPos();
                if (at == m_stop)
                    return State::AtStop;
                if (at > m_stop)
                    return State::Past;
            }
            in.Refill();
            m_last = in.Take(1) != 0;
            const uint32_t type = in.Take(2);
            if (type == 0) {
                in.Align();
                in.Refill();
                const uint32_t len = in.Take(16);
                const uint32_t nlen = in.Take(16);
                if (len != (~nlen & 0xffffu) || in.Overran() || !in.SkipBytes(len))
                    return State::Refused;
                m_produced += len;
            } else if (type == 1) {
                if (!WalkBlock(in, *fixedLengths, *fixedDistances, &m_produced))
                    return State::Refused;
            } else if (type == 2) {
                if (!ReadDynamicHeader(in, &lengths, &distances))
                    return State::Refused;
                if (PastTheWindow() && lengths.Complete() && distances.Complete()) {
                    // The output grows, but is already longer than any distance.
                    lengths.FillFastTable(fast);
                    distances.FillFastTable(fast + kFastSize);
                    base = 0;
                    return State::InBlock;
                }
                lengths.FillTable();
                distances.FillTable();
                if (!WalkBlock(in, lengths, distances, &m_produced))
                    return State::Refused;
            } else {
                return State::Refused;
            }
        }
    }

    // One code of the block; at its end on to the next one.
    State Step()
    {
        in.Refill();
        if (in.Overran())
            return State::Refused;
        const int more = FastStep(in, lengths, distances, fast, base);
        if (more < 0)
            return State::Refused;
        return more > 0 ? State::InBlock : in.Overran() ? State::Refused : Advance();
    }

    // The rest of the block, and on to the next one.
    State FinishBlock()
    {
        return WalkLengths(in, lengths, distances, fast, base) ? Advance() : State::Refused;
    }

    BitReader in{nullptr, 0};
    Code lengths, distances;
    uint32_t fast[2 * kFastSize];
    uint32_t base = 0;

private:
    uint64_t m_produced = 0;
    bool m_last = false;
    uint64_t m_stop = UINT64_MAX;
};

// Two walks inside blocks of complete codes, a code of each in turn (each
// waits on its look-ups, so side by side they take little more time than
// one), until one of them needs more than a plain look-up.
void StepSideBySide(Walker& one, Walker& two)
{
    BitReader a = one.in, b = two.in;
    uint32_t baseA = one.base, baseB = two.base;
    const uint32_t* tableA = one.fast;
    const uint32_t* tableB = two.fast;
    for (;;) {
        a.Refill();
        b.Refill();
        if (a.Overran() || b.Overran())
            break;
        uint32_t ea = tableA[baseA + a.Peek(kFastBits)];
        uint32_t eb = tableB[baseB + b.Peek(kFastBits)];
        if ((ea | eb) >= kFastLong)
            break;
        a.Drop(int(ea & 0xff));
        b.Drop(int(eb & 0xff));
        baseA = ea >> 8;
        baseB = eb >> 8;
        ea = tableA[baseA + a.Peek(kFastBits)];
        eb = tableB[baseB + b.Peek(kFastBits)];
        if ((ea | eb) >= kFastLong)
            break;
        a.Drop(int(ea & 0xff));
        b.Drop(int(eb & 0xff));
        baseA = ea >> 8;
        baseB = eb >> 8;
    }
    one.in = a;
    two.in = b;
    one.base = baseA;
    two.base = baseB;
}

// A bit from which a dynamic block of complete codes seems to begin, at or
// after the byte from and before the byte to; 0 when none does. Only a
// guess: a walk from the stream's start must arrive at it. Whole headers
// are read at no more than kGuessHeaders bits (a stream of zlib's needs a
// few dozen), so that no stream makes the guess cost more than the walk.
constexpr int kGuessHeaders = 1024;
uint64_t GuessBlockStart(const unsigned char* data, size_t size, size_t from, size_t to, Walker& probe)
{
    int headers = 0;
    for (uint64_t bit = uint64_t(from) * 8; bit < uint64_t(to) * 8; ++bit) {
        const unsigned char* at = data + bit / 8;
        if (size_t(at - data) + 16 > size)
            return 0;
        // The header's first 74 bits: its counts and the code-length code.
        uint64_t low, high;
        std::memcpy(&low, at, 8);
        std::memcpy(&high, at + 8, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        low = __builtin_bswap64(low);
        high = __builtin_bswap64(high);
#endif
        const unsigned __int128 bits = (static_cast<unsigned __int128>(high) << 64 | low) >> (bit % 8);
        const uint64_t word = uint64_t(bits);
        // Not the last block, type 2, counts in range.
        if ((word & 7) != 4 || ((word >> 3) & 31) > 29 || ((word >> 8) & 31) > 29)
            continue;
        // The code-length code complete.
        const int ncode = int((word >> 13) & 15) + 4;
        int kraft = 0;
        for (int i = 0; i < ncode; ++i) {
            const int len = int(uint64_t(bits >> (17 + 3 * i)) & 7);
            if (len)
                kraft += 128 >> len;
        }
        if (kraft != 128)
            continue;
        if (++headers > kGuessHeaders)
            return 0;
        probe.Start(data, size, bit + 3, 0);
        if (ReadDynamicHeader(probe.in, &probe.lengths, &probe.distances) && probe.lengths.Complete()
            && probe.distances.Complete())
            return bit;
    }
    return 0;
}

// From this stream size a second walk starts near the middle beside the first.
constexpr size_t kSideBySideBytes = size_t(1) << 20;
// How far past the middle a block start is looked for.
constexpr size_t kGuessBytes = size_t(1) << 18;

} // namespace

bool AcceptedByZlib(const unsigned char* data, size_t size, size_t* used)
{
    if (!data)
        return false;
    static thread_local Walker first, second;
    first.Start(data, size, 0, 0);
    uint64_t split = 0;
    if (size >= kSideBySideBytes)
        split = GuessBlockStart(data, size, size / 2, size / 2 + kGuessBytes, second);
    using State = Walker::State;
    const auto finish = [&](Walker& walker, State state) {
        while (state == State::InBlock)
            state = walker.FinishBlock();
        if (state != State::Done)
            return false;
        if (used)
            *used = walker.in.Consumed();
        return true;
    };
    if (split == 0)
        return finish(first, first.Advance());

    // The second walk takes the output before it to be longer than the
    // window; it counts only when the first arrives at its start with that
    // much behind it.
    second.Start(data, size, split, kWindow);
    first.Stop(split);
    State one = first.Advance();
    State two = second.Advance();
    while (one == State::InBlock && two == State::InBlock) {
        StepSideBySide(first, second);
        one = first.Step();
        two = second.Step();
    }
    // The second walk on its own (or its verdict) once the first stands at
    // its start.
    for (;;) {
        while (one == State::InBlock)
            one = first.FinishBlock();
        if (one == State::AtStop && first.PastTheWindow())
            return finish(second, two);
        if (one != State::AtStop && one != State::Past)
            return finish(first, one);
        // The guess was no block start the first walk meets: it goes on alone.
        first.NoStop();
        one = first.Advance();
    }
}

size_t GzipHeaderLength(const unsigned char* data, size_t size)
{
    constexpr unsigned char kExtra = 0x04, kName = 0x08, kComment = 0x10, kHeaderCrc = 0x02, kReserved = 0xE0;
    if (!data || size < 10 || data[0] != 0x1f || data[1] != 0x8b || data[2] != 8)
        return 0;
    const unsigned char flags = data[3];
    if (flags & (kHeaderCrc | kReserved))
        return 0;
    size_t at = 10;
    if (flags & kExtra) {
        if (size - at < 2)
            return 0;
        const size_t extra = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (size - at < extra)
            return 0;
        at += extra;
    }
    for (unsigned char text : {kName, kComment}) {
        if (!(flags & text))
            continue;
        const void* end = std::memchr(data + at, 0, size - at);
        if (!end)
            return 0;
        at = size_t(static_cast<const unsigned char*>(end) - data) + 1;
    }
    return at;
}

} // namespace XDeflateWalk
