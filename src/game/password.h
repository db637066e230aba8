// Result passwords: the play result of a finished game as 20 (one player) or 25 (two players)
// symbols for the internet ranking. The fields are packed into one mixed-radix number of up to
// 160 bits, a check byte is appended, bytes 0..15 are scrambled with a keystream chosen by a
// random 5-bit key that travels in clear, and the number is written in base 36.
//
// Every table and constant here (name alphabet, output alphabet, keystream, product id, step
// multiplier, check constants) is part of the password format: readers of the passwords decode
// with the same values, so none may ever change.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int PASS_PRODUCT_ID = 5;        // the largest id whose numbers fit both layouts
constexpr int PASS_NAME_ALPHABET = 45;    // name characters; radix 50 in the packing
constexpr int PASS_SINGLE_SYMBOLS = 20;
constexpr int PASS_DOUBLE_SYMBOLS = 25;
constexpr int PASS_WORDS = 10;            // 160 bits, least significant 16-bit word first

extern const char kPassNameAlphabet[PASS_NAME_ALPHABET + 1];
extern const char kPassSymbols[37];
extern const uint8_t kPassKeystream[256];
constexpr int PASS_STEP_MULTIPLIER = 37;

// The fields of one password. The maker functions set productId and kind.
struct PassRecord {
    int32_t productId;
    int32_t mode;       // 0 NORMAL, 1 EASY, 2 EXTREME
    int32_t kind;       // 0 one player, 1 two players
    uint32_t score;     // score / 10; bit 31 is not carried
    uint32_t x8;        // low 18 bits carried
    int32_t grade;      // 0..23
    int32_t flag;       // result-screen flag 0/1
    char name1[4];      // player 1's name (one player: of the player who played)
    int32_t chara1, costume1, type1;
    char name2[4];      // two players only
    int32_t chara2, costume2, type2;
};

// One digit of the mixed-radix list: value in [0, radix). A radix of 0 ends the list.
struct PassDigit {
    uint32_t value;
    uint32_t radix;
};

// The wide number: ten 16-bit words, least significant first; bytes() is its little-endian
// byte view (bytes 0..19).
struct PassNumber {
    uint16_t w[PASS_WORDS];
    uint8_t Byte(int i) const { return uint8_t(w[i / 2] >> (8 * (i & 1))); }
    void SetByte(int i, uint8_t v) {
        uint16_t& x = w[i / 2];
        x = (i & 1) ? uint16_t((x & 0x00FF) | v << 8) : uint16_t((x & 0xFF00) | v);
    }
};

// Index of c in the name alphabet, 0 when it is not there.
int PassNameIndex(char c);
// number = ((v0 x r1 + v1) x r2 + v2) ...: the first digit is the most significant.
void PasswordPack(const PassDigit* list, PassNumber* out);
// The check byte over bytes 0..length-1 of the number's byte view.
uint8_t PasswordCheck(int length, const uint8_t* bytes);
// XORs bytes 0..15 with the keystream of (productId, key): byte i = table[(key + i x productId
// x PASS_STEP_MULTIPLIER) mod 256]. A product id of 16 or more is a soft assertion; nothing done.
void PasswordScramble(uint8_t* bytes, int productId, int key);
// count base-36 symbols, least significant first, then a zero. out holds count + 1 bytes.
void PasswordToText(PassNumber number, char* out, int count);
// The digit lists of the two layouts (list holds PASS_DIGITS_MAX entries; the last has radix 0).
constexpr int PASS_DIGITS_MAX = 27;
void PassDigitsSingle(const PassRecord& r, PassDigit* list);
void PassDigitsDouble(const PassRecord& r, PassDigit* list);

// The passwords; out holds 21 and 26 bytes. The key is the next draw of krRand.
void PassMakeSingle(char* out, PassRecord* record);
void PassMakeDouble(PassRecord* record, char* out);
