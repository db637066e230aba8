// krInflate against zlib's raw inflate as the oracle.
#include "src/korun/krinflate.h"
#include "tests/testdata.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Negative window bits make zlib write raw DEFLATE, with no header or checksum around it, which is
// the form krInflate reads.
Bytes Deflate(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY, int memLevel = 8) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy), Z_OK);
    // The output has room for the worst case, so a single call with Z_FINISH must end the stream.
    Bytes out(deflateBound(&z, data.size()) + 64);
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's verdict on a raw stream: the unpacked bytes when the stream ends within `limit`
// bytes of output, else nothing (false).
bool ZlibInflate(const Bytes& stream, size_t limit, Bytes* result) {
    z_stream z{};
    inflateInit2(&z, -15);
    // The extra byte keeps the output pointer valid when limit is 0, since zlib rejects a null
    // one. It is not offered to inflate, which sees only limit bytes of room.
    result->assign(limit + 1, 0);
    z.next_in = const_cast<Bytes::value_type*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = result->data();
    z.avail_out = uInt(limit);
    // Z_FINISH yields Z_STREAM_END only when the final block has been completed. Input that runs
    // out, or output that does not fit, gives another code and counts as a refusal.
    const int rc = inflate(&z, Z_FINISH);
    result->resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Decodes with krInflate from an exact-size copy of the stream into an exact-size buffer
// followed by guard bytes, and checks that no guard byte changed.
int32_t Inflate(const Bytes& stream, size_t dstSize, Bytes* out) {
    Bytes in(stream);  // exact size: a read past the end is an ASan report
    // Sixteen guard bytes follow the room that krInflate is told about, so a write past its limit
    // lands in memory the test owns and can inspect.
    Bytes dst(dstSize + 16, 0xA5);
    const int32_t n = krInflate(in.data(), in.size(), dst.data(), dstSize);
    for (size_t i = dstSize; i < dst.size(); ++i) EXPECT_EQ(dst[i], 0xA5) << "wrote past the end at " << i;
    // A refusal (-1) leaves the output empty, so a partly written buffer is never compared as a
    // result.
    dst.resize(n > 0 ? size_t(n) : 0);
    *out = dst;
    return n;
}

using testdata::TextLike;

// Pixels of four bytes in rows: gradients, a flat disc and a constant fourth byte give long
// matches, while the noise in the third byte keeps breaking them.
Bytes PictureLike(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p[(size_t(y) * w + x) * 4];
            const bool inside = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * h / 8;
            px[0] = inside ? 40 : uint8_t(x);
            px[1] = inside ? 200 : uint8_t(y);
            // The mask keeps the top three bits, which change in blocks of 32 pixels, and the
            // random part adds 0 to 2 below them.
            px[2] = uint8_t((x ^ y) & 0xE0) | uint8_t(rng() % 3);
            px[3] = 255;
        }
    return p;
}

// The same seed gives the same bytes in every run, so a failure can be repeated.
Bytes Random(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b) c = uint8_t(rng());
    return b;
}

// ---- a small bit writer for hand-made streams ----
struct BitWriter {
    Bytes out;
    uint32_t acc = 0;
    int n = 0;
    void Put(uint32_t v, int bits) {  // least significant bit first
        // Bits gather in acc from the bottom up and leave as a byte at every eighth. A final block
        // of type 1 puts 1, then 1 and 0, so acc holds 3 after its header.
        for (int i = 0; i < bits; ++i) {
            acc |= ((v >> i) & 1) << n;
            if (++n == 8) {
                out.push_back(uint8_t(acc));
                acc = 0;
                n = 0;
            }
        }
    }
    // DEFLATE stores numbers from their low bit but Huffman codes from their high bit, so codes
    // must come through here. The 5-bit code 3 goes out as 0, 0, 0, 1, 1.
    void PutCode(uint32_t code, int bits) {  // Huffman codes go most significant bit first
        for (int i = bits - 1; i >= 0; --i) Put((code >> i) & 1, 1);
    }
    // Fixed-code literal/length symbol.
    void Fixed(int sym) {
        // The four ranges are those of the fixed code in DEFLATE. For example 'a' (97) becomes
        // 0x91 in 8 bits, the end-of-block symbol 256 becomes 0 in 7 bits, and 285 becomes 0xC5 in
        // 8 bits.
        if (sym < 144) PutCode(0x30 + sym, 8);
        else if (sym < 256) PutCode(0x190 + sym - 144, 9);
        else if (sym < 280) PutCode(sym - 256, 7);
        else PutCode(0xC0 + sym - 280, 8);
    }
    // Type 0 is a stored block, 1 uses the fixed codes and 2 carries its own code tables.
    void Header(bool final, int type) {
        Put(final, 1);
        Put(type, 2);
    }
    // Fills the last byte with zero bits. The writer stays usable, so this also does the byte
    // alignment that a stored block needs after its header; a second call at a byte boundary adds
    // nothing.
    Bytes Finish() {
        if (n) out.push_back(uint8_t(acc));
        acc = 0;
        n = 0;
        return out;
    }
};

TEST(KrInflate, MatchesZlibAtEveryLevelAndStrategy) {
    const std::vector<Bytes> inputs = {
        {},
        {'x'},
        TextLike(1, 1),
        TextLike(777, 2),          // odd length
        TextLike(100001, 3),       // several blocks
        PictureLike(64, 48, 4),
        PictureLike(320, 240, 5),  // picture-sized
        Random(5000, 6),           // stored blocks at every level
        Random(70000, 7),          // stored blocks longer than 64 KB
    };
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE, Z_FILTERED};
    for (size_t k = 0; k < inputs.size(); ++k)
        for (int level = 0; level <= 9; ++level)
            for (int strategy : strategies) {
                const Bytes& data = inputs[k];
                const Bytes stream = Deflate(data, level, strategy);
                Bytes out;
                // The buffer has exactly the unpacked size. In a compressed block the end-of-block
                // code still has to be read when no room is left, and that must not count as an
                // overflow.
                const int32_t n = Inflate(stream, data.size(), &out);
                ASSERT_EQ(n, int32_t(data.size())) << "input " << k << " level " << level << " strategy " << strategy;
                ASSERT_TRUE(out == data) << "input " << k << " level " << level << " strategy " << strategy;
            }
}

TEST(KrInflate, SmallMemLevelMakesManyDynamicBlocks) {
    const Bytes data = TextLike(300000, 9);
    // Memory level 1 gives zlib a very small symbol buffer, so it closes blocks often and the
    // decoder has to rebuild its tables many times in one stream.
    const Bytes stream = Deflate(data, 9, Z_DEFAULT_STRATEGY, 1);
    Bytes out;
    ASSERT_EQ(Inflate(stream, data.size(), &out), int32_t(data.size()));
    EXPECT_TRUE(out == data);
}

TEST(KrInflate, HandMadeStreams) {
    struct Case {
        const char* what;
        Bytes stream;
        Bytes expect;
    };
    std::vector<Case> cases;
    {  // a back-reference of the second block into the first block's output
        // The copy window outlives a block: the second block writes no literals and takes all four
        // of its bytes from the first.
        BitWriter w;
        w.Header(false, 1);
        for (char c : std::string("abcd")) w.Fixed(c);
        w.Fixed(256);
        w.Header(true, 1);
        w.Fixed(258);  // length 4
        w.PutCode(3, 5);  // distance 4
        w.Fixed(256);
        cases.push_back({"across blocks", w.Finish(), Bytes{'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}});
    }
    {  // length 258 at distance 1
        // One literal and a copy of 258 make 259 bytes. Each copied byte is the one written just
        // before it, so the copy has to run forward byte by byte.
        BitWriter w;
        w.Header(true, 1);
        w.Fixed('z');
        w.Fixed(285);
        w.PutCode(0, 5);
        w.Fixed(256);
        cases.push_back({"258 at distance 1", w.Finish(), Bytes(259, 'z')});
    }
    {  // a stored block after a fixed one (alignment in the middle of a byte), then an empty stored block
        // The first block takes 3 + 8 + 7 bits and the next header 3 more, 21 in all. Finish pads
        // them to 24, and the length word starts on the byte after.
        BitWriter w;
        w.Header(false, 1);
        w.Fixed('q');
        w.Fixed(256);
        w.Header(false, 0);
        w.Finish();
        // Length 3 and its complement 0xFFFC, low bytes first, then the three data bytes.
        for (uint8_t b : {3, 0, 0xFC, 0xFF, int('r'), int('s'), int('t')}) w.out.push_back(b);
        w.Header(true, 0);
        w.Finish();
        for (uint8_t b : {0, 0, 0xFF, 0xFF}) w.out.push_back(b);
        cases.push_back({"stored after fixed", w.Finish(), Bytes{'q', 'r', 's', 't'}});
    }
    {  // overlapping copy with distance 3, length 10
        // The source holds only three bytes when the copy starts, so it must go on into bytes that
        // the copy itself has written: 3 + 10 gives 13.
        BitWriter w;
        w.Header(true, 1);
        for (char c : std::string("xyz")) w.Fixed(c);
        w.Fixed(264);  // length 10
        w.PutCode(2, 5);  // distance 3
        w.Fixed(256);
        cases.push_back({"overlap", w.Finish(), Bytes{'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 'z', 'x'}});
    }
    for (const Case& c : cases) {
        Bytes zl;
        // zlib has to accept the stream first, so a mistake in the hand-made bits is not taken for
        // a fault in krInflate.
        ASSERT_TRUE(ZlibInflate(c.stream, c.expect.size(), &zl)) << c.what;
        ASSERT_TRUE(zl == c.expect) << c.what;
        Bytes out;
        EXPECT_EQ(Inflate(c.stream, c.expect.size(), &out), int32_t(c.expect.size())) << c.what;
        EXPECT_TRUE(out == c.expect) << c.what;
    }
}

TEST(KrInflate, RefusesWhatZlibRefuses) {
    struct Case {
        const char* what;
        Bytes stream;
    };
    std::vector<Case> cases;
    {
        BitWriter w;
        w.Header(true, 3);
        cases.push_back({"block type 3", w.Finish()});
    }
    {
        BitWriter w;
        w.Header(true, 1);
        // Symbol 257 is a copy of length 3, which has no byte to start from.
        w.Fixed(257);
        w.PutCode(0, 5);  // distance 1 with nothing written yet
        w.Fixed(256);
        cases.push_back({"distance before the start", w.Finish()});
    }
    {
        BitWriter w;
        w.Header(true, 1);
        w.Fixed('a');
        w.Fixed(257);
        // Five bits can express 30 and 31, but DEFLATE defines distances only for codes 0 to 29.
        w.PutCode(30, 5);  // distance code 30 does not exist
        w.Fixed(256);
        cases.push_back({"distance code 30", w.Finish()});
    }
    {
        BitWriter w;
        w.Header(true, 1);
        // The fixed code has room for 286 and 287, yet neither stands for a length.
        w.Fixed(286);
        cases.push_back({"length code 286", w.Finish()});
    }
    {
        BitWriter w;
        w.Header(true, 0);
        w.Finish();
        // The complement of 5 is 0xFFFA, but the word here is 0xFEFA. All five data bytes are
        // present, so only the check word can cause the refusal.
        for (uint8_t b : {5, 0, 0xFA, 0xFE, 1, 2, 3, 4, 5}) w.out.push_back(b);
        cases.push_back({"stored length check word", w.Finish()});
    }
    {
        BitWriter w;
        w.Header(true, 0);
        w.Finish();
        // The check word is right this time, but two bytes follow where five are declared.
        for (uint8_t b : {5, 0, 0xFA, 0xFF, 1, 2}) w.out.push_back(b);
        cases.push_back({"stored block cut short", w.Finish()});
    }
    {
        // The block itself is complete. The refusal comes from input ending before a block marked
        // final.
        BitWriter w;
        w.Header(false, 1);
        w.Fixed('a');
        w.Fixed(256);
        cases.push_back({"no final block", w.Finish()});
    }
    {  // dynamic header: repeat code 16 as the first length
        BitWriter w;
        w.Header(true, 2);
        // The three zero counts mean 257 literal codes, 1 distance code and 4 code-length codes,
        // the smallest header possible.
        w.Put(0, 5);
        w.Put(0, 5);
        w.Put(0, 4);  // 4 code-length codes: 16, 17, 18, 0
        w.Put(1, 3);
        w.Put(0, 3);
        w.Put(0, 3);
        w.Put(1, 3);  // lengths of 16 and 0 are 1: a complete code
        // Symbol 16 repeats the previous length, and its two extra bits ask for three copies, but
        // no length has been read yet.
        w.PutCode(1, 1);  // canonical codes: symbol 0 is 0, symbol 16 is 1
        w.Put(0, 2);
        cases.push_back({"first length is a repeat", w.Finish()});
    }
    {
        cases.push_back({"empty input", Bytes{}});
    }
    for (const Case& c : cases) {
        Bytes zl;
        EXPECT_FALSE(ZlibInflate(c.stream, 1000, &zl)) << c.what;
        Bytes out;
        // The room of 1000 bytes is far more than these streams produce, so lack of space cannot
        // be the reason. A refusal is -1 even when some output, such as the 'a' above, came first.
        EXPECT_EQ(Inflate(c.stream, 1000, &out), -1) << c.what;
    }
}

TEST(KrInflate, NeverPassesTheDeclaredSize) {
    const Bytes data = TextLike(20000, 11);
    // Level 0 gives stored blocks and the others compressed ones, so the limit is tested for plain
    // runs, literals and copies.
    for (int level : {0, 1, 6, 9}) {
        const Bytes stream = Deflate(data, level);
        for (size_t room : {size_t(0), size_t(1), size_t(257), data.size() / 2, data.size() - 1}) {
            Bytes out;
            EXPECT_EQ(Inflate(stream, room, &out), -1) << "level " << level << " room " << room;
        }
        Bytes out;
        // Spare room is allowed: the result is the number of bytes written, not the size of the
        // buffer.
        EXPECT_EQ(Inflate(stream, data.size() + 100, &out), int32_t(data.size()));
    }
}

// Truncations and bit flips of real streams: krInflate must agree with zlib on every one,
// either with the same bytes or with a refusal.
TEST(KrInflate, DamagedStreamsAgreeWithZlib) {
    std::mt19937 rng(12345);
    const std::vector<Bytes> inputs = {TextLike(3000, 21), PictureLike(40, 30, 22), Random(600, 23)};
    for (const Bytes& data : inputs)
        for (int level : {0, 1, 9})
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
                const Bytes stream = Deflate(data, level, strategy);
                // The step limits the work to at most 97 cuts: a stream of 3000 bytes is cut every
                // 31 bytes, one shorter than 97 at every byte.
                for (size_t cut = 0; cut < stream.size(); cut += 1 + stream.size() / 97) {
                    const Bytes t(stream.begin(), stream.begin() + ptrdiff_t(cut));
                    Bytes zl, out;
                    const bool zok = ZlibInflate(t, data.size(), &zl);
                    const int32_t n = Inflate(t, data.size(), &out);
                    ASSERT_EQ(n, zok ? int32_t(zl.size()) : -1) << "cut at " << cut;
                }
                for (int trial = 0; trial < 300; ++trial) {
                    Bytes m = stream;
                    const int flips = 1 + int(rng() % 3);
                    // One to three single bits change. Two flips can hit the same bit and cancel,
                    // which does no harm because zlib judges the resulting stream.
                    for (int f = 0; f < flips && !m.empty(); ++f) m[rng() % m.size()] ^= uint8_t(1u << (rng() % 8));
                    Bytes zl, out;
                    // The 50 spare bytes let a damaged stream unpack to slightly more than the
                    // original and still be accepted. Both decoders get the same limit, as it
                    // decides what is refused.
                    const bool zok = ZlibInflate(m, data.size() + 50, &zl);
                    const int32_t n = Inflate(m, data.size() + 50, &out);
                    ASSERT_EQ(n, zok ? int32_t(zl.size()) : -1) << "trial " << trial;
                    if (zok) {
                        // A flip inside a stored block can leave a valid stream with other
                        // contents, so the output is compared with zlib's and not with the
                        // original data.
                        ASSERT_TRUE(out == zl) << "trial " << trial;
                    }
                }
            }
}

TEST(KrInflate, RandomBytesNeverCrash) {
    std::mt19937 rng(777);
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes m = Random(1 + rng() % 200, rng());
        // Clears the two type bits and sets the upper one, which makes the first block type 2; the
        // final bit stays random. For example 0xFF becomes 0xFD.
        m[0] = uint8_t((m[0] & ~6) | 4);  // mostly dynamic headers
        Bytes zl, out;
        const bool zok = ZlibInflate(m, 4096, &zl);
        const int32_t n = Inflate(m, 4096, &out);
        // Acceptance and output length must agree with zlib for every random stream.
        ASSERT_EQ(n, zok ? int32_t(zl.size()) : -1) << "trial " << trial;
    }
}

}  // namespace
