// Raw DEFLATE decoder: canonical Huffman codes decoded through a first-level lookup table with
// sub-tables for the longer codes, a 64-bit bit buffer, output straight into the destination
// (which is also the history for back-references).
#include "src/korun/krinflate.h"

#include <cstring>

#include "src/korun/krassert.h"

namespace {

// ---- table entries ----
// One 32-bit word per table slot: bits 0-3 the code bits to drop, bits 4-7 the extra bits of a
// length or distance (or the index bits of a sub-table), bits 8-10 the kind, bits 16-31 the
// value (literal byte, length or distance base, sub-table start).
enum : uint32_t { KIND_LIT = 0, KIND_BASE = 1, KIND_EOB = 2, KIND_SUB = 3, KIND_BAD = 4 };

constexpr uint32_t Entry(uint32_t value, uint32_t kind, uint32_t extra, uint32_t len) {
    return value << 16 | kind << 8 | extra << 4 | len;
}
constexpr uint32_t EntryLen(uint32_t e) { return e & 15; }
constexpr uint32_t EntryExtra(uint32_t e) { return (e >> 4) & 15; }
constexpr uint32_t EntryKind(uint32_t e) { return (e >> 8) & 7; }
constexpr uint32_t EntryValue(uint32_t e) { return e >> 16; }
constexpr uint32_t ENTRY_BAD = Entry(0, KIND_BAD, 0, 0);

constexpr int LITLEN_BITS = 10;
constexpr int DIST_BITS = 8;
constexpr int CODELEN_BITS = 7;
// Largest tables that complete codes of the alphabets can need with these first-level widths
// (288 symbols at 10 bits, 32 at 8 bits, codes up to 15 bits); the builder checks them anyway.
constexpr int LITLEN_ENOUGH = 1334;
constexpr int DIST_ENOUGH = 402;
constexpr int CODELEN_ENOUGH = 1 << CODELEN_BITS;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLenOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum class Alphabet { LITLEN, DIST, CODELEN };

uint32_t SymbolEntry(Alphabet a, unsigned sym, uint32_t len) {
    switch (a) {
        case Alphabet::LITLEN:
            if (sym < 256) return Entry(sym, KIND_LIT, 0, len);
            if (sym == 256) return Entry(0, KIND_EOB, 0, len);
            if (sym < 286) return Entry(kLengthBase[sym - 257], KIND_BASE, kLengthExtra[sym - 257], len);
            return Entry(0, KIND_BAD, 0, len);
        case Alphabet::DIST:
            if (sym < 30) return Entry(kDistBase[sym], KIND_BASE, kDistExtra[sym], len);
            return Entry(0, KIND_BAD, 0, len);
        case Alphabet::CODELEN:
            return Entry(sym, KIND_LIT, 0, len);
    }
    return ENTRY_BAD;
}

unsigned Reverse(unsigned code, unsigned len) {
    unsigned r = 0;
    for (unsigned i = 0; i < len; ++i) {
        r = r << 1 | (code & 1);
        code >>= 1;
    }
    return r;
}

// Builds the lookup table of a canonical code from its code lengths (0 = unused symbol).
// Refuses an over-subscribed code, and an incomplete one unless it is a single code of length 1
// (allowed for literal/length and distance codes). Writes at most `capacity` entries.
bool BuildTable(const uint8_t* lens, unsigned n, Alphabet a, int rootBits, uint32_t* table, int capacity) {
    int count[16] = {};
    for (unsigned s = 0; s < n; ++s) count[lens[s]]++;
    count[0] = 0;
    int maxLen = 15;
    while (maxLen > 0 && count[maxLen] == 0) --maxLen;
    const int rootSize = 1 << rootBits;
    if (rootSize > capacity) return false;
    for (int i = 0; i < rootSize; ++i) table[i] = ENTRY_BAD;
    if (maxLen == 0) return a != Alphabet::CODELEN;  // no codes at all: every lookup is bad
    int left = 1;
    for (int len = 1; len <= 15; ++len) {
        left = (left << 1) - count[len];
        if (left < 0) return false;
    }
    if (left > 0 && (a == Alphabet::CODELEN || maxLen != 1)) return false;

    // Symbols sorted by code length, then by value: the canonical order.
    uint16_t offs[16];
    offs[1] = 0;
    for (int len = 1; len < 15; ++len) offs[len + 1] = uint16_t(offs[len] + count[len]);
    uint16_t sorted[288];
    for (unsigned s = 0; s < n; ++s)
        if (lens[s]) sorted[offs[lens[s]]++] = uint16_t(s);
    const int total = offs[15];  // after the pass, offs[15] is the number of coded symbols

    int next = rootSize;          // first free slot for sub-tables
    unsigned curPrefix = ~0u;     // first-level slot of the current sub-table
    int subBase = 0, subBits = 0;
    unsigned code = 0;
    int len = 1;
    while (count[len] == 0) ++len;
    for (int i = 0; i < total; ++i) {
        const unsigned sym = sorted[i];
        while (lens[sym] != len) {  // next code length: shift the running code
            ++len;
            code <<= 1;
        }
        if (len <= rootBits) {
            const uint32_t e = SymbolEntry(a, sym, uint32_t(len));
            for (unsigned k = Reverse(code, unsigned(len)); k < unsigned(rootSize); k += 1u << len) table[k] = e;
        } else {
            const int drop = len - rootBits;
            const unsigned prefix = Reverse(code >> drop, unsigned(rootBits));
            if (prefix != curPrefix) {
                // Size the sub-table to hold every remaining code with this prefix.
                subBits = drop;
                int room = 1 << subBits;
                while (subBits + rootBits < maxLen) {
                    room -= count[subBits + rootBits];
                    if (room <= 0) break;
                    ++subBits;
                    room <<= 1;
                }
                if (next + (1 << subBits) > capacity) return false;
                subBase = next;
                next += 1 << subBits;
                for (int k = 0; k < (1 << subBits); ++k) table[subBase + k] = ENTRY_BAD;
                table[prefix] = Entry(uint32_t(subBase), KIND_SUB, uint32_t(subBits), uint32_t(rootBits));
                curPrefix = prefix;
            }
            const uint32_t e = SymbolEntry(a, sym, uint32_t(drop));
            const unsigned low = code & ((1u << drop) - 1);
            for (unsigned k = Reverse(low, unsigned(drop)); k < (1u << subBits); k += 1u << drop)
                table[subBase + k] = e;
        }
        --count[len];
        ++code;
    }
    return true;
}

struct FixedTables {
    uint32_t litlen[LITLEN_ENOUGH];
    uint32_t dist[DIST_ENOUGH];
    FixedTables() {
        uint8_t lens[288];
        for (int i = 0; i < 144; ++i) lens[i] = 8;
        for (int i = 144; i < 256; ++i) lens[i] = 9;
        for (int i = 256; i < 280; ++i) lens[i] = 7;
        for (int i = 280; i < 288; ++i) lens[i] = 8;
        BuildTable(lens, 288, Alphabet::LITLEN, LITLEN_BITS, litlen, LITLEN_ENOUGH);
        for (int i = 0; i < 32; ++i) lens[i] = 5;
        BuildTable(lens, 32, Alphabet::DIST, DIST_BITS, dist, DIST_ENOUGH);
    }
};

const FixedTables& Fixed() {
    static const FixedTables tables;
    return tables;
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;  // the build targets little-endian machines only
}

struct Decoder {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint8_t* out;
    uint8_t* outStart;
    uint8_t* outEnd;
    uint64_t bits = 0;
    unsigned nbits = 0;
    unsigned overrun = 0;  // zero bytes fed in past the end of the input (still unused or not)
    uint32_t litlen[LITLEN_ENOUGH];
    uint32_t dist[DIST_ENOUGH];

    // Tops the bit buffer up to at least 56 bits. Past the end of the input it feeds zero
    // bytes and counts them; consuming any of them is detected here and at the end.
    bool Refill() {
        if (inEnd - in >= 8) {
            bits |= Load64(in) << nbits;
            in += (63 - nbits) >> 3;
            nbits |= 56;
            return true;
        }
        while (nbits <= 56) {
            if (in < inEnd) {
                bits |= uint64_t(*in++) << nbits;
            } else {
                ++overrun;
            }
            nbits += 8;
        }
        return overrun * 8 <= nbits;
    }
    uint32_t Take(unsigned n) {  // n <= 32, and the buffer holds n bits
        const uint32_t v = uint32_t(bits & ((uint64_t(1) << n) - 1));
        bits >>= n;
        nbits -= n;
        return v;
    }
    bool InputSound() const { return overrun * 8 <= nbits; }

    bool Stored();
    bool Dynamic();
    bool Codes(const uint32_t* lt, const uint32_t* dt);
};

bool Decoder::Stored() {
    Take(nbits & 7);  // to a byte boundary
    // The whole bytes still in the buffer go back to the input; fed-in zeros must be unused.
    const unsigned held = nbits >> 3;
    if (overrun > held) return false;
    in -= held - overrun;
    bits = 0;
    nbits = 0;
    overrun = 0;
    if (inEnd - in < 4) return false;
    const unsigned len = unsigned(in[0]) | unsigned(in[1]) << 8;
    const unsigned nlen = unsigned(in[2]) | unsigned(in[3]) << 8;
    in += 4;
    if ((len ^ 0xFFFF) != nlen) return false;
    if (size_t(inEnd - in) < len || size_t(outEnd - out) < len) return false;
    if (len) std::memcpy(out, in, len);  // out may be null when there is no room at all
    out += len;
    in += len;
    return true;
}

bool Decoder::Dynamic() {
    if (!Refill()) return false;
    const unsigned nlit = Take(5) + 257;
    const unsigned ndist = Take(5) + 1;
    const unsigned nclen = Take(4) + 4;
    if (nlit > 286 || ndist > 30) return false;
    uint8_t clens[19] = {};
    if (!Refill()) return false;
    for (unsigned i = 0; i < nclen; ++i) {
        if (i == 16 && !Refill()) return false;  // 19 x 3 bits do not fit one refill
        clens[kCodeLenOrder[i]] = uint8_t(Take(3));
    }
    uint32_t ctable[CODELEN_ENOUGH];
    if (!BuildTable(clens, 19, Alphabet::CODELEN, CODELEN_BITS, ctable, CODELEN_ENOUGH)) return false;

    uint8_t lens[286 + 30] = {};
    const unsigned n = nlit + ndist;
    unsigned i = 0;
    while (i < n) {
        if (!Refill()) return false;
        const uint32_t e = ctable[bits & ((1u << CODELEN_BITS) - 1)];
        if (EntryKind(e) != KIND_LIT) return false;
        Take(EntryLen(e));
        const unsigned sym = EntryValue(e);
        if (sym < 16) {
            lens[i++] = uint8_t(sym);
            continue;
        }
        unsigned rep;
        uint8_t value = 0;
        if (sym == 16) {
            if (i == 0) return false;
            value = lens[i - 1];
            rep = 3 + Take(2);
        } else if (sym == 17) {
            rep = 3 + Take(3);
        } else {
            rep = 11 + Take(7);
        }
        if (i + rep > n) return false;
        std::memset(lens + i, value, rep);
        i += rep;
    }
    if (lens[256] == 0) return false;  // a block must be able to end
    if (!BuildTable(lens, nlit, Alphabet::LITLEN, LITLEN_BITS, litlen, LITLEN_ENOUGH)) return false;
    if (!BuildTable(lens + nlit, ndist, Alphabet::DIST, DIST_BITS, dist, DIST_ENOUGH)) return false;
    return Codes(litlen, dist);
}

// Decodes the codes of one block up to its end-of-block code.
bool Decoder::Codes(const uint32_t* lt, const uint32_t* dt) {
    constexpr uint64_t LMASK = (1u << LITLEN_BITS) - 1;
    constexpr uint64_t DMASK = (1u << DIST_BITS) - 1;
    uint64_t b = bits;
    unsigned nb = nbits;
    uint8_t* o = out;
    for (;;) {
        // At most 15 + 5 + 15 + 13 = 48 bits are used per round; a refill gives at least 56.
        if (nb < 48) {
            bits = b;
            nbits = nb;
            if (!Refill()) return false;
            b = bits;
            nb = nbits;
        }
        uint32_t e = lt[b & LMASK];
        if (EntryKind(e) == KIND_SUB) {
            b >>= LITLEN_BITS;
            nb -= LITLEN_BITS;
            e = lt[EntryValue(e) + (b & ((1u << EntryExtra(e)) - 1))];
        }
        b >>= EntryLen(e);
        nb -= EntryLen(e);
        const uint32_t kind = EntryKind(e);
        if (kind == KIND_LIT) {
            if (o == outEnd) return false;
            *o++ = uint8_t(EntryValue(e));
            continue;
        }
        if (kind != KIND_BASE) {
            if (kind != KIND_EOB) return false;
            break;
        }
        uint32_t extra = EntryExtra(e);
        const size_t length = EntryValue(e) + (b & ((1u << extra) - 1));
        b >>= extra;
        nb -= extra;

        e = dt[b & DMASK];
        if (EntryKind(e) == KIND_SUB) {
            b >>= DIST_BITS;
            nb -= DIST_BITS;
            e = dt[EntryValue(e) + (b & ((1u << EntryExtra(e)) - 1))];
        }
        if (EntryKind(e) != KIND_BASE) return false;
        b >>= EntryLen(e);
        nb -= EntryLen(e);
        extra = EntryExtra(e);
        const size_t distance = EntryValue(e) + (b & ((1u << extra) - 1));
        b >>= extra;
        nb -= extra;

        if (distance > size_t(o - outStart) || length > size_t(outEnd - o)) return false;
        const uint8_t* from = o - distance;
        if (size_t(outEnd - o) >= length + 8 && distance >= 8) {
            uint8_t* end = o + length;
            do {  // 8 bytes at a time; may write up to 7 bytes past the match, still inside dst
                const uint64_t v = Load64(from);
                std::memcpy(o, &v, 8);
                o += 8;
                from += 8;
            } while (o < end);
            o = end;
        } else if (distance == 1) {
            std::memset(o, o[-1], length);
            o += length;
        } else {
            for (size_t k = 0; k < length; ++k) o[k] = from[k];
            o += length;
        }
    }
    bits = b;
    nbits = nb;
    out = o;
    return InputSound();
}

}  // namespace

int32_t krInflate(const void* src, size_t srcSize, void* dst, size_t dstSize) {
    if (dstSize > size_t(INT32_MAX)) dstSize = size_t(INT32_MAX);
    Decoder d;
    d.in = static_cast<const uint8_t*>(src);
    d.inEnd = d.in + (src ? srcSize : 0);
    d.outStart = d.out = static_cast<uint8_t*>(dst);
    d.outEnd = d.out + (dst ? dstSize : 0);
    bool ok = true;
    for (bool final = false; ok && !final;) {
        if (!d.Refill()) {
            ok = false;
            break;
        }
        final = d.Take(1) != 0;
        switch (d.Take(2)) {
            case 0: ok = d.Stored(); break;
            case 1: ok = d.Codes(Fixed().litlen, Fixed().dist); break;
            case 2: ok = d.Dynamic(); break;
            default: ok = false; break;
        }
    }
    KRASSERT(ok);
    if (!ok) return -1;
    return int32_t(d.out - d.outStart);
}
