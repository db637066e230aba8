// Result passwords, read back through a decoder of the format kept here in the tests.
#include "src/game/password.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/game/scorerec.h"
#include "src/korun/krrand.h"
#include "src/title/hiscore.h"

namespace {

// Reverses PassMakeSingle/PassMakeDouble: false when a symbol is foreign or the check byte
// does not match.
bool Decode(const std::string& text, PassRecord* r) {
    // The length alone picks the layout: the tests expect 20 symbols for one player and 25 for
    // two, and any other length is refused.
    const bool two = text.size() == PASS_DOUBLE_SYMBOLS;
    if (!two && text.size() != PASS_SINGLE_SYMBOLS) return false;
    PassNumber n{};
    // The text is a base-36 number with its lowest digit first, so the loop starts at the last
    // symbol and works out n = n * 36 + digit for each one.
    for (size_t i = text.size(); i-- > 0;) {
        const char* p = std::strchr(kPassSymbols, text[i]);
        // strchr also matches the terminator, so a zero byte inside the text has to be turned away
        // separately.
        if (!p || !text[i]) return false;
        uint32_t carry = uint32_t(p - kPassSymbols);
        for (uint16_t& w : n.w) {
            // Words run from low to high. The largest value, 65535 * 36 + 35 = 2359295, fits in 32
            // bits, and what lies above 16 bits carries into the next word.
            const uint32_t v = uint32_t(w) * 36 + carry;
            w = uint16_t(v);
            carry = v >> 16;
        }
    }
    uint8_t b[20];
    for (int i = 0; i < 20; ++i) b[i] = n.Byte(i);
    auto bit = [&](int i) { return (b[i / 8] >> (i % 8)) & 1; };
    auto clear = [&](int from, int to) {
        for (int i = from; i < to; ++i) b[i / 8] &= uint8_t(~(1u << (i % 8)));
    };
    // The key's 5 bits sit right above the 8 check bits: 88-95 then 96-100 for one player, 115-122
    // then 123-127 for two. Bit 115 is bit 3 of byte 14, so that check straddles two bytes and is
    // gathered bit by bit.
    const int keyBit = two ? 123 : 96, checkBit = two ? 115 : 88;
    int key = 0;
    for (int i = 0; i < 5; ++i) key |= bit(keyBit + i) << i;
    // The key is read first because this call needs it; the check byte is read only after the call
    // has undone the scrambling.
    PasswordScramble(b, PASS_PRODUCT_ID, key);
    int check = 0;
    for (int i = 0; i < 8; ++i) check |= bit(checkBit + i) << i;
    // The check covers the payload alone, so the check, the key and everything above them are
    // zeroed first. This also keeps those bits out of the divisions below.
    clear(checkBit, 160);
    if (PasswordCheck(16, b) != check) return false;
    for (int i = 0; i < 20; ++i) n.SetByte(i, b[i]);
    PassDigit list[PASS_DIGITS_MAX];
    // An empty record will do because only the radices are wanted: a zero radix ends the list, and
    // the values are overwritten below.
    two ? PassDigitsDouble(PassRecord{}, list) : PassDigitsSingle(PassRecord{}, list);
    int count = 0;
    while (list[count].radix) ++count;
    // The last listed digit is the least significant, so digits come off from the end of the list.
    // Digit 0 takes the whole low word instead of its listed radix, so a product number that is
    // too large is reported, not wrapped.
    for (int d = count - 1; d >= 0; --d) {
        const uint32_t radix = d == 0 ? 0x10000 : list[d].radix;
        uint32_t rem = 0;
        // Long division from the top word down. The remainder stays below the radix, so with
        // radices up to 0x10000 the shifted value fits in 32 bits and each quotient in its word.
        for (int i = PASS_WORDS - 1; i >= 0; --i) {
            const uint32_t v = rem << 16 | n.w[i];
            n.w[i] = uint16_t(v / radix);
            rem = v % radix;
        }
        list[d].value = rem;
    }
    // A quotient left over means the number is larger than the digits can hold, so the text is
    // refused even though its check matched.
    for (uint16_t w : n.w)
        if (w) return false;
    auto v = [&](int i) { return list[i].value; };
    *r = PassRecord{};
    r->productId = int32_t(v(0)), r->mode = int32_t(v(1)), r->kind = int32_t(v(2));
    // Low byte first: 987654 is 0x0F1206, so digits 3 to 6 are 0x06, 0x12, 0x0F and 0.
    r->score = v(3) | v(4) << 8 | v(5) << 16 | v(6) << 24;
    r->x8 = v(7) | v(8) << 8 | v(9) << 16;
    r->grade = int32_t(v(10)), r->flag = int32_t(v(11));
    for (int i = 0; i < 4; ++i) r->name1[i] = kPassNameAlphabet[v(12 + i)];
    r->chara1 = int32_t(v(16)), r->costume1 = int32_t(v(17)), r->type1 = int32_t(v(18));
    if (two) {
        for (int i = 0; i < 4; ++i) r->name2[i] = kPassNameAlphabet[v(19 + i)];
        r->chara2 = int32_t(v(23)), r->costume2 = int32_t(v(24)), r->type2 = int32_t(v(25));
    }
    return true;
}

// productId and kind stay 0 here, yet the tests expect 5 and the player kind after decoding, so
// the encoders must supply them. name1 needs four readable characters; no terminator is copied.
PassRecord Record(int mode, uint32_t score, uint32_t x8, int grade, const char* name1) {
    PassRecord r{};
    r.mode = mode, r.score = score, r.x8 = x8, r.grade = grade, r.flag = 1;
    std::memcpy(r.name1, name1, 4);
    r.chara1 = 7, r.costume1 = 1, r.type1 = 1;
    return r;
}

TEST(Password, RoundTripsThroughTheDecoder) {
    struct Case {
        const char* what;
        PassRecord in;
        bool two;
        uint32_t score;        // as decoded
        const char* name1;     // as decoded
    };
    PassRecord pair = Record(2, 123456789, 0x3FFFF, 23, "ZZ9+");
    std::memcpy(pair.name2, "A B.", 4);
    pair.chara2 = 3, pair.costume2 = 0, pair.type2 = 1;
    const Case cases[] = {
        {"largest score", Record(2, 0x7FFFFFFF, 0x3FFFF, 23, "+&?!"), false, 0x7FFFFFFF, "+&?!"},
        {"score of 2^31 loses its top bit", Record(0, 0x80000005u, 12, 4, "AAAA"), false, 5, "AAAA"},
        {"a character outside the alphabet counts as the first", Record(0, 77, 1, 0, "a~B\x81"), false, 77, "  B "},
        {"zero result", Record(0, 0, 0, 0, "    "), false, 0, "    "},
        {"two players", pair, true, 123456789, "ZZ9+"},
    };
    krRandSeed(0);
    krRandMode = 1;
    for (const Case& c : cases) {
        PassRecord in = c.in;
        char text[32];
        c.two ? PassMakeDouble(&in, text) : PassMakeSingle(text, &in);
        const size_t symbols = c.two ? 25 : 20;
        EXPECT_EQ(std::strlen(text), symbols) << c.what;
        PassRecord out;
        // Decode fills the record only on success, so the test has to stop here on a failure and
        // not read an unset one.
        ASSERT_TRUE(Decode(text, &out)) << c.what << ": " << text;
        EXPECT_EQ(out.productId, 5) << c.what;
        EXPECT_EQ(out.kind, c.two ? 1 : 0) << c.what;
        EXPECT_EQ(out.mode, c.in.mode) << c.what;
        EXPECT_EQ(out.score, c.score) << c.what;
        EXPECT_EQ(out.x8, c.in.x8 & 0x3FFFF) << c.what;
        EXPECT_EQ(out.grade, c.in.grade) << c.what;
        EXPECT_EQ(out.flag, 1) << c.what;
        EXPECT_EQ(std::string(out.name1, 4), std::string(c.name1, 4)) << c.what;
        EXPECT_EQ(out.chara1, 7) << c.what;
        EXPECT_EQ(out.costume1, 1) << c.what;
        EXPECT_EQ(out.type1, 1) << c.what;
        if (c.two) {
            EXPECT_EQ(std::string(out.name2, 4), "A B.");
            EXPECT_EQ(out.chara2, 3);
            EXPECT_EQ(out.type2, 1);
        }
    }
}

TEST(Password, AChangedSymbolIsRefusedAndKeysDiffer) {
    krRandSeed(0);
    krRandMode = 1;
    PassRecord r = Record(0, 987654, 4321, 9, "KORU");
    char a[32], b[32];
    PassMakeSingle(a, &r);
    do PassMakeSingle(b, &r);
    while (std::strcmp(a, b) == 0);  // another key
    PassRecord da, db;
    ASSERT_TRUE(Decode(a, &da));
    ASSERT_TRUE(Decode(b, &db));
    EXPECT_EQ(da.score, db.score);
    int refused = 0, tried = 0;
    for (int pos = 0; pos < 20; ++pos) {
        std::string t = a;
        const char* s = std::strchr(kPassSymbols, t[pos]);
        // Moves to the next symbol, with index 35 wrapping to 0. The text keeps its length and its
        // symbol set, so a refusal comes from the check or the leftover test and not from a
        // foreign symbol.
        t[pos] = kPassSymbols[(s - kPassSymbols + 1) % 36];
        PassRecord out;
        ++tried;
        refused += !Decode(t, &out);
    }
    // The key and check bytes sit in the top symbols; every change to the payload is refused.
    EXPECT_GE(refused, tried - 2);
}

TEST(Password, NameLookupStaysInsideTheAlphabet) {
    EXPECT_EQ(std::strlen(kPassNameAlphabet), size_t(PASS_NAME_ALPHABET));
    EXPECT_EQ(PassNameIndex('+'), PASS_NAME_ALPHABET - 1);
    EXPECT_EQ(PassNameIndex('\0'), 0);  // the terminator is not a member
    EXPECT_EQ(PassNameIndex('x'), 0);
}

}  // namespace

TEST(Password, ATwoPlayerEasyRankingEntryDecodesToItsEntry) {
    // BOSKE (second costume, type B) with MARVET, cleared to the end.
    RankPairEntry e{};
    std::memcpy(e.name1, "BZ 6", 4);
    std::memcpy(e.name2, "MK.3", 4);
    e.score = 31415926;
    e.x8 = 0x2A5A5;
    // One number packs three fields: 6 + 8 + 16 = 30, with the character in the low three bits,
    // the costume in bit 3 and the type in bit 4. The plain 3 below leaves costume and type at 0.
    e.character1 = 6 | 1 << 3 | 1 << 4;
    e.character2 = 3;
    e.section = 10;
    e.grade = 17;
    char text[32] = {};
    PasswordMakeFromPairEntry(&e, text, 1);
    ASSERT_EQ(std::strlen(text), size_t(PASS_DOUBLE_SYMBOLS)) << text;
    PassRecord out;
    ASSERT_TRUE(Decode(text, &out)) << text;
    EXPECT_EQ(out.productId, PASS_PRODUCT_ID);
    EXPECT_EQ(out.mode, 1);
    EXPECT_EQ(out.kind, 1);
    EXPECT_EQ(out.score, e.score);
    EXPECT_EQ(out.x8, e.x8);
    EXPECT_EQ(out.grade, 17);
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(std::string(out.name1, 4), "BZ 6");
    EXPECT_EQ(std::string(out.name2, 4), "MK.3");
    EXPECT_EQ(out.chara1, 6);
    EXPECT_EQ(out.costume1, 1);
    EXPECT_EQ(out.type1, 1);
    EXPECT_EQ(out.chara2, 3);
    EXPECT_EQ(out.costume2, 0);
    EXPECT_EQ(out.type2, 0);
}
