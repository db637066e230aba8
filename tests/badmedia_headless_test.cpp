// The real program over a damaged media tree: one file of each kind cut to half its size,
// overwritten with garbage, emptied or taken away; and over damaged settings files, which are
// read as far as they make sense and kept as they are. A missing or unreadable archive or font
// shows the read-error screen and waits for a retry; damaged archives, sounds, music and demos
// cost their pictures or sounds (soft assertions where a part could not be read) while the
// game plays on into a stage and ends cleanly, with nothing leaked. The same table runs in the
// sanitizer build, where any bad read of the damaged bytes stops the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/headless_trace.h"

namespace {

enum class Damage { Half, Garbage, Empty, Missing };

// What the run must show: play reaches a stage (the game row) / the read-error screen for the
// file / the attract reached (the demos are read only there) / play reaches a stage and the
// damaged file of the program folder is left byte for byte as it was.
enum class Outcome { Plays, ReadError, Attract, Kept };

struct BadMediaCase {
    const char* name;  // test name
    const char* file;  // below media/ (below the program folder for Kept)
    Damage damage;
    Outcome outcome;
};

const BadMediaCase kCases[] = {
    {"StageArchiveHalf", "cdimg/st1_rs.kar", Damage::Half, Outcome::Plays},
    {"EnemyArchiveGarbage", "cdimg/zako.kar", Damage::Garbage, Outcome::Plays},
    {"BulletArchiveEmpty", "cdimg/tama_rs.kar", Damage::Empty, Outcome::Plays},
    {"ShipArchiveGarbage", "cdimg/jiki.kar", Damage::Garbage, Outcome::Plays},
    {"ShipArchiveMissing", "cdimg/jiki.kar", Damage::Missing, Outcome::ReadError},
    {"VoiceArchiveHalf", "cdimg/game_vo.kar", Damage::Half, Outcome::Plays},
    {"FontHalf", "cdimg/font.bin", Damage::Half, Outcome::Plays},
    {"FontGarbage", "cdimg/font.bin", Damage::Garbage, Outcome::Plays},
    {"FontMissing", "cdimg/font.bin", Damage::Missing, Outcome::ReadError},
    {"SoundBankGarbage", "se.bin", Damage::Garbage, Outcome::Plays},
    {"VoiceBankHalf", "voice.bin", Damage::Half, Outcome::Plays},
    {"VoiceBankMissing", "voice.bin", Damage::Missing, Outcome::Plays},
    {"MusicGarbage", "bgm/02.wav", Damage::Garbage, Outcome::Plays},
    {"MusicHalf", "bgm/02.wav", Damage::Half, Outcome::Plays},
    {"StreamedMusicGarbage", "bgm/qz2bgm02.ogg", Damage::Garbage, Outcome::Plays},
    {"DemoGarbage", "cdimg/demo1.dat", Damage::Garbage, Outcome::Attract},
    {"DemoHalf", "cdimg/demo1.dat", Damage::Half, Outcome::Attract},
    {"SettingsGarbage", "config.ini", Damage::Garbage, Outcome::Kept},
    {"KeyMapGarbage", "keyconf.ini", Damage::Garbage, Outcome::Kept},
    {"PadMapGarbage", "joyconf.dat", Damage::Garbage, Outcome::Kept},
};

// A fixed pattern of SIZE bytes: every run of the table damages a file alike.
std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 0x9E3779B9u;
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = char(x >> 24);
    }
    return bytes;
}

void PrintTo(const BadMediaCase& c, std::ostream* os) { *os << c.name; }

// A media tree of links to the built one, but for FILE, which is damaged as asked (a real
// file of its own, never the built one).
void DamagedMediaTree(const std::string& dir, const BadMediaCase& c) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(VK_BUILD_DIR) / "media";
    for (const auto& e : fs::recursive_directory_iterator(built)) {
        const fs::path to = fs::path(dir) / "media" / fs::relative(e.path(), built);
        if (e.is_directory()) fs::create_directories(to);
        else fs::create_symlink(e.path(), to);
    }
    const fs::path target = fs::path(dir) / "media" / c.file;
    const fs::path source = built / c.file;
    ASSERT_TRUE(fs::exists(source)) << source;
    fs::remove(target);
    const auto size = fs::file_size(source);
    std::string bytes;
    switch (c.damage) {
    case Damage::Missing: return;
    case Damage::Empty: break;
    case Damage::Half: {
        std::ifstream in(source, std::ios::binary);
        bytes.resize(size / 2);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        break;
    }
    case Damage::Garbage: bytes = Garbage(size); break;
    }
    std::ofstream(target, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

class BadMedia : public testing::TestWithParam<BadMediaCase> {};

TEST_P(BadMedia, TheGameGoesOnOrWaitsAndEndsCleanly) {
    const BadMediaCase& c = GetParam();
    const bool save = c.outcome == Outcome::Kept;
    const std::string exe = ProgramFolder(std::string("badmedia_") + c.name, save);
    const std::string dir = std::filesystem::path(exe).parent_path().string();
    const std::string saved = Garbage(3000);
    if (save) std::ofstream(dir + "/" + c.file, std::ios::binary).write(saved.data(), std::streamsize(saved.size()));
    else DamagedMediaTree(dir, c);
    if (HasFatalFailure()) return;
    // From boot into stage 1 on EASY with MARVET, invulnerable, shot mashed; or, for the
    // attract's demos, no key at all.
    const std::string toStage =
        "--devflags 0x40 --press 300:Return --press 420:Return --press 560:Return --press 600:Return "
        "--press 720:Z --press 805:Down --press 820:Right --press 850:Z --press 940:Down "
        "--press 955:Down --press 970:Down --press 985:Z --mash 1100:2900:Z";
    const std::string keys = c.outcome == Outcome::Attract ? "" : toStage;
    auto r = RunHeadless("--logic-only --frames 3000 " + keys, dir + "/lock", exe);
    ASSERT_TRUE(r.ran()) << r.output.substr(0, 4000);
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
    EXPECT_EQ(r.summary.at("exit"), 0);
    EXPECT_EQ(r.summary.at("leaks"), 0);
    EXPECT_EQ(r.summary.at("frames"), 3000);
    const std::string readError = std::string("media/") + c.file + " (read-error screen shown";
    switch (c.outcome) {
    case Outcome::Kept:
        EXPECT_EQ(HeadlessReadAll(dir + "/" + c.file), saved);
        [[fallthrough]];
    case Outcome::Plays:
        EXPECT_EQ(r.summary.at("maxrow"), 31) << r.output.substr(0, 4000);
        EXPECT_EQ(r.output.find(readError), std::string::npos);
        break;
    case Outcome::ReadError:
        EXPECT_NE(r.output.find(readError), std::string::npos) << r.output.substr(0, 4000);
        break;
    case Outcome::Attract:
        EXPECT_GE(r.summary.at("loops"), 1);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, BadMedia, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadMediaCase>& i) { return std::string(i.param.name); });

}  // namespace
