// The stand-in for the Win32 private profile files ("name.ini"): sections in brackets,
// "key=value" lines, names compared without regard to case.
//
// Paths may use backslashes (they become slashes). A name without a folder is looked up in
// the current directory (Windows would look in its own folder; the program always passes
// a file of its working directory).
//
// Reading never fails: a missing file, section or key gives the default. A file is read once
// for any number of reads while it stays unchanged (the same file, size and change time); a
// file larger than kProfileFileMax is not read at all (every key gives its default; one
// message on stderr) and not written. Lines may end in
// LF or CRLF, the last one may lack its line feed, blanks around keys and values are
// dropped and a value in matching quotes loses them. A line longer than the stand-in's
// limit (4095 characters) is cut there.
#pragma once
#include <cstdint>

#include "win/compat/wintypes.h"

// Copies the value of `key` in `section` (or `def` when absent; null `def` is "") into
// `buffer` of `size` bytes, always zero-terminated, cut to size - 1 characters. Returns the
// number of characters copied, without the terminator. A null `section` or `key` is not
// supported here (the program never lists sections or keys): it copies the default.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                               char* buffer, DWORD size, const char* file);

// The value of `key` read as a decimal integer with an optional sign; leading digits count
// and the rest is ignored ("12ab" is 12, "ab" is 0). `def` when the key is absent.
UINT GetPrivateProfileIntA(const char* section, const char* key, int def, const char* file);

// Sets `key` in `section` to `value`, creating the file, the section or the key as needed.
// A null `value` deletes the key, a null `key` the whole section. FALSE when the file cannot
// be written.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file);

namespace compat {
constexpr uint64_t kProfileFileMax = 1 << 20;  // 1 MB: far beyond any settings file
// How many times a profile file has been read from the disk (for tests).
uint64_t ProfileFileReads();
}  // namespace compat
