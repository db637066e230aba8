// Installing and where an installed game writes: cmake --install lays out the program, its
// media, a desktop entry and an icon under a prefix; the installed program finds its media
// there; a program whose folder it cannot write keeps what it writes (config.dat, replays,
// unlocked wallpapers) under $XDG_DATA_HOME/varnosk (default ~/.local/share/varnosk) and
// changes nothing in its own folder. The runs as a player without write access go as the user
// "nobody" when the tests run as root (root may write anywhere), else the folder is made
// read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "src/game/configdat.h"
#include "src/title/extras.h"
#include "tests/headless_run.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Output and exit status of a shell command.
std::pair<int, std::string> Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return {-1, out};
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// Every file below the folder with its size and modification time (links as they are).
std::map<std::string, std::string> Listing(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[e.path().string()] = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                                 std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

// A folder the player may write (owned by "nobody" when the tests run as root).
std::string PlayerFolder(const std::string& name) {
    const std::string dir = TestTempDir(name);
    if (::geteuid() == 0) (void)::chown(dir.c_str(), 65534, 65534);
    return dir;
}

// The command prefix that runs a program as a player who cannot write the program's folder:
// "nobody" for root; for anyone else the folder itself is made read-only first.
std::string AsPlayer(const std::string& programFolder) {
    if (::geteuid() == 0) return "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(programFolder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    return "";
}

// Sets an environment variable for the scope (unset: null), putting the old value back after.
struct EnvSet {
    std::string name;
    std::string old;
    bool had;
    EnvSet(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        if (value) ::setenv(n, value, 1);
        else ::unsetenv(n);
    }
    ~EnvSet() {
        if (had) ::setenv(name.c_str(), old.c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

}  // namespace

// The prefix holds the program, the media tree, the desktop entry and a PNG icon; the installed
// program lists its options with --help, and started from its prefix by a player finds its
// media (it plays on until stopped instead of refusing at once) and writes nothing there.
TEST(Install, TheInstalledProgramFindsItsMediaAndWritesOnlyUnderTheDataHome) {
    const std::string prefix = TestTempDir("install_prefix");
    auto installed = Shell("cmake --install '" VK_BUILD_DIR "' --prefix '" + prefix + "'");
    ASSERT_EQ(installed.first, 0) << installed.second;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/varnosk"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/varnosk/media/cdimg/system.kar"));
    EXPECT_EQ(fs::file_size(prefix + "/share/varnosk/media/cdimg/system.kar"),
              fs::file_size(VK_BUILD_DIR "/media/cdimg/system.kar"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/varnosk/media/bg_xga/01.temo.bm_"));
    EXPECT_FALSE(fs::exists(prefix + "/share/varnosk/media/.stamp"));
    const std::string desktop = Slurp(prefix + "/share/applications/varnosk.desktop");
    EXPECT_NE(desktop.find("[Desktop Entry]"), std::string::npos);
    EXPECT_NE(desktop.find("\nExec=varnosk\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=varnosk\n"), std::string::npos);
    EXPECT_EQ(Slurp(prefix + "/share/icons/hicolor/128x128/apps/varnosk.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

    auto help = Shell("'" + prefix + "/bin/varnosk' --help");
    EXPECT_EQ(help.first, 0);
    for (const char* option : {"-fps", "-nosound", "-vsync=slow", "-vsync=no", "-640x480", "-1600x1200", "--help",
                               "XDG_DATA_HOME"})
        EXPECT_NE(help.second.find(option), std::string::npos) << option << "\n" << help.second;

    for (const auto& e : fs::recursive_directory_iterator(prefix)) fs::permissions(e.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string home = PlayerFolder("install_home"), lock = PlayerFolder("install_lock");
    const auto before = Listing(prefix);
    EnvSet h("HOME", home.c_str()), x("XDG_DATA_HOME", nullptr), v("VARNOSK_HEADLESS", "1"),
        l("VARNOSK_LOCK_DIR", lock.c_str());
    // Started from elsewhere; a refused start (no media) ends at once with status 1, a running
    // game is stopped by the time limit (status 124).
    auto run = Shell("cd / && SDL_AUDIODRIVER=dummy timeout -s TERM 4 " + AsPlayer(prefix + "/share/varnosk") + "'" + prefix +
                     "/bin/varnosk'");
    EXPECT_EQ(run.first, 124) << run.second;
    EXPECT_EQ(Listing(prefix), before);
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/varnosk"));
}

// A program folder the player cannot write: the title's START writes config.dat, leaving the
// gallery unlocks the wallpapers of pictures 54..66; all of it lands in the data home (the
// XDG_DATA_HOME given, or ~/.local/share), the wallpapers descrambled from the shipped files,
// and the program folder is left exactly as it was.
TEST(UserFolder, AProgramFolderThePlayerCannotWriteKeepsItsFilesUnderTheDataHome) {
    for (const bool xdgGiven : {true, false}) {
        SCOPED_TRACE(xdgGiven ? "XDG_DATA_HOME given" : "default");
        const std::string exe = ProgramFolder(xdgGiven ? "userfolder_xdg" : "userfolder_home", true);
        const std::string dir = fs::path(exe).parent_path().string();
        const std::string home = PlayerFolder(xdgGiven ? "uf_home_x" : "uf_home"), xdg = PlayerFolder("uf_xdg");
        const std::string lock = PlayerFolder(xdgGiven ? "uf_lock_x" : "uf_lock");
        const std::string data = (xdgGiven ? xdg : home + "/.local/share") + "/varnosk/";
        EnvSet h("HOME", home.c_str()), x("XDG_DATA_HOME", xdgGiven ? xdg.c_str() : nullptr);
        const std::string player = AsPlayer(dir);
        const auto before = Listing(dir);
        std::string keys = "--frames 700 --press 300:Return --press 400:Down --press 410:Down --press 420:Down "
                           "--press 460:Return --press 560:X";
        HeadlessResult r = player.empty() ? RunHeadless(keys, lock, exe)
                                          : RunHeadless(player.substr(player.find(' ') + 1) + "'" + exe + "' " + keys, lock,
                                                        "/usr/bin/setpriv");
        ASSERT_TRUE(r.ran()) << r.output;
        EXPECT_EQ(r.summary.at("asserts"), 0) << r.output;
        EXPECT_EQ(Listing(dir), before);
        EXPECT_EQ(Slurp(data + "config.dat").size(), size_t(CONFIGDAT_SIZE));
        for (int k = 53; k < 66; ++k) {
            char name[64];
            std::string shipped = std::string(VK_BUILD_DIR) + "/media/bg_xga/" + GalleryWallpaperName(k, name, sizeof name);
            shipped.back() = '_';
            std::string picture = Slurp(shipped);
            ASSERT_GE(picture.size(), size_t(2 * GALLERY_SCRAMBLED_BYTES));
            GalleryKeystreamApply(reinterpret_cast<uint8_t*>(picture.data()));
            EXPECT_EQ(Slurp(data + "media/bg_xga/" + name), picture) << k;
        }
        if (xdgGiven) {
            EXPECT_FALSE(fs::exists(home + "/.local")) << "nothing outside the data home";
        }
    }
}
