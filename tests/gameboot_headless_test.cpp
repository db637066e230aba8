// The real program through the headless runner: it boots to the title scene's row with every
// soft assertion a refusal of a part not built yet, every pass of the top-level loop comes back
// to the same object, texture, archive, file and heap counts, one key script gives the same
// trace twice, and bad input (a corrupt config.dat, a missing scene archive, every button on
// every frame) neither crashes nor writes anything unasked. These are plays with no pictures:
// the runs are logic-only, but for the one that waits on the clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {


std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every "assertion failed" line of the run names a part that is not built yet.
void ExpectOnlyRefusals(const HeadlessResult& r) {
    EXPECT_EQ(r.summary.at("asserts"), r.summary.at("pending") + r.summary.at("refused"));
    for (const std::string& line : Lines(r.output)) {
        if (line.rfind("assertion failed:", 0) == 0) {
            EXPECT_NE(line.find("not built"), std::string::npos) << line;
        }
    }
}

TEST(GameBoot, BootsToTheTitleRowWithResourcesBackAtBaseline) {
    std::string exe = ProgramFolder("boot", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    auto r = RunHeadless("--logic-only --frames 2500 --trace '" + dir + "/trace.txt'", dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("quit"), 0);
    EXPECT_EQ(r.summary.at("boxes"), 0);
    ExpectOnlyRefusals(r);
    // The title's row runs first and times out to the attract demo, which plays the shipped
    // demo 1 (stage 1's row) without a soft assertion; the demo files are all readable.
    EXPECT_EQ(r.output.find("cannot be read"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("scene not built"), std::string::npos);
    EXPECT_GE(r.summary.at("loops"), 1);
    EXPECT_EQ(r.summary.at("leaks"), 0);

    auto lines = Lines(HeadlessReadAll(dir + "/trace.txt"));
    ASSERT_GE(lines.size(), 390u);  // one line per game frame after the first pass
    bool sawTitle = false, sawDemo = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<std::string> f;
        for (std::string w; in >> w;) f.push_back(w);
        ASSERT_EQ(f.size(), 26u) << lines[i];
        EXPECT_EQ(std::stoul(f[0]), i + 1);
        EXPECT_EQ(f[25].size(), 16u);
        if (f[1] == "25") sawTitle = true;
        if (f[1] == "2") sawDemo = sawTitle;
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_TRUE(sawDemo) << "the attract demo's stage after the title";
    // No config.dat appears unasked (the boot reads it and finds none).
    EXPECT_FALSE(std::filesystem::exists(dir + "/config.dat"));
}

TEST(GameBoot, OneKeyScriptGivesTheSameTraceTwice) {
    std::string exe = ProgramFolder("trace2", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    const std::string keys = "--press 30:Return --press 61:Z:5 --press 90:Up --press 150:Return --devflags 0x40";
    auto a = RunHeadless("--logic-only --frames 300 " + keys + " --trace '" + dir + "/a.txt'", dir + "/lock", exe);
    auto b = RunHeadless("--logic-only --frames 300 " + keys + " --trace '" + dir + "/b.txt'", dir + "/lock", exe);
    ASSERT_TRUE(a.ran() && b.ran()) << a.output << b.output;
    std::string ta = HeadlessReadAll(dir + "/a.txt"), tb = HeadlessReadAll(dir + "/b.txt");
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST(GameBoot, ACorruptConfigDatAndEveryButtonOnEveryFrame) {
    std::string exe = ProgramFolder("mash", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    std::string junk(44560, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 2654435761u) >> 13);
    {
        std::ofstream f(dir + "/config.dat", std::ios::binary);
        f << junk;
    }
    auto r = RunHeadless("--logic-only --frames 10000 --mash 1:10000:Return,Z,X,C,Up,Down,Left,Right", dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output.substr(0, 2000);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.summary.at("quit"), 0);
    ExpectOnlyRefusals(r);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    EXPECT_EQ(HeadlessReadAll(dir + "/config.dat"), junk);  // nothing written that was not asked
}

// The start removes the temporary files an interrupted save left (this user's regular files of
// their names only), and a FIFO where config.dat or keyconf.ini should be never holds it up.
TEST(GameBoot, TheStartSweepsLeftoverTemporariesAndNeverWaitsOnAFifo) {
    std::string exe = ProgramFolder("sweep", true);
    std::string dir = std::filesystem::path(exe).parent_path().string();
    std::filesystem::create_directories(dir + "/replay/novi");
    const std::vector<std::string> ours{"config.dat.tmp-a1b2c3", "replay/novi/novi_1000_2601010000.dat.tmp-zz9zz9"};
    const std::vector<std::string> others{"notes.tmp", "config.dat.tmp", "replay/novi/keep.tmp-abc"};
    for (const auto& n : ours) std::ofstream(dir + "/" + n) << "half a save";
    for (const auto& n : others) std::ofstream(dir + "/" + n) << "not ours";
    std::filesystem::create_symlink("notes.tmp", dir + "/keyconf.ini.tmp-qqqqqq");
    for (const char* n : {"/config.dat", "/keyconf.ini"}) ASSERT_EQ(mkfifo((dir + n).c_str(), 0600), 0);
    auto r = RunHeadless("--frames 600", dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary.at("frames"), 600);
    for (const auto& n : ours) EXPECT_FALSE(std::filesystem::exists(dir + "/" + n)) << n;
    for (const auto& n : others) EXPECT_EQ(HeadlessReadAll(dir + "/" + n), "not ours") << n;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/keyconf.ini.tmp-qqqqqq"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/config.dat"));
}

TEST(GameBoot, AMissingSceneArchiveShowsTheReadErrorAndGoesOnOnceItIsBack) {
    std::string dir = TestTempDir("noarchive");
    std::string exe = dir + "/vk_headless";
    std::filesystem::copy_file(VK_HEADLESS, exe);
    std::filesystem::copy(std::string(VK_BUILD_DIR) + "/media", dir + "/media",
                          std::filesystem::copy_options::recursive);
    const std::string archive = dir + "/media/cdimg/cs_title.kar";
    std::filesystem::rename(archive, archive + ".away");
    // The archive comes back while the read-error screen waits: late enough that a slow start
    // still meets the missing file, with frames enough after it to reach the title.
    std::thread restore([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        std::filesystem::rename(archive + ".away", archive);
    });
    // Drawn frames: the archive comes back by the clock, so the run must take seconds.
    auto r = RunHeadless("--frames 15000 --mash 1:15000:Z", dir + "/lock", exe);
    restore.join();
    ASSERT_TRUE(r.ran()) << r.output.substr(0, 2000);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("data file cannot be read: media/cdimg/cs_title.kar"), std::string::npos) << r.output;
    EXPECT_EQ(r.summary.at("maxrow"), 25);  // the title's row was reached once the archive was back
    EXPECT_EQ(r.summary.at("leaks"), 0);
}

}  // namespace
