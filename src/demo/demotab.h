// The story demo's tables, shared by the demo code and the media builder: the pair table, the
// demo archives, the picture archives and the picture file ids.
#pragma once
#include <cstdint>

struct DemoPairRecord {
    uint32_t mask;       // bit c for each character c in play
    uint32_t archive;    // demo archive index 0..4
    uint32_t base;       // first of 15 script ids: base + 3 x (stage - 1) + kind
    uint32_t ending;     // the ending script id
};
constexpr int DEMO_PAIR_ROWS = 35;
inline constexpr DemoPairRecord DemoPairTable[DEMO_PAIR_ROWS] = {
    {0x02, 0, 0x800F011E, 0x800F0A04}, {0x08, 0, 0x800F0100, 0x800F0A01}, {0x20, 0, 0x800F012D, 0x800F0A06},
    {0x80, 0, 0x800F010F, 0x800F0A07}, {0x01, 0, 0x800F013C, 0x800F0A05}, {0x04, 0, 0x800F014B, 0x800F0A03},
    {0x10, 0, 0x800F015A, 0x800F0A02}, {0x40, 0, 0x800F0169, 0x800F0A00}, {0x05, 1, 0x800F0200, 0x800F0A0C},
    {0x11, 1, 0x800F020F, 0x800F0A1D}, {0x41, 1, 0x800F021E, 0x800F0A08}, {0x14, 1, 0x800F022D, 0x800F0A0D},
    {0x44, 1, 0x800F023C, 0x800F0A0E}, {0x50, 1, 0x800F024B, 0x800F0A1E}, {0x22, 2, 0x800F0300, 0x800F0A13},
    {0x0A, 2, 0x800F030F, 0x800F0A1F}, {0x82, 2, 0x800F031E, 0x800F0A14}, {0x28, 2, 0x800F032D, 0x800F0A19},
    {0xA0, 2, 0x800F033C, 0x800F0A1A}, {0x09, 3, 0x800F0400, 0x800F0A11}, {0x81, 3, 0x800F040F, 0x800F0A1C},
    {0x03, 3, 0x800F041E, 0x800F0A20}, {0x21, 3, 0x800F042D, 0x800F0A0B}, {0x0C, 3, 0x800F043C, 0x800F0A21},
    {0x84, 3, 0x800F044B, 0x800F0A15}, {0x06, 3, 0x800F045A, 0x800F0A12}, {0x24, 3, 0x800F0469, 0x800F0A0A},
    {0x18, 4, 0x800F0500, 0x800F0A17}, {0x90, 4, 0x800F050F, 0x800F0A18}, {0x12, 4, 0x800F051E, 0x800F0A0F},
    {0x30, 4, 0x800F052D, 0x800F0A10}, {0x48, 4, 0x800F053C, 0x800F0A09}, {0xC0, 4, 0x800F054B, 0x800F0A1B},
    {0x42, 4, 0x800F055A, 0x800F0A16}, {0x60, 4, 0x800F0569, 0x800F0A22},
};
inline constexpr const char* DemoArchiveNames[5] = {"demo1p.kar", "demo2pm.kar", "demo2pf.kar", "demo2pd1.kar",
                                                    "demo2pd2.kar"};
inline constexpr const char* DemoEndArchiveName = "demo_end.kar";

// Two-letter codes of characters 0..7 ("face_" + code + "1"/"2" + ".kar").
inline constexpr const char* DemoCharCode[8] = {"tz", "vn", "bq", "mk", "dk", "yq", "bv", "tj"};
inline constexpr const char* DemoBossFace[2][5] = {
    {"face_bs1.kar", "face_bs2.kar", "face_b3a.kar", "face_bs4.kar", "face_bs5.kar"},
    {"face_bs1.kar", "face_bs2.kar", "face_b3b.kar", "face_bs4.kar", "face_bs5.kar"}};
struct DemoPairPictureRow {
    int32_t player1, player2;
    const char* archive;
    int32_t number;
};
inline constexpr DemoPairPictureRow DemoPairPictures[20] = {
    {4, 6, "d_dkbz12.kar", 1},  {6, 4, "d_dkbz21.kar", 2},  {0, 6, "d_tzbz12.kar", 5},  {6, 0, "d_tzbz21.kar", 6},
    {3, 5, "d_mkyq12.kar", 9},  {5, 3, "d_mkyq21.kar", 10}, {2, 5, "d_bqyq12.kar", 13}, {5, 2, "d_bqyq21.kar", 14},
    {1, 5, "d_vnyq12.kar", 17}, {5, 1, "d_vnyq21.kar", 18}, {1, 7, "d_vntj12.kar", 21}, {7, 1, "d_vntj21.kar", 22},
    {4, 2, "d_dkbq12.kar", 25}, {2, 4, "d_dkbq21.kar", 26}, {0, 7, "d_tztz11.kar", 28}, {7, 0, "d_tztz21.kar", 29},
    {3, 1, "d_tjxx10.kar", 30}, {1, 3, "d_tjxx20.kar", 31}, {4, 1, "d_tzxx10.kar", 32}, {1, 4, "d_tzxx10.kar", 32},
};
inline constexpr const char* DemoEndingArchive[8] = {"ending1.kar", "ending2.kar", "ending3.kar", "ending4.kar",
                                                     "ending6.kar", "ending7.kar", "ending8.kar", "ending5.kar"};

// Picture ids. Faces: base by character and variant, + row - 1 (rows 1..4).
inline constexpr uint32_t DemoFaceBase[8][2] = {
    {0x800F0640, 0x800F0648}, {0x800F0620, 0x800F0628}, {0x800F0660, 0x800F0668}, {0x800F0600, 0x800F0608},
    {0x800F0670, 0x800F0678}, {0x800F0630, 0x800F0638}, {0x800F0650, 0x800F0658}, {0x800F0610, 0x800F0618}};
// Bosses of stages 1, 2, 4, 5 (three each) and the two stage-3 sets (load kind 1, others).
inline constexpr uint32_t DemoBossPicture[5][3] = {{0x800F0700, 0x800F0701, 0x800F0702},
                                                   {0x800F0710, 0x800F0711, 0x800F0710},
                                                   {0, 0, 0},
                                                   {0x800F0730, 0x800F0731, 0x800F0732},
                                                   {0x800F0740, 0x800F0741, 0x800F0742}};
inline constexpr uint32_t DemoBoss3Picture[2][3] = {{0x800F0720, 0x800F0721, 0x800F0722},
                                                    {0x800F0728, 0x800F0729, 0x800F072A}};
inline constexpr int DemoBossRowIndex[4] = {0, 0, 2, 1};
inline constexpr int DemoBoss3RowIndex[4] = {0, 1, 2, 0};
// Pair pictures by number 0..33.
inline constexpr uint32_t DemoPairPictureId(int n) {
    constexpr uint32_t tail[10] = {0x800F0870, 0x800F0874, 0x800F0878, 0x800F087C, 0x800F0860,
                                   0x800F0864, 0x800F0880, 0x800F0884, 0x800F0890, 0x800F0890};
    return n < 0 ? 0 : n < 24 ? 0x800F0800u + 4u * uint32_t(n) : n < 34 ? tail[n - 24] : 0;
}
// Backgrounds by character and variant, all in the 0x800F09xx group: character 4's pair is
// 0x800F0928 / 0x800F0929, the slot its neighbours leave free.
inline constexpr uint32_t DemoBackground[8][2] = {
    {0x800F0900, 0x800F0901}, {0x800F0908, 0x800F0909}, {0x800F0910, 0x800F0911}, {0x800F0918, 0x800F0919},
    {0x800F0928, 0x800F0929}, {0x800F0930, 0x800F0931}, {0x800F0938, 0x800F0939}, {0x800F0920, 0x800F0921}};

// The demo mark texture in "demo.kar", the title backdrop in "title2.kar".
constexpr uint32_t DEMO_MARK_TEXTURE = 0x800F0000u;

// Script words.
enum DemoOpcode : uint16_t {
    SC_END = 0, SC_TEXT, SC_FACEOPEN, SC_FACECLOSE, SC_WINDOWOPEN, SC_WINDOWCLOSE, SC_NARATION, SC_KEY,
    SC_WAKUOPEN_GREEN, SC_WAKUOPEN_BLUE, SC_WAKUCLOSE, SC_BREAK, SC_BGM_START, SC_BGM_END, SC_BG_ON, SC_BG_OFF,
    SC_FADE_OPEN, SC_FADE_CLOSE, SC_WINOPEN_BASE, SC_WINOPEN_CENTOR, SC_WINCLOSE, SC_WAIT, SC_WINSIZE,
    SC_BGHALFON, SC_BGHALFOFF, SC_ERROR
};
constexpr int DEMO_SCRIPT_WORDS = 1026;  // the script buffer: 2,052 bytes

// True for a Shift-JIS lead byte: 0x81-0x9F and 0xE0-0xFB, the one rule of every text reader of
// the game (the glyph cache, the system windows, WindowsPrint); the media builder keeps
// characters of other lead bytes (0xFC) out of the data.
inline constexpr bool SjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFB); }
