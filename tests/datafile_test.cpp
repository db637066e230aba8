#include "win/api/datafile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "src/korun/krpad.h"
#include "tests/testdata.h"
#include "tests/testdir.h"
#include "win/api/pad.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/compat/d3d8.h"
#include "win/src/app.h"
#include "win/src/frame.h"

namespace {

TEST(DataFile, PathJoinAndResolve) {
    struct Case {
        bool resolve;
        const char* folder;
        const char* name;
        const char* expect;
    } cases[] = {
        {false, "media\\", "se.bin", "media\\se.bin"},
        {false, "cdimg", "system.kar", "cdimg\\system.kar"},
        {false, "", "config.dat", "config.dat"},
        {false, "media\\", "\\abs.bin", "media\\\\abs.bin"},
        {false, "cdimg", "\\abs.bin", "cdimg\\abs.bin"},
        {false, "cdimg", "/abs.bin", "cdimg/abs.bin"},
        {false, "replay/", "a.dat", "replay/a.dat"},
        {false, "replay", "c:x.dat", "replayc:x.dat"},
        {true, ".\\", "c:\\game\\config.dat", "c:\\game\\config.dat"},
        {true, ".\\", "\\root.dat", "\\root.dat"},
        {true, ".\\", "config.dat", ".\\config.dat"},
        {true, "replay\\", "r01.dat", "replay\\r01.dat"},
    };
    for (const Case& c : cases) {
        char out[DATAFILE_PATH_MAX];
        const char* r = c.resolve ? PathResolve(out, c.folder, c.name) : PathJoin(out, c.folder, c.name);
        EXPECT_EQ(r, out);
        EXPECT_STREQ(out, c.expect) << c.folder << " + " << c.name;
    }
}

TEST(DataFile, PathJoinNeverPassesItsBuffer) {
    const std::string longName(400, 'n');
    char out[DATAFILE_PATH_MAX + 8];
    std::memset(out, 0x7E, sizeof out);
    PathJoin(out, "media\\", longName.c_str());
    EXPECT_EQ(std::strlen(out), size_t(DATAFILE_PATH_MAX - 1));
    for (size_t i = DATAFILE_PATH_MAX; i < sizeof out; ++i) EXPECT_EQ(out[i], 0x7E);
}

TEST(DataFile, SizesAndWholeAndPartialReads) {
    TestDir dir;
    TestDir::Write("media/se.bin", std::string("0123456789"));
    TestDir::Write("media/cdimg/a.kar", std::string("KAR!"));
    TestDir::Write("media/empty.bin", std::string());
    EXPECT_EQ(MediaFileSize("se.bin", 0), 10);
    EXPECT_EQ(MediaFileSize("MEDIA\\se.bin", 0), 10);  // the leading folder word is dropped in any case
    EXPECT_EQ(MediaFileSize("missing.bin", 0), -1);
    EXPECT_EQ(CdimgFileSize("a.kar"), 4);
    EXPECT_EQ(CdimgFileSize("b.kar"), -1);
    EXPECT_EQ(FileGetSize("media\\se.bin", 0), 10);

    char buf[16] = {};
    gDiskReadBytes = 0;
    EXPECT_EQ(MediaFileRead(0, "se.bin", buf, 0), 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(MediaFileRead(3, "se.bin", buf, 4), 3);
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_EQ(gDiskReadBytes, 13u);
    EXPECT_EQ(CdimgFileRead("a.kar", buf, 4, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "KAR!");
    EXPECT_EQ(MediaFileRead(0, "missing.bin", buf, 0), -1);  // whole-file read of an absent file: no retry
    EXPECT_EQ(MediaFileRead(0, "empty.bin", buf, 0), 0);
}

// The read-error screen: counts frames, presses A early (ignored), puts the file in place and
// presses again after the first second.
struct ScreenScript {
    static int frames;
    static int putAt;
    static void Present() { ++frames; }
    static uint32_t Pressed() {
        if (frames == 10) return 0x10;  // inside the first 60 frames: does not end the screen
        if (frames == putAt) TestDir::Write("media/late.bin", std::string("late!"));
        return frames >= putAt ? 0x80 : 0;
    }
};
int ScreenScript::frames = 0;
int ScreenScript::putAt = 0;

TEST(DataFile, ReadRetriesBehindTheErrorScreenUntilTheFileReads) {
    TestDir dir;
    ScreenScript::frames = 0;
    ScreenScript::putAt = 90;
    const ReadErrorHooks hooks{ScreenScript::Present, ScreenScript::Pressed};
    ReadErrorSetHooks(&hooks);
    gDiskReadBytes = 0;
    char buf[8] = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(MediaFileRead(5, "late.bin", buf, 0), 5);
    const std::string err = testing::internal::GetCapturedStderr();
    ReadErrorSetHooks(nullptr);
    EXPECT_EQ(std::string(buf, 5), "late!");
    EXPECT_EQ(ScreenScript::frames, 91);  // the blank frame, then frames up to the press
    EXPECT_EQ(gDiskReadBytes, 10u);     // two attempts of 5 bytes
    EXPECT_NE(err.find("late.bin"), std::string::npos) << err;
}

TEST(DataFile, ShortReadIsRetriedAndSizeProbeWithRetryWaits) {
    TestDir dir;
    TestDir::Write("media/late.bin", std::string("ab"));  // shorter than asked for
    ScreenScript::frames = 0;
    ScreenScript::putAt = 61;
    const ReadErrorHooks hooks{ScreenScript::Present, ScreenScript::Pressed};
    ReadErrorSetHooks(&hooks);
    char buf[8] = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(MediaFileRead(5, "late.bin", buf, 0), 5);
    ScreenScript::frames = 0;
    std::filesystem::remove("media/late.bin");
    EXPECT_EQ(MediaFileSize("late.bin", 1), 5);
    testing::internal::GetCapturedStderr();
    ReadErrorSetHooks(nullptr);
}

// The screen's pressed word without a test hook: the pad source the engine's pad code registers,
// else both players' newly pressed platform words. Either ends the screen on shot or START only.
TEST(DataFile, ErrorScreenReadsThePadSourceOrElseThePlatformWords) {
    struct Source {
        static uint32_t Pressed() { return ScreenScript::frames >= 70 ? uint32_t(KRPAD_START) : KRPAD_BOMB; }
    };
    const ReadErrorHooks presentOnly{ScreenScript::Present, nullptr};
    ReadErrorSetHooks(&presentOnly);
    ReadErrorSetPadSource(Source::Pressed);
    ScreenScript::frames = 0;
    ReadErrorScreen();
    EXPECT_EQ(ScreenScript::frames, 71);  // the blank frame, then frames up to START

    ReadErrorSetPadSource(nullptr);
    const PadButtons saved[2] = {gPadButtons[0], gPadButtons[1]};
    gPadButtons[0] = PadButtons{};
    gPadButtons[1] = PadButtons{};
    gPadButtons[1].pressed = KRPAD_SHOT;  // player 2's shot, pressed on every frame
    ScreenScript::frames = 0;
    ReadErrorScreen();
    EXPECT_EQ(ScreenScript::frames, 62);  // the first frame after the first second ends it
    gPadButtons[0] = saved[0];
    gPadButtons[1] = saved[1];
    ReadErrorSetHooks(nullptr);
}

TEST(DataFile, UserFiles) {
    TestDir dir;
    std::filesystem::create_directory("replay");
    EXPECT_EQ(UserFileWrite(4, 0, "config.dat", "abcd"), 4);
    EXPECT_EQ(UserFileWrite(3, DATAFILE_KIND_REPLAY, "r1.dat", "xyz"), 3);
    char buf[8] = {};
    EXPECT_EQ(UserFileRead(0, "config.dat", buf, 8), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(UserFileRead(DATAFILE_KIND_REPLAY, "r1.dat", buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "xy");
    EXPECT_EQ(UserFileRead(0, "absent.dat", buf, 8), -1);
    EXPECT_EQ(UserFileWrite(3, 0, "nofolder\\x.dat", "xyz"), 0);  // cannot be created
}

std::string Slurp(const char* path) {
    const testdata::Bytes b = testdata::ReadWholeFile(path);
    return std::string(b.begin(), b.end());
}

mode_t ModeOf(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

// A link planted where a temporary file might be made is never written through, the replaced
// file keeps its mode, and a failed save in a folder that refuses new files keeps the old file.
TEST(DataFile, ReplacingNeverWritesThroughPlantedLinksAndKeepsTheMode) {
    TestDir dir;
    TestDir::Write("elsewhere.txt", std::string("precious"));
    for (const char* planted : {"config.dat.tmp", "config.dat.tmp-000000"})
        std::filesystem::create_symlink("elsewhere.txt", planted);
    ASSERT_EQ(UserFileWrite(3, 0, "config.dat", "one"), 3);
    ASSERT_EQ(::chmod("config.dat", 0600), 0);
    ASSERT_EQ(UserFileWrite(3, 0, "config.dat", "two"), 3);
    EXPECT_EQ(Slurp("elsewhere.txt"), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink("config.dat"));
    EXPECT_EQ(Slurp("config.dat"), "two");
    EXPECT_EQ(ModeOf("config.dat"), mode_t(0600));
    ASSERT_EQ(::chmod("config.dat", 0640), 0);
    ASSERT_EQ(UserFileWrite(5, 0, "config.dat", "three"), 5);
    EXPECT_EQ(ModeOf("config.dat"), mode_t(0640));

    testing::internal::CaptureStderr();
    {
        NoNewFiles refused;
        ASSERT_TRUE(refused.ok());
        EXPECT_EQ(UserFileWrite(3, 0, "config.dat", "new"), 0);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Slurp("config.dat"), "three");
    EXPECT_EQ(ModeOf("config.dat"), mode_t(0640));
    EXPECT_EQ(TestDir::TempFiles("."), 2);  // the two planted links only
}

// A write that runs out of room part way is a failure and leaves the previous file whole;
// a folder or device of that name is never renamed over; a link keeps pointing at its file.
TEST(DataFile, UserFileWritesReplaceTheOldFileOnlyWhenWhole) {
    TestDir dir;
    const std::string old(50000, 'o'), large(200000, 'n');
    ASSERT_EQ(UserFileWrite(int32_t(old.size()), 0, "r.dat", old.data()), int32_t(old.size()));
    testing::internal::CaptureStderr();
    {
        DiskFullAfter full(120000);
        ASSERT_TRUE(full.ok());
        EXPECT_EQ(UserFileWrite(int32_t(large.size()), 0, "r.dat", large.data()), 0);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Slurp("r.dat"), old);
    EXPECT_EQ(TestDir::TempFiles("."), 0);
    EXPECT_NE(err.find("./r.dat"), std::string::npos) << err;  // the path as the system names it
    EXPECT_EQ(err.find(".\\"), std::string::npos) << err;

    EXPECT_EQ(UserFileWrite(int32_t(large.size()), 0, "r.dat", large.data()), int32_t(large.size()));
    EXPECT_EQ(Slurp("r.dat"), large);

    ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
    std::filesystem::create_directory("folder.dat");
    testing::internal::CaptureStderr();
    EXPECT_EQ(UserFileWrite(3, 0, "pipe.dat", "xyz"), 0);
    EXPECT_EQ(UserFileWrite(3, 0, "folder.dat", "xyz"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_fifo("pipe.dat"));
    EXPECT_TRUE(std::filesystem::is_directory("folder.dat"));

    std::filesystem::create_directory("saves");
    ASSERT_EQ(UserFileWrite(3, 0, "saves\\real.dat", "abc"), 3);
    std::filesystem::create_symlink("saves/real.dat", "link.dat");
    EXPECT_EQ(UserFileWrite(3, 0, "link.dat", "xyz"), 3);
    EXPECT_TRUE(std::filesystem::is_symlink("link.dat"));
    EXPECT_EQ(Slurp("saves/real.dat"), "xyz");
}

// What the screen draws: over the recording device, the frame after the first one holds the
// black screen and the built-in picture at (120, 176) 400 x 128, textured with a 320 x 80 image.
struct DrawProbe {
    static int frames;
    static bool sawPicture;
    static int slotsInUse;
    static void Present() {
        ++frames;
        compat::Recording* rec = compat::RecordingOf(gD3DDevice);
        for (const compat::RecordedDraw& d : rec->draws)
            if (d.texture && d.vertices() == 4 && d.F(0, 0) == 120.0f && d.F(3, 0) == 520.0f && d.F(3, 1) == 304.0f)
                sawPicture = true;
        rec->Clear();
        slotsInUse = 0;
        for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i) slotsInUse += gTextureTable[i].inUse;
    }
    static uint32_t Pressed() { return frames >= 61 ? 0x10 : 0; }
};
int DrawProbe::frames = 0;
bool DrawProbe::sawPicture = false;
int DrawProbe::slotsInUse = 0;

TEST(DataFile, TheScreenShowsTheBuiltInPictureAndGivesItsTextureBack) {
    gD3DDevice = compat::CreateRecordingDevice();
    RenderDeviceSet(gD3DDevice);
    gRenderDrawFlag = 1;  // as on the draw step of a frame
    TextureTableInit();
    const ReadErrorHooks hooks{DrawProbe::Present, DrawProbe::Pressed};
    ReadErrorSetHooks(&hooks);
    EXPECT_EQ(ReadErrorScreen(), 0);
    ReadErrorSetHooks(nullptr);
    EXPECT_EQ(DrawProbe::frames, 62);
    EXPECT_TRUE(DrawProbe::sawPicture);
    EXPECT_EQ(DrawProbe::slotsInUse, 1);  // the picture's texture while the screen shows
    int inUse = 0;
    for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i) inUse += gTextureTable[i].inUse;
    EXPECT_EQ(inUse, 0);
    RenderDeviceSet(nullptr);
    gRenderDrawFlag = 0;
    gD3DDevice->Release();
    gD3DDevice = nullptr;
}

}  // namespace
