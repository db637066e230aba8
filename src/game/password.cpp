// Result passwords (see password.h).
#include "src/game/password.h"

#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krrand.h"
#include "src/korun/krdeterm.h"

// Turns a play record into password text: the fields become mixed-radix digits, Clamp forces them
// into range, PasswordPack folds them into one wide number, and Finish adds the check byte,
// scrambles, stores the key and writes symbols. PassMakeSingle and PassMakeDouble drive this chain
// and differ in digit list, bit positions and symbol count. The order inside Finish is fixed: the
// check is taken before scrambling and the key goes in afterwards. The code keeps no changing
// state of its own, but each password takes one krRand draw.
const char kPassNameAlphabet[PASS_NAME_ALPHABET + 1] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-!?&*#+";
const char kPassSymbols[37] = "3KLPYVN9BMIUDXCH1WG2OFST754JRZ0AEQ68";
const uint8_t kPassKeystream[256] = {
    0x13, 0xEE, 0xE1, 0x94, 0x33, 0x21, 0xFA, 0x6B, 0xDD, 0x73, 0x65, 0xB7, 0xC4, 0x4B, 0x70, 0x9F,
    0x0C, 0x44, 0x40, 0xC5, 0x96, 0xFB, 0x6D, 0xF5, 0xC7, 0xD4, 0xB3, 0x69, 0x5A, 0x9E, 0xE8, 0x7F,
    0x1B, 0x15, 0xED, 0xEF, 0x29, 0xE7, 0xA6, 0x05, 0xCA, 0x8E, 0xBB, 0x75, 0x85, 0x81, 0x61, 0x02,
    0x0B, 0x3F, 0x23, 0x52, 0x77, 0xCC, 0x1A, 0xF9, 0x57, 0xC8, 0x80, 0x89, 0x38, 0xA5, 0xBA, 0x66,
    0x6E, 0xB0, 0xD2, 0x37, 0x08, 0x0E, 0x82, 0x5B, 0x7D, 0x04, 0x90, 0x26, 0xD1, 0x8D, 0x62, 0x2E,
    0x84, 0xA3, 0x09, 0xB6, 0x18, 0x5D, 0x28, 0x7E, 0x83, 0x32, 0x12, 0x5E, 0xF7, 0x76, 0xE4, 0xC0,
    0x59, 0xEA, 0x07, 0xCD, 0xAC, 0xA7, 0xD5, 0xFD, 0x36, 0x43, 0xE0, 0x1F, 0xF8, 0x1E, 0xB8, 0x14,
    0x3C, 0x7B, 0xE9, 0x6F, 0x0A, 0xDA, 0x53, 0x00, 0x6C, 0x71, 0x22, 0x0F, 0xCF, 0xA9, 0xF4, 0xAF,
    0x86, 0xE6, 0xBF, 0x47, 0x49, 0xD0, 0xA2, 0x19, 0x2D, 0x25, 0x24, 0x0D, 0x55, 0x99, 0x4E, 0x4A,
    0xC3, 0x2C, 0x54, 0x51, 0x64, 0x7C, 0xF0, 0xA8, 0xB9, 0xFC, 0x16, 0xBD, 0x78, 0x35, 0xD8, 0x48,
    0xF6, 0x06, 0xC1, 0xE2, 0x46, 0x72, 0xAE, 0x42, 0x2B, 0x8A, 0xF2, 0x45, 0xA1, 0x01, 0xB2, 0x74,
    0x30, 0x10, 0x41, 0xD9, 0xAB, 0x50, 0xFF, 0xDE, 0x8B, 0xAD, 0xB4, 0x56, 0x3A, 0x9C, 0xD3, 0x11,
    0x93, 0x68, 0xD6, 0xCE, 0xB5, 0xF1, 0x5C, 0x39, 0x79, 0xB1, 0x20, 0xEB, 0x4D, 0x8F, 0x27, 0x03,
    0x88, 0x4C, 0xD7, 0x9A, 0xAA, 0x1C, 0xBC, 0xFE, 0x91, 0xF3, 0x8C, 0xEC, 0x2F, 0x67, 0xE3, 0x3B,
    0x9D, 0x95, 0x3D, 0x63, 0x7A, 0x34, 0x9B, 0xC9, 0xE5, 0x4F, 0xA0, 0x1D, 0xDB, 0x17, 0x31, 0xA4,
    0xDF, 0x6A, 0x3E, 0xC6, 0xC2, 0x87, 0x5F, 0xDC, 0x92, 0x98, 0xCB, 0x2A, 0x97, 0xBE, 0x58, 0x60,
};

namespace {

// The check byte: an 8-bit shift register, MSB first, with these constants.
constexpr uint8_t kCheckInit = 0xA7;
constexpr uint8_t kCheckPoly = 0x1D;
constexpr uint8_t kCheckFinal = 0xFF;

// Multiplies in place, carrying from the low word up; a carry out of the tenth word is lost. The
// radix must stay small enough for 32-bit products: 0xFFFF x 256 + 255 is 0xFFFFFF, which stores
// 0xFFFF and carries 0xFF.
void MulAdd(PassNumber* n, uint32_t mul, uint32_t add) {
    uint32_t carry = add;
    for (uint16_t& w : n->w) {
        const uint32_t v = uint32_t(w) * mul + carry;
        w = uint16_t(v);
        carry = v >> 16;
    }
}

void Name(PassDigit*& d, const char name[4]) {
    for (int i = 0; i < 4; ++i) *d++ = {uint32_t(PassNameIndex(name[i])), 50};
}

// Writes the 19 digits both layouts start with and leaves d after them, so a caller can append or
// terminate. Score and x8 are split into bytes, low byte first, because MulAdd could not multiply
// by their full range in 32 bits.
void Common(const PassRecord& r, PassDigit*& d) {
    *d++ = {uint32_t(r.productId), 32};
    *d++ = {uint32_t(r.mode), 3};
    *d++ = {uint32_t(r.kind), 2};
    *d++ = {r.score & 0xFF, 256};
    *d++ = {(r.score >> 8) & 0xFF, 256};
    *d++ = {(r.score >> 16) & 0xFF, 256};
    *d++ = {(r.score >> 24) & 0x7F, 128};
    *d++ = {r.x8 & 0xFF, 256};
    *d++ = {(r.x8 >> 8) & 0xFF, 256};
    *d++ = {(r.x8 >> 16) & 0x03, 4};
    *d++ = {uint32_t(r.grade), 24};
    *d++ = {uint32_t(r.flag), 2};
    Name(d, r.name1);
    *d++ = {uint32_t(r.chara1), 8};
    *d++ = {uint32_t(r.costume1), 2};
    *d++ = {uint32_t(r.type1), 2};
}

// Every value is reduced into its radix, so an out-of-range field can never spill into its
// neighbours.
void Clamp(PassDigit* list) {
    // Negative fields were cast to unsigned before this, so they wrap first: a mode of -1 with
    // radix 3 becomes 0, and a grade of 25 with radix 24 becomes 1.
    for (PassDigit* d = list; d->radix; ++d) d->value %= d->radix;
}

// The packed number must lie below checkBit, since the check is ORed into bits assumed to be zero.
// With product id 5 the one-player number stays under 2^88 and the two-player number under 2^115.
void Finish(PassNumber* n, int checkBit, int keyBit, int symbols, char* out) {
    uint8_t bytes[20];
    for (int i = 0; i < 20; ++i) bytes[i] = n->Byte(i);
    // Taken while the check bits are still zero, so a reader must clear them before recomputing
    // it.
    const uint8_t check = PasswordCheck(16, bytes);
    for (int b = 0; b < 8; ++b)
        if (check >> b & 1) bytes[(checkBit + b) / 8] |= uint8_t(1u << ((checkBit + b) % 8));
    const int key = int(krRand() & 0x1F);
    PasswordScramble(bytes, PASS_PRODUCT_ID, key);
    // Scrambling also altered the bits from keyBit up. They are cleared so the key can be ORed in
    // readable, and so the number stays short enough for its symbols: below 2^101 for 20, below
    // 2^128 for 25.
    for (int b = keyBit; b < 128; ++b) bytes[b / 8] &= uint8_t(~(1u << (b % 8)));
    for (int b = 0; b < 5; ++b)
        if (key >> b & 1) bytes[(keyBit + b) / 8] |= uint8_t(1u << ((keyBit + b) % 8));
    for (int i = 0; i < 20; ++i) n->SetByte(i, bytes[i]);
    PasswordToText(*n, out, symbols);
}

}  // namespace

int PassNameIndex(char c) {
    for (int i = 0; i < PASS_NAME_ALPHABET; ++i)
        if (kPassNameAlphabet[i] == c) return i;
    // An unknown character therefore packs exactly like a space, which is index 0.
    return 0;
}

void PasswordPack(const PassDigit* list, PassNumber* out) {
    std::memset(out, 0, sizeof *out);
    // The first digit meets a zero number, so its radix has no effect on the result. Digits 5, 2
    // (radix 3) and 1 (radix 2) give (5 x 3 + 2) x 2 + 1 = 35.
    for (const PassDigit* d = list; d->radix; ++d) MulAdd(out, d == list ? 1 : d->radix, d->value);
}

uint8_t PasswordCheck(int length, const uint8_t* bytes) {
    uint8_t c = kCheckInit;
    for (int i = 0; i < length; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = uint8_t((c & 0x80) ? (c << 1) ^ kCheckPoly : c << 1);
    }
    return uint8_t(c ^ kCheckFinal);
}

void PasswordScramble(uint8_t* bytes, int productId, int key) {
    KRASSERT(productId < 16);
    if (productId < 0 || productId >= 16) return;
    const int step = productId * PASS_STEP_MULTIPLIER;
    // XOR undoes itself, so the same call with the same key restores the bytes. For product id 5
    // the step is 185: key 3 reads table entries 3, 188, 117 and so on.
    for (int i = 0; i < 16; ++i) bytes[i] ^= kPassKeystream[(key + i * step) & 0xFF];
}

// Divides its own copy of the number by 36 once per symbol, from the top word down; anything left
// after count symbols is dropped. The number 37 with count 3 gives "KK3".
void PasswordToText(PassNumber n, char* out, int count) {
    for (int s = 0; s < count; ++s) {
        uint32_t rem = 0;
        for (int i = PASS_WORDS - 1; i >= 0; --i) {
            const uint32_t v = rem << 16 | n.w[i];
            n.w[i] = uint16_t(v / 36);
            rem = v % 36;
        }
        out[s] = kPassSymbols[rem];
    }
    out[count] = 0;
}

void PassDigitsSingle(const PassRecord& r, PassDigit* list) {
    PassDigit* d = list;
    Common(r, d);
    *d = {0, 0};
    Clamp(list);
}

// Its 26 digits and the terminator fill PASS_DIGITS_MAX exactly, so another field needs a larger
// limit.
void PassDigitsDouble(const PassRecord& r, PassDigit* list) {
    PassDigit* d = list;
    Common(r, d);
    Name(d, r.name2);
    *d++ = {uint32_t(r.chara2), 8};
    *d++ = {uint32_t(r.costume2), 2};
    *d++ = {uint32_t(r.type2), 2};
    *d = {0, 0};
    Clamp(list);
}

void PassMakeSingle(char* out, PassRecord* record) {
    record->productId = PASS_PRODUCT_ID;
    record->kind = 0;
    PassDigit list[PASS_DIGITS_MAX];
    PassDigitsSingle(*record, list);
    PassNumber n;
    PasswordPack(list, &n);
    Finish(&n, 88, 96, PASS_SINGLE_SYMBOLS, out);
}

// Takes its arguments in the opposite order to PassMakeSingle. Check bits occupy 115..122 and the
// key 123..127.
void PassMakeDouble(PassRecord* record, char* out) {
    record->productId = PASS_PRODUCT_ID;
    record->kind = 1;
    PassDigit list[PASS_DIGITS_MAX];
    PassDigitsDouble(*record, list);
    PassNumber n;
    PasswordPack(list, &n);
    Finish(&n, 115, 123, PASS_DOUBLE_SYMBOLS, out);
}
