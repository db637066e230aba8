// UTF-8 test texts as the game's Shift-JIS (CP932) bytes, through the game's own converter
// (tests/sjis_test.cpp holds it to known bytes).
#pragma once
#include <cstring>
#include <string>

#include "src/sys/sjis.h"

inline std::string Sjis(const std::string& utf8) {
    std::string out(utf8.size() + 1, '\0');  // no character takes more bytes in Shift-JIS
    SjisFromUtf8(out.data(), out.size(), utf8.c_str());
    out.resize(std::strlen(out.c_str()));
    return out;
}
