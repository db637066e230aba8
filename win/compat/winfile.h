// The stand-in for the Win32 file and directory calls (and the C runtime's fopen as Windows
// programs use it), on POSIX.
//
// Paths are Windows paths as the program writes them: '\' and '/' both separate folders
// (backslashes become slashes at the system call), and a name that does not exist with the
// spelling given is looked up again ignoring case, folder by folder, as the Windows file
// system would find it. Drive letters are not supported. Handles are closed with CloseHandle
// (win/compat/windows.h), which hands file handles back here.
#pragma once
#include <cstdio>
#include <string>

#include "win/compat/wintypes.h"

// ---- CreateFile ----
constexpr DWORD GENERIC_READ = 0x80000000u, GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1, FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1, CREATE_ALWAYS = 2, OPEN_EXISTING = 3, OPEN_ALWAYS = 4, TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1, FILE_ATTRIBUTE_HIDDEN = 0x2, FILE_ATTRIBUTE_DIRECTORY = 0x10,
                FILE_ATTRIBUTE_ARCHIVE = 0x20, FILE_ATTRIBUTE_DEVICE = 0x40, FILE_ATTRIBUTE_NORMAL = 0x80,
                FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u, FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu, INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu,
                INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2;

// Opens or creates a file; INVALID_HANDLE_VALUE when it cannot. Only a regular file is ever
// opened: a folder, a FIFO, a device or a socket is refused with ERROR_ACCESS_DENIED at once,
// never waited on. Sharing flags, security, attributes and the template are accepted and
// ignored.
HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
// Reads up to `size` bytes; *read gets the count (0 at the end of the file). FALSE on an error.
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped);
// Writes `size` bytes; *written gets the count. FALSE when not everything could be written.
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
// The size's low 32 bits (the high ones into *high when given); INVALID_FILE_SIZE on error.
DWORD GetFileSize(HANDLE file, DWORD* high);
// Moves the position; returns its new low 32 bits, INVALID_SET_FILE_POINTER on error.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL FlushFileBuffers(HANDLE file);

// ---- folders and names ----
BOOL CreateDirectoryA(const char* path, void* security);  // FALSE when it exists or cannot be made
BOOL RemoveDirectoryA(const char* path);
BOOL DeleteFileA(const char* path);
BOOL MoveFileA(const char* from, const char* to);
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);
// MoveFileExA flags: replace an existing target (atomically, in one rename), and return only
// once the move is on the disk.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1, MOVEFILE_WRITE_THROUGH = 0x8;
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
// The bytes free to the caller and the total size of the file system holding the folder
// (any null pointer is skipped). FALSE when the folder cannot be probed.
BOOL GetDiskFreeSpaceExA(const char* folder, uint64_t* freeToCaller, uint64_t* total, uint64_t* totalFree);
DWORD GetFileAttributesA(const char* path);  // INVALID_FILE_ATTRIBUTES when absent

struct FILETIME {
    DWORD dwLowDateTime, dwHighDateTime;
};
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
    DWORD nFileSizeHigh, nFileSizeLow;
    DWORD dwReserved0, dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
// Lists the names of one folder that match the last part of the pattern ('*' and '?', case
// ignored), in name order, "." and ".." excluded. INVALID_HANDLE_VALUE when nothing matches.
// Attributes describe the entry itself: FILE_ATTRIBUTE_DIRECTORY for a folder,
// FILE_ATTRIBUTE_REPARSE_POINT for a symbolic link (with DIRECTORY when it names a folder),
// FILE_ATTRIBUTE_DEVICE for anything neither a regular file nor a folder (a FIFO, a device),
// FILE_ATTRIBUTE_ARCHIVE for a regular file. Names are given whole (a host name has at most 255
// bytes); they may hold bytes a Windows name never has ('\\', ':'), which callers check.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// ---- the C runtime ----
// fopen of a Windows path ("rb", "wb", "ab", "+" for both ways): the path is found as the file
// calls above find it, and, as CreateFileA, only a regular file is opened (never waited on).
FILE* WinFopen(const char* path, const char* mode);

namespace compat {

// The host path of a Windows path: separators made '/', and each part that does not exist
// with its spelling replaced by an existing entry of the same name ignoring case (parts that
// exist in no spelling are kept as given, so a new file is made with the name asked for).
// With a user folder in use, a relative path naming a user file ("config.dat", "config.ini",
// "keyconf.ini", "joyconf.dat", "replay\...", "media\bg_xga\...") is the user folder's copy
// when that exists or the working directory has none (its folders are made then), else the
// working directory's (a default or shipped file, only read); "." and ".\" name the user folder.
std::string HostPath(const char* path);
// The host path a write, a removal or a rename of the path goes to: HostPath's, except that a
// user file is always the user folder's copy (a shipped file is never changed in its place).
// The file calls above take it for every access that writes.
std::string HostPathForWrite(const char* path);
// FoldedPath: HostPath's part-by-part spelling of a host path ('/' separators), no user folder.
std::string FoldedPath(const std::string& path);
// Sends the user files to the host folder (made when missing): for a program whose folder is
// not writable (an installed game). Empty: user files in the working directory (the default).
void UserFolderUse(const std::string& hostFolder);
const std::string& UserFolderInUse();  // '/'-terminated, or empty

// The mark between a file's name and the six-character tag of its temporary files.
constexpr const char TEMP_FILE_MARK[] = ".tmp-";
// Creates a new temporary file beside the host path hostTarget, named hostTarget + mark + tag
// with a tag no file has: made exclusively (O_EXCL), never through a link (O_NOFOLLOW), with
// exactly the permission bits of mode (below 0: a new file's, 0644 less the umask). The write
// handle, its host path into *hostTemp; INVALID_HANDLE_VALUE (errno set) when none could be made.
HANDLE TempFileCreate(const std::string& hostTarget, int mode, std::string* hostTemp);
// True when a folder entry's name is one of TempFileCreate's names.
bool TempFileIsOurs(const char* name);
// Removes the temporary files of TempFileCreate's names left in a folder (a Windows path) by
// a program that ended during a save: regular files of this user only, links and anything
// else left alone. The count removed.
int TempFilesSweep(const char* folder);

// Closes a handle made by CreateFileA or FindFirstFileA; false (and nothing done) for any
// other handle. CloseHandle calls it first.
bool FileHandleClose(HANDLE handle);

}  // namespace compat
