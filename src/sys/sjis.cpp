/*
 * Converts UTF-8 to code page 932 through iconv into the caller's buffer, leaving an empty string
 * when the converter cannot be opened.
 */
#include "src/sys/sjis.h"

#include <iconv.h>

#include <cstring>

#include "src/korun/krdeterm.h"

char* SjisFromUtf8(char* out, size_t room, const char* utf8) {
    if (room == 0) return out;
    out[0] = 0;
    if (!utf8) return out;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) return out;
    char* in = const_cast<char*>(utf8);
    // One byte stays reserved for the closing NUL.
    size_t inLeft = std::strlen(utf8), outLeft = room - 1;
    char* o = out;
    iconv(cd, &in, &inLeft, &o, &outLeft);  // stops at the first character it cannot take whole
    iconv_close(cd);
    *o = 0;
    return out;
}
