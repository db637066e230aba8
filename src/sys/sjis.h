// In-game text is Shift-JIS (code page 932) bytes; the sources hold their texts as UTF-8. One
// converter serves every screen that prints a text of its own.
#pragma once
#include <cstddef>

// Converts the UTF-8 text into out (room bytes) and returns out, always NUL-terminated when
// room is not 0. A text that does not fit ends before the first character that does not fit
// whole (never half a double-byte character); a byte sequence that is not UTF-8, or a
// character Shift-JIS has no code for, ends the text there. A null text gives "".
char* SjisFromUtf8(char* out, size_t room, const char* utf8);
