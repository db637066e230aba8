/*
 * Runs the Win32-style file calls on real files and checks both what they return and what is left
 * on disk. Each test starts with a TestDir; relative names then mean the same tree whether they
 * reach the Win32 calls with backslashes or std::filesystem with slashes. HostPath shows how a
 * name is translated, while CreateFileA and WinFopen show what opening that name does. The user
 * folder is state shared by the whole process, so the test that sets it also takes it out of use
 * before ending; otherwise later lookups would still go there.
 */
#include "win/compat/winfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/testdir.h"
#include "win/compat/windows.h"

namespace {

TEST(WinFile, CreateWriteReadSeekClose) {
    TestDir dir;
    // CreateFileA makes files but not folders, so the parent has to exist first.
    CreateDirectoryA("save", nullptr);
    HANDLE h = CreateFileA("save\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_TRUE(CloseHandle(h));

    h = CreateFileA("SAVE\\A.BIN", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "names are found ignoring case";
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    // Offset 6 of the 11 bytes leaves 5, so the 16-byte read succeeds with a short count. The read
    // after it starts at the end and still returns TRUE; only the count of 0 tells the caller that
    // the file is finished.
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buf[16] = {};
    EXPECT_TRUE(ReadFile(h, buf, 16, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_TRUE(ReadFile(h, buf, 16, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(compat::FileHandleClose(h)) << "a closed handle is not closed twice";

    EXPECT_EQ(CreateFileA("save\\none.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Fails because a.bin still exists, the reverse of the OPEN_EXISTING case above, which fails
    // because its file is absent.
    EXPECT_EQ(CreateFileA("save\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileAttributesA("save") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("save\\none.bin"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(CreateDirectoryA("save", nullptr));
    // The file goes first, since RemoveDirectoryA takes only an empty folder.
    EXPECT_TRUE(DeleteFileA("save\\a.bin"));
    EXPECT_TRUE(RemoveDirectoryA("save"));
}

TEST(WinFile, FindListsMatchingNamesInOrder) {
    TestDir dir;
    // r02 is written before R01, so the sorted result expected below cannot come from creation
    // order, and R01.DAT must match the lower-case pattern.
    for (const char* name : {"replay/r02.dat", "replay/R01.DAT", "replay/notes.txt", "replay/r03.dat"})
        TestDir::Write(name, std::string("x"));
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA("Replay\\*.dat", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already filled fd with the first match; a list built from FindNextFileA
    // alone would lack R01.DAT.
    std::vector<std::string> names{fd.cFileName};
    while (FindNextFileA(h, &fd)) names.push_back(fd.cFileName);
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(names, (std::vector<std::string>{"R01.DAT", "r02.dat", "r03.dat"}));
    EXPECT_EQ(FindFirstFileA("replay\\*.bin", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA("absent\\*.*", &fd), INVALID_HANDLE_VALUE);
}

TEST(WinFile, HostPathAndFopen) {
    TestDir dir;
    TestDir::Write("Media/CdImg/System.kar", std::string("k"));
    EXPECT_EQ(compat::HostPath("media\\cdimg\\system.kar"), "Media/CdImg/System.kar");
    // Only the first folder exists, so it takes its spelling on disk, while the parts not found
    // keep the spelling asked for. This gives a usable path for a file yet to be created.
    EXPECT_EQ(compat::HostPath("media\\new\\file.bin"), "Media/new/file.bin");
    FILE* f = WinFopen("MEDIA\\CDIMG\\SYSTEM.KAR", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

// A FIFO with no writer, a folder or a device is refused at once by every way of opening a
// file (an ordinary open of the FIFO would wait for a writer for ever); listings tell each
// kind of entry apart.
TEST(WinFile, OnlyRegularFilesOpenAndListingsNameEachKind) {
    TestDir dir;
    TestDir::Write("f/plain.dat", std::string("x"));
    ASSERT_EQ(mkfifo("f/pipe.dat", 0600), 0);
    std::filesystem::create_directory("f/folder.dat");
    // A link's target is relative to the folder holding the link, so this points to f/plain.dat.
    std::filesystem::create_symlink("plain.dat", "f/link.dat");
    std::filesystem::create_symlink("folder.dat", "f/linkdir.dat");
    for (const char* path : {"f\\pipe.dat", "f\\folder.dat", "/dev/null"}) {
        for (DWORD access : {GENERIC_READ, GENERIC_WRITE})
            for (DWORD how : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS}) {
                // Cleared on each pass, so that the code checked below must come from this call
                // and not from the previous refusal.
                SetLastError(0);
                EXPECT_EQ(CreateFileA(path, access, 0, nullptr, how, 0, nullptr), INVALID_HANDLE_VALUE) << path;
                EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << path;
            }
        for (const char* mode : {"rb", "wb", "ab", "r+b"}) EXPECT_EQ(WinFopen(path, mode), nullptr) << path << " " << mode;
    }
    // CREATE_ALWAYS and "wb" were among the attempts, so this shows that none of them replaced the
    // pipe with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo("f/pipe.dat"));
    FILE* f = WinFopen("f\\link.dat", "rb");  // a link to a regular file opens it
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA("f\\*.dat", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::pair<std::string, DWORD>> seen{{fd.cFileName, fd.dwFileAttributes}};
    while (FindNextFileA(h, &fd)) seen.emplace_back(fd.cFileName, fd.dwFileAttributes);
    FindClose(h);
    // Compared as a whole, so order and exact attribute bits both count. link.dat precedes
    // linkdir.dat because '.' sorts before 'd'. A link to a folder carries both bits: its own and
    // its target's.
    const std::vector<std::pair<std::string, DWORD>> kinds{
        {"folder.dat", FILE_ATTRIBUTE_DIRECTORY},
        {"link.dat", FILE_ATTRIBUTE_REPARSE_POINT},
        {"linkdir.dat", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
        {"pipe.dat", FILE_ATTRIBUTE_DEVICE},
        {"plain.dat", FILE_ATTRIBUTE_ARCHIVE},
    };
    EXPECT_EQ(seen, kinds);
}

// Temporary files are made exclusively beside their file, never through a link, with the mode
// asked for; the sweep removes only regular files of their names.
TEST(WinFile, TemporaryFilesAreOwnAndSweptByName) {
    TestDir dir;
    const std::string root = dir.Path() + "/";
    std::set<std::string> made;
    for (int i = 0; i < 20; ++i) {
        std::string temp;
        // config.dat itself is never written here; its path only supplies the folder and the start
        // of the temporary name. Even passes ask for 0640, odd ones for 0600.
        HANDLE h = compat::TempFileCreate(root + "config.dat", i % 2 ? 0600 : 0640, &temp);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        EXPECT_TRUE(WriteFile(h, "t", 1, &n, nullptr));
        CloseHandle(h);
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(temp.rfind(root + "config.dat" + compat::TEMP_FILE_MARK, 0), 0u) << temp;
        // The check takes a bare name, so the folder part is cut off first.
        EXPECT_TRUE(compat::TempFileIsOurs(temp.substr(root.size()).c_str())) << temp;
        struct stat st;
        // lstat does not follow links, so a link in the file's place would fail the S_ISREG check.
        ASSERT_EQ(lstat(temp.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, mode_t(i % 2 ? 0600 : 0640));
        made.insert(temp);
    }
    EXPECT_EQ(made.size(), 20u) << "every temporary file has a name of its own";

    TestDir::Write("victim", std::string("keep"));
    std::filesystem::create_symlink("victim", "config.dat.tmp-aaaaaa");  // our name, but a link
    // Near misses, each in its own way: a suffix too short, no suffix, capitals in the suffix, no
    // mark, and nothing before the mark.
    for (const char* other : {"config.dat.tmp-abc", "config.dat.tmp", "config.dat.tmp-ABCDEF", "notes.txt", ".tmp-abcdef"})
        TestDir::Write(other, std::string("y"));
    // Counts the files removed: the 20 made above, without the link or the near misses.
    EXPECT_EQ(compat::TempFilesSweep("."), 20);
    for (const std::string& t : made) EXPECT_FALSE(std::filesystem::exists(t)) << t;
    EXPECT_TRUE(std::filesystem::is_symlink("config.dat.tmp-aaaaaa"));
    for (const char* other : {"victim", "config.dat.tmp-abc", "config.dat.tmp", "config.dat.tmp-ABCDEF", "notes.txt", ".tmp-abcdef"})
        EXPECT_TRUE(std::filesystem::exists(other)) << other;
    EXPECT_EQ(compat::TempFilesSweep("absent"), 0);
}

}  // namespace

// With a user folder in use, the user files' names (and only they: not a name that merely
// begins like one) go to it; a shipped file of the program folder is read from there until
// the user folder has its own copy, which then takes over. "." and ".\" name the user folder.
TEST(WinFile, AUserFolderTakesTheUserFilesAndReadsShippedOnesUntilItHasItsOwn) {
    TestDir dir;
    TestDir::Write("media/bg_xga/01.temo.bm_", std::vector<uint8_t>{1});
    TestDir::Write("media/cdimg/system.kar", std::vector<uint8_t>{1});
    TestDir::Write("config.ini", std::vector<uint8_t>{1});
    // Ends in a slash because the expected paths are formed by plain concatenation.
    const std::string user = dir.Path() + "/home/varnosk/";
    compat::UserFolderUse(user);
    EXPECT_TRUE(std::filesystem::is_directory(user));
    // host is relative to the user folder when toUser is set, otherwise to the program folder:
    // "replay\\0001.rep" becomes user + "replay/0001.rep", and "." becomes user alone.
    const struct {
        const char* path;
        bool toUser;
        const char* host;
    } kCases[] = {
        {"config.dat", true, "config.dat"},
        {".\\config.dat", true, "config.dat"},
        {"CONFIG.DAT", true, "CONFIG.DAT"},
        {"keyconf.ini", true, "keyconf.ini"},
        {"joyconf.dat", true, "joyconf.dat"},
        {"replay\\0001.rep", true, "replay/0001.rep"},
        {"MEDIA\\BG_XGA\\01.temo.bmp", true, "MEDIA/BG_XGA/01.temo.bmp"},
        {"config.ini", false, "config.ini"},                               // shipped, no own copy yet
        {"media\\bg_xga\\01.temo.bm_", false, "media/bg_xga/01.temo.bm_"},  // shipped
        {"media\\cdimg\\system.kar", false, "media/cdimg/system.kar"},
        {"config.dat.bak", false, "config.dat.bak"},
        {"replayer.dat", false, "replayer.dat"},
        {"media\\bg_xgb\\01.bmp", false, "media/bg_xgb/01.bmp"},
        {".", true, ""},
        {".\\", true, ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(compat::HostPath(c.path), (c.toUser ? user : std::string()) + c.host) << c.path;
    // The last part is a user file's name, yet a full path is not redirected.
    EXPECT_EQ(compat::HostPath((dir.Path() + "/config.dat").c_str()), dir.Path() + "/config.dat") << "absolute: as given";

    // Writing the shipped file makes the user's own copy, read from then on; the shipped one stays.
    FILE* f = WinFopen("config.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    std::fclose(f);
    EXPECT_EQ(compat::HostPath("config.ini"), user + "config.ini");
    // std::filesystem bypasses the redirection and sees the shipped file: still 1 byte, where the
    // 4 bytes of "mine" would show a write to the wrong copy.
    EXPECT_EQ(std::filesystem::file_size("config.ini"), 1u);
    compat::UserFolderUse("");
    EXPECT_EQ(compat::HostPath("config.dat"), "config.dat");
}
