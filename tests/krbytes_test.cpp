// The shared little-endian readers: values, signs, and the bounded forms at their edges.
#include <gtest/gtest.h>

#include <cstring>

#include "src/korun/krbytes.h"
#include "win/compat/wintypes.h"

// The first four bytes serve both widths: FE FF reads as 0xFFFE or -2, and FE FF 00 80 as
// 0x8000FFFE, whose top bit makes the signed form negative. The last four are 0x3F800000, the
// float 1.0.
TEST(KrBytes, ReadsLittleEndianFieldsWithTheirSigns) {
    const uint8_t b[] = {0xFE, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(krLeU16(b), 0xFFFEu);
    EXPECT_EQ(krLeS16(b), -2);
    EXPECT_EQ(krLeU32(b), 0x8000FFFEu);
    EXPECT_EQ(krLeS32(b), int32_t(0x8000FFFEu));
    EXPECT_EQ(krLeF32(b + 4), 1.0f);
}

TEST(KrBytes, BoundedFormsReadNothingPastTheEnd) {
    const uint8_t b[] = {1, 2, 3, 4, 5};
    const uint8_t* end = b + sizeof b;
    struct Case { size_t at; uint32_t u16, u32; };
    // A field is read whole or comes back as 0, never in part. At offset 2 three bytes remain, so
    // the 16-bit read gives 0x0403 and the 32-bit read 0.
    const Case cases[] = {
        {0, 0x0201, 0x04030201}, {1, 0x0302, 0x05040302},
        {2, 0x0403, 0},  // 32-bit field runs one past the end
        {3, 0x0504, 0}, {4, 0, 0}, {5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(krLeU16(b + c.at, end), c.u16);
        EXPECT_EQ(krLeU32(b + c.at, end), c.u32);
        EXPECT_EQ(krLeS32(b + c.at, end), int32_t(c.u32));
    }
    EXPECT_EQ(krLeU32(b + 2, b + 1), 0u);  // an end before the field
    EXPECT_EQ(krLeF32(nullptr, end), 0.0f);
}

TEST(KrBytes, GuidBytesRoundTrip) {
    // The first three GUID fields are little-endian, while Data4 keeps its byte order.
    const uint8_t b[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8};
    const GUID g = GuidFromBytes(b);
    EXPECT_EQ(g.Data1, 0x12345678u);
    EXPECT_EQ(g.Data2, 0x9ABCu);
    EXPECT_EQ(g.Data3, 0xDEF0u);
    EXPECT_EQ(g.Data4[7], 8);
    uint8_t back[16];
    GuidToBytes(g, back);
    EXPECT_EQ(std::memcmp(b, back, 16), 0);
}
