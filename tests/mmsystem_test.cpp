/*
 * Builds small WAVE files in memory, writes them into a test folder and reads them back through
 * the mmio calls. Walk opens a file and descends from the RIFF form to fmt and then data,
 * returning the name of the first step that failed, or an empty string. The tests compare that one
 * string, so each malformed file is pinned to the step that must refuse it.
 */
#include "win/compat/mmsystem.h"

#include <gtest/gtest.h>

#include "tests/testdir.h"
#include "tests/wavedata.h"

namespace {

// Walks a WAVE file the way a wave reader does; returns "" or what failed.
std::string Walk(const char* path, MMCKINFO* data, WAVEFORMATEX* fmt) {
    HMMIO h = mmioOpenA(path, nullptr, MMIO_READ);
    if (!h) return "open";
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    std::string err;
    if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF)) err = "riff";
    ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // Once err is set the later steps are skipped, so the first failure is the one reported and
    // the close below still runs.
    if (err.empty() && mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK)) err = "fmt";
    uint8_t f[16];
    if (err.empty() && (ck.cksize < 16 || mmioRead(h, reinterpret_cast<char*>(f), 16) != 16)) err = "fmt size";
    if (err.empty()) {
        fmt->wFormatTag = WORD(f[0] | f[1] << 8);
        fmt->nChannels = WORD(f[2] | f[3] << 8);
        fmt->nSamplesPerSec = DWORD(f[4] | f[5] << 8 | f[6] << 16 | f[7] << 24);
        // Leaves fmt by its stated size, so one longer than the 16 bytes read does not upset the
        // search for data.
        mmioAscend(h, &ck, 0);
        data->ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(h, data, &riff, MMIO_FINDCHUNK)) err = "data";
    }
    mmioClose(h, 0);
    return err;
}

TEST(Mmio, FindsChunksAcrossOddPaddedOnes) {
    TestDir dir;
    TestDir::Write("a.wav", wavedata::Wave16({1, 2, 3}, 1, 11025, {9, 9, 9}));
    MMCKINFO data{};
    WAVEFORMATEX fmt{};
    // Written as a.wav and opened as A.WAV: the name must match whatever its case.
    ASSERT_EQ(Walk("A.WAV", &data, &fmt), "");
    EXPECT_EQ(fmt.nSamplesPerSec, 11025u);
    EXPECT_EQ(data.cksize, 6u);
    EXPECT_EQ(data.dwDataOffset, 12u + 24u + 12u + 8u) << "past the 3-byte chunk and its pad byte";

    HMMIO h = mmioOpenA("a.wav", nullptr, MMIO_READ);
    EXPECT_EQ(mmioSeek(h, data.dwDataOffset, SEEK_SET_MMIO), LONG(data.dwDataOffset));
    char buf[16];
    EXPECT_EQ(mmioRead(h, buf, 16), 6) << "never past the end of the file";
    EXPECT_EQ(mmioRead(h, buf, 16), 0);
    EXPECT_EQ(mmioSeek(h, 1, SEEK_END_MMIO), -1);
    mmioClose(h, 0);
}

TEST(Mmio, MalformedFilesAreRefusedNotOverrun) {
    TestDir dir;
    const auto good = wavedata::Wave16({1, 2, 3, 4}, 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fails;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    auto patched = [&](size_t at, uint32_t v) {
        auto b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    // In the good file fmt starts at 12 and data at 36, so their size fields are at 16 and 40.
    std::vector<Case> cases = {
        {"empty", {}, "riff"},
        {"head only", cut(10), "riff"},
        {"not WAVE", [&] { auto b = good; b[8] = 'X'; return b; }(), "riff"},
        {"data runs past the end", cut(good.size() - 2), "riff"},  // RIFF size now too big as well
        {"fmt size past RIFF", patched(16, 0x7FFFFFF0), "fmt"},
        {"data size past RIFF", patched(40, 1000), "data"},
        {"fmt too short", patched(16, 8), "fmt size"},
    };
    for (const auto& c : cases) {
        TestDir::Write("x.wav", c.bytes);
        MMCKINFO data{};
        WAVEFORMATEX fmt{};
        EXPECT_EQ(Walk("x.wav", &data, &fmt), c.fails) << c.name;
    }
    EXPECT_EQ(mmioOpenA("none.wav", nullptr, MMIO_READ), nullptr);
}

}  // namespace
