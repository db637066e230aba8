// DeflateCompress: zlib and krInflate read back every stream; block types; bounded output.
#include "src/korun/deflate.h"
#include "tests/testdata.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "src/korun/krinflate.h"
#include "win/src/frame.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t GUARD = 0xA5;

// Compresses into a buffer of `room` bytes followed by guard bytes that must stay untouched.
int32_t Compress(const Bytes& in, int level, size_t room, Bytes* out) {
    Bytes src(in);  // exact size: a read past the end is an ASan report
    Bytes dst(room + 64, GUARD);
    const int32_t n = DeflateCompress(src.data(), dst.data(), level, src.size(), room);
    for (size_t i = room; i < dst.size(); ++i)
        if (dst[i] != GUARD) {
            ADD_FAILURE() << "wrote past the room at " << i;
            break;
        }
    dst.resize(n > 0 ? size_t(n) : 0);
    *out = dst;
    return n;
}

bool ZlibInflate(const Bytes& stream, size_t limit, Bytes* result) {
    z_stream z{};
    inflateInit2(&z, -15);
    result->assign(limit + 1, 0);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = result->data();
    z.avail_out = uInt(limit + 1);
    const int rc = inflate(&z, Z_FINISH);
    const bool allRead = z.avail_in == 0;
    result->resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END && allRead;
}

// Block headers of a raw stream, found by letting zlib stop at every block boundary:
// {final, type} per block.
std::vector<std::pair<int, int>> BlockHeaders(const Bytes& stream, size_t outSize) {
    std::vector<std::pair<int, int>> headers;
    z_stream z{};
    inflateInit2(&z, -15);
    Bytes out(outSize + 1);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    size_t bit = 0;  // position of the next block header
    for (;;) {
        if (bit / 8 >= stream.size()) break;
        const uint32_t w = uint32_t(stream[bit / 8]) | (bit / 8 + 1 < stream.size() ? uint32_t(stream[bit / 8 + 1]) << 8 : 0);
        const uint32_t h = (w >> (bit % 8)) & 7;
        headers.push_back({int(h & 1), int(h >> 1)});
        if (h & 1) break;
        int rc;
        do rc = inflate(&z, Z_BLOCK);
        while (rc == Z_OK && !(z.data_type & 128));
        if (rc != Z_OK) break;
        bit = size_t(z.total_in) * 8 - size_t(z.data_type & 7);
    }
    inflateEnd(&z);
    return headers;
}

// A plain decoder that lists the stream's symbols: {length, distance} per match, {0, byte} per
// literal. Dynamic blocks only (the compressor sends no other kind); gives false on anything else.
struct Symbol {
    int length, distance;
};
struct SymbolReader {
    const Bytes& s;
    size_t bit = 0;
    bool bad = false;
    uint32_t Bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= s.size()) return bad = true, 0;
            v |= uint32_t(s[bit / 8] >> (bit % 8) & 1) << i;
        }
        return v;
    }
    // Canonical code from lengths; decodes one symbol bit by bit.
    struct Code {
        std::vector<int> count = std::vector<int>(16), symbols;
    };
    static Code Make(const int* lengths, int n) {
        Code c;
        for (int i = 0; i < n; ++i) ++c.count[lengths[i]];
        c.count[0] = 0;
        for (int len = 1; len < 16; ++len)
            for (int i = 0; i < n; ++i)
                if (lengths[i] == len) c.symbols.push_back(i);
        return c;
    }
    int Decode(const Code& c) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= int(Bits(1));
            const int count = c.count[len];
            if (code - count < first) return c.symbols[size_t(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        bad = true;
        return 0;
    }
};

bool Symbols(const Bytes& stream, std::vector<Symbol>* out) {
    static const int lbase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dbase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dext[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    SymbolReader r{stream};
    for (;;) {
        const uint32_t final = r.Bits(1), type = r.Bits(2);
        if (type != 2 || r.bad) return false;
        const int hlit = int(r.Bits(5)) + 257, hdist = int(r.Bits(5)) + 1, hclen = int(r.Bits(4)) + 4;
        int cl[19] = {};
        for (int i = 0; i < hclen; ++i) cl[order[i]] = int(r.Bits(3));
        const auto clCode = SymbolReader::Make(cl, 19);
        int lengths[320] = {};
        for (int n = 0; n < hlit + hdist && !r.bad;) {
            const int sym = r.Decode(clCode);
            if (sym < 16) lengths[n++] = sym;
            else if (sym == 16 && n > 0) for (int k = 3 + int(r.Bits(2)), v = lengths[n - 1]; k > 0; --k) lengths[n++] = v;
            else if (sym == 17) for (int k = 3 + int(r.Bits(3)); k > 0; --k) lengths[n++] = 0;
            else if (sym == 18) for (int k = 11 + int(r.Bits(7)); k > 0; --k) lengths[n++] = 0;
            else return false;
        }
        const auto lit = SymbolReader::Make(lengths, hlit), dist = SymbolReader::Make(lengths + hlit, hdist);
        for (;;) {
            const int sym = r.Decode(lit);
            if (r.bad || sym > 285) return false;
            if (sym < 256) out->push_back({0, sym});
            if (sym == 256) break;
            if (sym > 256) {
                const int len = lbase[sym - 257] + int(r.Bits(lext[sym - 257]));
                const int d = r.Decode(dist);
                if (d > 29) return false;
                out->push_back({len, dbase[d] + int(r.Bits(dext[d]))});
            }
        }
        if (final) return !r.bad;
    }
}

using testdata::ReplayLike;
using testdata::TextLike;
Bytes Random(size_t n, uint32_t seed) { return testdata::RandomBytes(n, seed); }

Bytes RunOf(size_t n, uint8_t v) { return Bytes(n, v); }

Bytes Periodic(size_t n, size_t period) {
    Bytes p = Random(period, 99), b(n);
    for (size_t i = 0; i < n; ++i) b[i] = p[i % period];
    return b;
}

// Literal frequencies along the Fibonacci numbers, which make Huffman codes deeper than 15 bits.
Bytes FibonacciLike(uint32_t seed) {
    Bytes b;
    uint32_t f0 = 1, f1 = 1;
    for (int sym = 0; sym < 20; ++sym) {
        b.insert(b.end(), f0, uint8_t(sym * 13));
        const uint32_t f2 = f0 + f1;
        f0 = f1, f1 = f2;
    }
    std::mt19937 rng(seed);
    for (size_t i = b.size() - 1; i > 0; --i) std::swap(b[i], b[rng() % (i + 1)]);
    return b;
}

struct Input {
    const char* name;
    Bytes data;
};

std::vector<Input> Inputs() {
    Bytes zeros(1728688, 0);
    for (size_t i = 0; i < zeros.size(); i += 4093) zeros[i] = uint8_t(i >> 5);
    Bytes mixed = TextLike(50000, 3);
    const Bytes r = Random(40000, 4);
    mixed.insert(mixed.end(), r.begin(), r.end());
    const Bytes t = RunOf(30000, 7);
    mixed.insert(mixed.end(), t.begin(), t.end());
    return {
        {"empty", {}},
        {"one byte", {'x'}},
        {"two bytes", {'a', 'b'}},
        {"three equal", RunOf(3, 0)},
        {"run 259", RunOf(259, 'a')},
        {"run 100000", RunOf(100000, 0xFF)},
        {"random 1000", Random(1000, 1)},
        {"random 300000", Random(300000, 2)},
        {"text 777", TextLike(777, 5)},
        {"text 200000", TextLike(200000, 6)},
        {"replay 60000 frames", ReplayLike(60000, 7)},
        {"period 3", Periodic(70000, 3)},
        {"period 32506", Periodic(200000, 32506)},  // matches at the farthest distance
        {"period 32507", Periodic(200000, 32507)},  // one byte too far
        {"window edges", Periodic(65536 * 3 + 17, 65535)},
        {"mixed", mixed},
        {"fibonacci", FibonacciLike(8)},
        {"mostly zero 1728688", zeros},
    };
}

TEST(Deflate, ZlibAndKrInflateReadBackEveryLevel) {
    for (const Input& in : Inputs()) {
        for (int level = 1; level <= 9; ++level) {
            if (in.data.size() > 300000 && level != 8 && level != 1) continue;
            SCOPED_TRACE(std::string(in.name) + " level " + std::to_string(level));
            Bytes stream;
            const int32_t n = Compress(in.data, level, in.data.size() + DEFLATE_OUTPUT_SLACK, &stream);
            ASSERT_GT(n, 0);
            Bytes z;
            ASSERT_TRUE(ZlibInflate(stream, in.data.size(), &z));
            ASSERT_TRUE(z == in.data);
            Bytes k(in.data.size() + 1);
            ASSERT_EQ(krInflate(stream.data(), stream.size(), k.data(), in.data.size()), int32_t(in.data.size()));
            k.resize(in.data.size());
            ASSERT_TRUE(k == in.data);
            // Every block is a dynamic block and only the last one is final.
            const auto headers = BlockHeaders(stream, in.data.size());
            ASSERT_FALSE(headers.empty());
            for (size_t b = 0; b < headers.size(); ++b) {
                EXPECT_EQ(headers[b].second, 2) << "block " << b;
                EXPECT_EQ(headers[b].first, b + 1 == headers.size() ? 1 : 0) << "block " << b;
            }
        }
    }
}

TEST(Deflate, SizesOfKnownInputs) {
    Bytes s;
    Compress({}, 8, 64, &s);
    EXPECT_GT(s.size(), 0u);
    EXPECT_LT(s.size(), 16u);  // one block of trees and the end code
    Bytes k(1);
    EXPECT_EQ(krInflate(s.data(), s.size(), k.data(), 0), 0);
    // A run longer than a match is coded as back-to-back distance-1 matches: a few bytes.
    Compress(RunOf(1000, 'a'), 8, 2000, &s);
    EXPECT_LT(s.size(), 24u);
    // The replay-sized, mostly zero image.
    Bytes zeros(1728688, 0);
    for (size_t i = 0; i < zeros.size(); i += 4093) zeros[i] = uint8_t(i >> 5);
    Compress(zeros, 8, zeros.size() + DEFLATE_OUTPUT_SLACK, &s);
    EXPECT_LT(s.size(), 8192u);
    // Incompressible data grows by little.
    Compress(Random(1 << 20, 9), 8, (1 << 20) + DEFLATE_OUTPUT_SLACK, &s);
    EXPECT_LT(s.size(), (1u << 20) + (1u << 20) / 64);
}

// The matches the compressor chooses: runs as back-to-back distance-1 matches, no distance past
// 32,506, and at the lazy levels no length-3 match farther than 4,096.
TEST(Deflate, MatchRules) {
    std::vector<Symbol> sym;
    Bytes s;
    Compress(RunOf(1000, 'a'), 8, 2000, &s);
    ASSERT_TRUE(Symbols(s, &sym));
    // Position 0 is never a candidate (0 means none), so two literals come first.
    ASSERT_EQ(sym.size(), 6u);
    EXPECT_EQ(sym[0].length, 0);
    EXPECT_EQ(sym[1].length, 0);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(sym[size_t(i)].length, 258) << i;
    EXPECT_EQ(sym[5].length, 1000 - 2 - 3 * 258);
    for (size_t i = 2; i < sym.size(); ++i) EXPECT_EQ(sym[i].distance, 1);

    for (size_t period : {size_t(32506), size_t(32507)}) {
        for (int level : {1, 8}) {
            sym.clear();
            const Bytes in = Periodic(120000, period);
            Compress(in, level, in.size() + DEFLATE_OUTPUT_SLACK, &s);
            ASSERT_TRUE(Symbols(s, &sym));
            int far = 0, farthest = 0;
            for (const Symbol& m : sym)
                if (m.length) far += m.distance == int(period), farthest = std::max(farthest, m.distance);
            EXPECT_LE(farthest, 32506);
            if (period == 32506) {
                EXPECT_GT(far, 0) << level;
            }
        }
    }
    for (int level = 1; level <= 9; ++level) {
        sym.clear();
        const Bytes in = TextLike(100000, 21);
        Compress(in, level, in.size() + DEFLATE_OUTPUT_SLACK, &s);
        ASSERT_TRUE(Symbols(s, &sym));
        int shortFar = 0;
        for (const Symbol& m : sym) shortFar += m.length == 3 && m.distance > 4096;
        if (level >= 4) {
            EXPECT_EQ(shortFar, 0) << level;
        }
    }
}

// A destination one byte short of the stream is refused without a byte written past it.
TEST(Deflate, ShortDestinationIsRefused) {
    for (const Input& in : Inputs()) {
        if (in.data.size() > 300000) continue;
        SCOPED_TRACE(in.name);
        Bytes full;
        const int32_t n = Compress(in.data, 8, in.data.size() + DEFLATE_OUTPUT_SLACK, &full);
        ASSERT_GT(n, 0);
        Bytes exact;
        EXPECT_EQ(Compress(in.data, 8, size_t(n), &exact), n);
        EXPECT_TRUE(exact == full);
        Bytes shorter;
        EXPECT_EQ(Compress(in.data, 8, size_t(n) - 1, &shorter), -1);
        EXPECT_EQ(Compress(in.data, 8, 0, &shorter), -1);
    }
}

// The work areas are static: a run after another (larger) one gives the same bytes as a first run.
TEST(Deflate, RunsDoNotLeakIntoEachOther) {
    const Bytes a = TextLike(5000, 11), b = Random(150000, 12);
    Bytes first, again;
    Compress(a, 6, a.size() + DEFLATE_OUTPUT_SLACK, &first);
    Compress(b, 9, b.size() + DEFLATE_OUTPUT_SLACK, &again);
    Compress(a, 6, a.size() + DEFLATE_OUTPUT_SLACK, &again);
    EXPECT_TRUE(first == again);
}

alignas(64) uint8_t gRegion[GAME_STACK_REGION_SIZE];
int gBadLevel = 0;
bool gReturned = false;

void BadLevelBody() {
    uint8_t in[4] = {1, 2, 3, 4}, out[64];
    DeflateCompress(in, out, gBadLevel, sizeof in, sizeof out);
    gReturned = true;
    for (;;) GameTaskSwitch();
}

// A level outside 1..9 ends the game through the fatal stop; the call never returns.
TEST(Deflate, LevelOutsideOneToNineStopsTheGame) {
    if (!gGameStackBase) gGameStackBase = gRegion;
    for (int level : {0, 10, -1}) {
        gBadLevel = level;
        gReturned = false;
        gQuitCode = 0;
        gRunningContext = 0;
        GameTaskCreate(gGameStackBase + GAME_STACK_REGION_SIZE - 0x40, 1, BadLevelBody);
        GameTaskSwitch();
        EXPECT_EQ(gQuitCode, -1) << level;
        EXPECT_FALSE(gReturned) << level;
    }
    gQuitCode = 0;
}

}  // namespace
