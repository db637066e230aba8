// The sound table, the loop table, the sound test's list and the narration names, shared by
// the game's sound API (win/src/sound.cpp) and the data builder (tools/mkmedia), so that the
// banks hold exactly the rows the game looks for. The rows are in src/media/sound.def.
#pragma once
#include <cstdint>
#include <cstdio>

// One row of the sound table.
struct SoundRow {
    uint32_t id;
    const char* name;  // bank entry name without extension
    int16_t volume;    // whole decibels, 0 or negative
    int16_t reverb;    // 1: the slot gets the reverb effect
};
constexpr int SOUND_ROW_COUNT = 256;
constexpr uint32_t SOUND_LAST_EFFECT_ID = 0x80F;  // rows up to it are effects, the rest voices

inline constexpr SoundRow kSoundTable[] = {
#define SOUND_ROW(id, name, volume, reverb) {id, name, volume, reverb},
#define SOUND_LOOP(id, start, end)
#define SOUND_TEST_ROW(name, id)
#include "src/media/sound.def"
#undef SOUND_ROW
#undef SOUND_LOOP
#undef SOUND_TEST_ROW
};
static_assert(sizeof(kSoundTable) / sizeof(kSoundTable[0]) == SOUND_ROW_COUNT);

// The first voice row: the row after the one with id SOUND_LAST_EFFECT_ID.
constexpr int SoundFirstVoiceRowOf() {
    for (int i = 0; i < SOUND_ROW_COUNT; ++i)
        if (kSoundTable[i].id == SOUND_LAST_EFFECT_ID) return i + 1;
    return SOUND_ROW_COUNT;
}
static_assert(SoundFirstVoiceRowOf() == 136);

// A looping effect's loop points in sample frames; the table ends with a row of id 0.
struct SoundLoopRow {
    uint32_t id;
    int32_t start, end;
};
inline constexpr SoundLoopRow kSoundLoopTable[] = {
#define SOUND_ROW(id, name, volume, reverb)
#define SOUND_LOOP(id, start, end) {id, start, end},
#define SOUND_TEST_ROW(name, id)
#include "src/media/sound.def"
#undef SOUND_ROW
#undef SOUND_LOOP
#undef SOUND_TEST_ROW
    {0, 0, 0},
};

// The sound test's effects {shown name, id to play}, ended by a row with no name.
struct SoundEffectName {
    const char* name;
    uint32_t id;
};
inline constexpr SoundEffectName SoundEffectNames[] = {
#define SOUND_ROW(id, name, volume, reverb)
#define SOUND_LOOP(id, start, end)
#define SOUND_TEST_ROW(name, id) {name, id},
#include "src/media/sound.def"
#undef SOUND_ROW
#undef SOUND_LOOP
#undef SOUND_TEST_ROW
    {nullptr, 0},
};
static_assert(sizeof(SoundEffectNames) / sizeof(SoundEffectNames[0]) == 136);

// ---- narration ----
// The narration names, by index 0..2744. The speakers are the eight characters, each with a
// two-letter code; a pair of speakers has the four-letter code of both. Index layout:
//   0..319      one speaker, stage s (1..5), line l (1..8):   "%c%c%02d%02d"     e.g. "te0103"
//   320..367    one speaker, ending line e (1..6):             "%c%c_E%02d", and a letter more
//               for e 5 and 6 ("te_E05a", "te_E05b")
//   368..2527   a pair, stage s, line l:                       "%c%c%c%c%02d%02d" e.g. "tenv0208"
//   2528..2743  a pair, ending line e (1..4):                  "%c%c%c%c_E%02d"
//   2744        the word "end" (in no folder: it cannot be opened)
// The pairs are the ordered pairs of two different speakers, except a character with its own
// small variant ("mv" and "tn").
constexpr int SOUND_NARRATION_COUNT = 2745;
inline constexpr const char kNarrationSpeakers[8][3] = {"te", "nv", "bx", "mv", "dr", "yl", "bk", "tn"};

constexpr int NarrationPairCount() { return 54; }
// The speakers of pair p (0..53).
constexpr void NarrationPair(int p, int* a, int* b) {
    int n = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            if (i == j || (i == 3 && j == 7) || (i == 7 && j == 3)) continue;
            if (n++ == p) {
                *a = i;
                *b = j;
                return;
            }
        }
    *a = *b = 0;
}

// Writes the name of a narration index into out (9 bytes); false for an index out of range.
inline bool SoundNarrationName(int index, char out[9]) {
    auto two = [&](int v, char* at) {
        at[0] = char('0' + v / 10);
        at[1] = char('0' + v % 10);
    };
    for (int i = 0; i < 9; ++i) out[i] = 0;
    if (index < 0 || index >= SOUND_NARRATION_COUNT) return false;
    if (index < 320) {
        const char* sp = kNarrationSpeakers[index / 40];
        out[0] = sp[0], out[1] = sp[1];
        two(index % 40 / 8 + 1, out + 2);
        two(index % 8 + 1, out + 4);
    } else if (index < 368) {
        const int k = index - 320;
        const char* sp = kNarrationSpeakers[k / 6];
        const int e = k % 6 + 1;
        out[0] = sp[0], out[1] = sp[1], out[2] = '_', out[3] = 'E';
        two(e <= 4 ? e : 5, out + 4);
        if (e >= 5) out[6] = char('a' + e - 5);
    } else if (index < 2744) {
        const bool ending = index >= 2528;
        const int k = ending ? index - 2528 : index - 368;
        int a = 0, b = 0;
        NarrationPair(ending ? k / 4 : k / 40, &a, &b);
        out[0] = kNarrationSpeakers[a][0], out[1] = kNarrationSpeakers[a][1];
        out[2] = kNarrationSpeakers[b][0], out[3] = kNarrationSpeakers[b][1];
        if (ending) {
            out[4] = '_', out[5] = 'E';
            two(k % 4 + 1, out + 6);
        } else {
            two(k % 40 / 8 + 1, out + 4);
            two(k % 8 + 1, out + 6);
        }
    } else {
        out[0] = 'e', out[1] = 'n', out[2] = 'd';
    }
    return true;
}

// The narration file of an index: "media\na\%c%c\%s.ogg" when the name's third character is
// "_" or a digit, else "media\na\%c%c%c%c\%s.ogg" (a name shorter than four characters gives a
// path cut at its folder, which cannot be opened). False for an index out of range.
inline bool SoundNarrationPath(int index, char* out, size_t size) {
    char name[9];
    if (!SoundNarrationName(index, name)) return false;
    const char c = name[2];
    if (c == '_' || (c >= '0' && c <= '9'))
        std::snprintf(out, size, "media\\na\\%c%c\\%s.ogg", name[0], name[1], name);
    else
        std::snprintf(out, size, "media\\na\\%c%c%c%c\\%s.ogg", name[0], name[1], name[2], name[3], name);
    return true;
}
