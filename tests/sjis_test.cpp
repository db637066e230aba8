// The UTF-8 to Shift-JIS converter every screen's own texts go through: the bytes it writes,
// where a text that does not fit ends, and what ends a text it cannot convert.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/sys/sjis.h"

namespace {

struct SjisCase {
    const char* what;
    const char* utf8;
    size_t room;
    const char* sjis;  // the bytes written before the terminating NUL
};

const SjisCase kCases[] = {
    {"plain ASCII", "OK 123\n", 64, "OK 123\n"},
    {"kana and a full-width word", "ブロック ＯＫ", 64, "\x83\x75\x83\x8D\x83\x62\x83\x4E \x82\x6E\x82\x6A"},
    {"kanji", "表示", 64, "\x95\x5C\x8E\xA6"},
    {"half-width kana take one byte", "ｱ", 64, "\xB1"},
    {"empty", "", 64, ""},
    {"exactly fills the room", "はい", 5, "\x82\xCD\x82\xA2"},
    {"a double-byte character one byte short is left out whole", "Aはい", 5, "A\x82\xCD"},
    {"a room of one holds only the end mark", "A", 1, ""},
    {"a sequence cut short ends the text", "A\xE3\x81", 64, "A"},
    {"a byte that is not UTF-8 ends the text", "A\xFF" "B", 64, "A"},
    {"a character with no Shift-JIS code ends the text", "A\xF0\x9F\x98\x80" "B", 64, "A"},
};

TEST(Sjis, ConvertsEndsAndTruncatesOnWholeCharacters) {
    for (const SjisCase& c : kCases) {
        char out[64];
        std::memset(out, 0x55, sizeof out);
        ASSERT_LE(c.room, sizeof out);
        EXPECT_EQ(SjisFromUtf8(out, c.room, c.utf8), out) << c.what;
        EXPECT_EQ(std::string(out), std::string(c.sjis)) << c.what;
        for (size_t i = std::strlen(out) + 1; i < sizeof out; ++i)
            ASSERT_EQ(out[i], 0x55) << c.what << ": byte " << i << " written";
    }
}

TEST(Sjis, NoRoomOrNoTextWritesNothingOrAnEmptyText) {
    char out[4] = {'x', 'y', 'z', 0};
    SjisFromUtf8(out, 0, "ABC");
    EXPECT_STREQ(out, "xyz") << "a room of 0 is left untouched";
    SjisFromUtf8(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}

}  // namespace
