#include "win/compat/winfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testdir.h"
#include "win/compat/windows.h"

namespace {

TEST(WinFile, CreateWriteReadSeekClose) {
    TestDir dir;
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
    EXPECT_EQ(CreateFileA("save\\a.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileAttributesA("save") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("save\\none.bin"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(CreateDirectoryA("save", nullptr));
    EXPECT_TRUE(DeleteFileA("save\\a.bin"));
    EXPECT_TRUE(RemoveDirectoryA("save"));
}

TEST(WinFile, FindListsMatchingNamesInOrder) {
    TestDir dir;
    for (const char* name : {"replay/r02.dat", "replay/R01.DAT", "replay/notes.txt", "replay/r03.dat"})
        TestDir::Write(name, std::string("x"));
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA("Replay\\*.dat", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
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
    EXPECT_EQ(compat::HostPath("media\\new\\file.bin"), "Media/new/file.bin");
    FILE* f = WinFopen("MEDIA\\CDIMG\\SYSTEM.KAR", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

}  // namespace
