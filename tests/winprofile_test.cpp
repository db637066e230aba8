#include "win/compat/winprofile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vk_profile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = (dir_ / "test.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string Get(const char* section, const char* key, const char* def = "DEF") {
        char buf[64];
        GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file_.c_str());
        return buf;
    }
    std::string Contents() {
        std::ifstream f(file_, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    std::string file_;
};

TEST_F(ProfileTest, ReadsSectionsKeysAndLineEndsAsWindowsDoes) {
    Write("; comment\r\n[Control]\r\nPad1KeyMap = 01020304 \r\nname=\"quoted value\"\n"
          "empty=\n[screen]\nResolution=800x600\nFrameSkip=1");  // last line without LF
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {
        {"Control", "Pad1KeyMap", "01020304"},
        {"CONTROL", "pad1keymap", "01020304"},  // names without regard to case
        {"Control", "name", "quoted value"},
        {"Control", "empty", ""},                // present but empty: not the default
        {"Control", "Resolution", "DEF"},        // key of another section
        {"Screen", "Resolution", "800x600"},
        {"Screen", "FrameSkip", "1"},
        {"Missing", "FrameSkip", "DEF"},
    };
    for (auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.want) << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "FrameSkip", 7, file_.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Nothing", 7, file_.c_str()), 7u);
    EXPECT_EQ(int(GetPrivateProfileIntA("Screen", "Resolution", 7, file_.c_str())), 800);
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndTruncatesToBuffer) {
    char buf[4];
    DWORD n = GetPrivateProfileStringA("A", "B", "longdefault", buf, sizeof buf,
                                       (dir_ / "none.ini").c_str());
    EXPECT_EQ(n, 3u);
    EXPECT_STREQ(buf, "lon");
    EXPECT_EQ(GetPrivateProfileIntA("A", "B", -5, (dir_ / "none.ini").c_str()), UINT(-5));
}

TEST_F(ProfileTest, WritesCreateReplaceAndDelete) {
    ASSERT_TRUE(WritePrivateProfileStringA("Control", "KeyBoardPlayer", "1", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Screen", "FullScreen", "0", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("control", "keyboardplayer", "2", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Control", "KeyBoardMap", "2c2d2e1c3b", file_.c_str()));
    EXPECT_EQ(Contents(),
              "[Control]\r\nkeyboardplayer=2\r\nKeyBoardMap=2c2d2e1c3b\r\n[Screen]\r\nFullScreen=0\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("Control", "keyboardplayer", nullptr, file_.c_str()));
    EXPECT_EQ(Get("Control", "KeyBoardPlayer"), "DEF");
    ASSERT_TRUE(WritePrivateProfileStringA("Control", nullptr, nullptr, file_.c_str()));
    EXPECT_EQ(Contents(), "[Screen]\r\nFullScreen=0\r\n");
    // Backslashes of a Windows path are the folder separator.
    std::string winPath = file_;
    for (auto& c : winPath)
        if (c == '/') c = '\\';
    EXPECT_EQ(Get("Screen", "FullScreen"), "0");
    char buf[8];
    GetPrivateProfileStringA("Screen", "FullScreen", "", buf, sizeof buf, winPath.c_str());
    EXPECT_STREQ(buf, "0");
}

// A FIFO where the settings file should be gives the defaults at once; a rewrite never writes
// through a link planted at a temporary name, keeps the file's mode and leaves no temporary.
TEST_F(ProfileTest, RewritesKeepTheModeAndNeverFollowPlantedLinks) {
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    EXPECT_EQ(Get("Screen", "FullScreen"), "DEF");
    std::filesystem::remove(file_);
    const std::string victim = (dir_ / "victim").string();
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, file_ + ".tmp");
    ASSERT_TRUE(WritePrivateProfileStringA("Screen", "FullScreen", "1", file_.c_str()));
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Screen", "FullScreen", "0", file_.c_str()));
    EXPECT_EQ(Contents(), "[Screen]\r\nFullScreen=0\r\n");
    struct stat st;
    ASSERT_EQ(lstat(file_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    std::string kept;
    std::getline(std::ifstream(victim), kept);
    EXPECT_EQ(kept, "keep");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) entries += e.path().filename() != "";
    EXPECT_EQ(entries, 3) << "the file, the planted link and its target only";
}

// Start-up reads some 26 keys: a file that has not changed is read from the disk once, and read
// again as soon as it changes. A file far beyond any settings file is not read at all.
TEST_F(ProfileTest, AnUnchangedFileIsReadOnceAndAHugeOneNotAtAll) {
    auto age = [this] {  // as a settings file is: written long before the start
        struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file_.c_str(), old, 0), 0);
    };
    std::string text = "[Control]\n";
    for (int i = 0; i < 26; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i * 3) + "\n";
    Write(text);
    age();
    const uint64_t before = compat::ProfileFileReads();
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(GetPrivateProfileIntA("Control", ("Key" + std::to_string(i)).c_str(), -1, file_.c_str()),
                  UINT(i * 3));
    EXPECT_EQ(compat::ProfileFileReads() - before, 1u);

    ASSERT_TRUE(WritePrivateProfileStringA("Control", "Key5", "77", file_.c_str()));
    EXPECT_EQ(Get("Control", "Key5"), "77");
    Write(text + "Key26=9\n");  // changed by someone else, just now
    EXPECT_EQ(Get("Control", "Key26"), "9");
    EXPECT_EQ(Get("Control", "Key5"), "15");

    // 100 MB of new lines would take minutes and gigabytes to parse: refused with a message.
    Write("[Control]\nKey1=5\n");
    std::filesystem::resize_file(file_, compat::kProfileFileMax + 1);
    age();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get("Control", "Key1"), "DEF");
    EXPECT_EQ(Get("Control", "Key1"), "DEF");
    EXPECT_FALSE(WritePrivateProfileStringA("Control", "Key1", "6", file_.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("test.ini"), std::string::npos) << err;
    EXPECT_EQ(std::filesystem::file_size(file_), compat::kProfileFileMax + 1);
}

}  // namespace
