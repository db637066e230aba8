/*
 * Plays effects, voices, narration and music, choosing the path from bits 16 to 19 of a sound id.
 * Effects and voices are rows of kSoundTable, split at gFirstVoiceRow, and each row plays through
 * the slot of the same number; music uses stream 0 and narration stream 1. SoundBankLoad has to
 * fill the slots before effects or voices can be heard. Levels run 0 to 127 and SoundAttenuation
 * turns them into hundredths of a decibel. The mute flags, master levels and two fades are shared
 * state, and SoundUpdateFades moves the fades on one step per call.
 */
#include "win/api/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "src/korun/krbytes.h"
#include "src/media/soundtab.h"
#include "win/api/datafile.h"
#include "win/src/soundsys.h"
#include "win/src/winmain.h"

int gSoundSeMaster = 127;
int gSoundVoiceMaster = 127;
int gSoundBgmMaster = 127;
int gSoundBgmSet = 1;
int gSoundMute = 0;
int gSoundBgmMute = 0;
int gSoundBgmLevel = 0;

namespace {

constexpr uint32_t SOUND_KIND_EFFECT = 0, SOUND_KIND_VOICE = 1, SOUND_KIND_NARRATION = 2;
constexpr uint32_t SOUND_VOICE_ALL = 0x20000;
constexpr uint32_t SOUND_EXPLOSION_ID = 0x12A00;
constexpr uint32_t SOUND_EXCLUSIVE_BELOW = 0x12F00;
constexpr uint32_t kSystemIds[] = {0x1040, 0x1041, 0x1042, 0x1043, 0x1049, 0x104C, 0x104D, 0x104E, 0x104F};

// A linear fade in progress; count 0 means none. The music fade starts from gSoundBgmLevel, so it
// leaves row and level unused.
struct Fade {
    int row = 0;     // effect fade only
    int level = 0;   // effect fade only: its own current level
    int target = 0;
    int step = 0;
    int count = 0;
};
Fade gBgmFade, gSeFade;
int gFirstVoiceRow = SoundFirstVoiceRowOf();
int gRowCount = SOUND_ROW_COUNT;
bool gBanksLoaded = false;

bool Off() { return gSoundOff != 0; }

// A played effect id is a system effect when, loop bit and bit 5 aside, it is one of the nine ids.
bool IsSystemId(uint32_t id) {
    // Example: 0x10E1 is 0x1041 with the loop bit and bit 5 set, and the mask brings it back to
    // 0x1041.
    const uint32_t key = id & 0xFFFFu & ~0xA0u;
    for (uint32_t s : kSystemIds)
        if (key == s) return true;
    return false;
}

// System effects ignore the effect master level, so turning effects down leaves them as loud as
// before.
int EffectVolume(int row, bool system) {
    const int base = kSoundTable[row].volume * 100 - 100;
    return system ? base : base + SoundAttenuation(gSoundSeMaster);
}
// The explosion sits among the voice rows but follows the effect master level.
int VoiceVolume(int row) {
    return kSoundTable[row].id == SOUND_EXPLOSION_ID ? SoundAttenuation(gSoundSeMaster) - 100
                                                     : SoundAttenuation(gSoundVoiceMaster) - 200;
}

// The explosion and ids from 0x12F00 up are left out, so they never hold back another voice.
bool AnyExclusiveVoicePlaying() {
    for (int r = gFirstVoiceRow; r < gRowCount; ++r) {
        const uint32_t id = kSoundTable[r].id;
        if (id < SOUND_EXCLUSIVE_BELOW && id != SOUND_EXPLOSION_ID && SoundSlotPlaying(r)) return true;
    }
    return false;
}

// The count must not be 0. Multiplying before dividing keeps the integer steps even: from 100 to
// 0, step 5 of 30 gives 100 - 500 / 30 = 84.
int FadeLevel(int start, const Fade& f) {
    return std::clamp(start - (start - f.target) * f.step / f.count, 0, 127);
}

int FindByName(const char* name, int first, int last) {
    for (int r = first; r < last; ++r)
        if (std::strcmp(kSoundTable[r].name, name) == 0) return r;
    return -1;
}

const SoundLoopRow* LoopOf(uint32_t id) {
    for (const SoundLoopRow* l = kSoundLoopTable; l->id; ++l)
        if (l->id == id) return l;
    return nullptr;
}

}  // namespace

// ================================================================ levels
int SoundAttenuation(int level) {
    if (level <= 0) return -10000;
    if (level >= 127) return 0;
    return int(2000.0 * std::log10(double(level) / 127.0));  // truncated toward zero
}

// ================================================================ queries
int SoundRowFind(uint32_t id, int first, int last) {
    int lo = first, hi = last - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const uint32_t m = kSoundTable[mid].id;
        if (m == id) return mid;
        if (m < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

int SoundFirstVoiceRow() { return gFirstVoiceRow; }

// These are fixed row numbers, so the first 16 rows of the table must keep their places.
bool SoundRowIsSystem(int row) { return (row >= 0 && row <= 3) || row == 9 || (row >= 12 && row <= 15); }

int SoundOff() { return gSoundOff; }

SoundObject* SoundNarrationObject() { return StreamSoundObject(1); }

// Unlike AnyExclusiveVoicePlaying, this counts the explosion too. Narration is not looked at.
int SoundVoicePlaying() {
    if (Off()) return 0;
    for (int r = gFirstVoiceRow; r < gRowCount; ++r)
        if (kSoundTable[r].id < SOUND_EXCLUSIVE_BELOW && SoundSlotPlaying(r)) return 1;
    return 0;
}

// ================================================================ playing
int SoundPlay(uint32_t id) {
    if (Off() || gSoundUnavailable) return -1;
    const uint32_t kind = (id >> 16) & 0xF;
    if (kind == SOUND_KIND_EFFECT) {
        // The mask drops bits 5 to 7 and bit 12, so 0x1041 finds the row with id 0x001. Whether
        // the play counts as a system effect is therefore decided from the full id, not from the
        // row.
        const int row = SoundRowFind(id & 0xF1F, 0, gFirstVoiceRow);
        if (row < 0) return -1;
        const bool system = IsSystemId(id);
        const bool loop = (id & 0x80) != 0;
        int volume = EffectVolume(row, system);
        // While muted, a loop still starts so that unmuting can bring it up. A one-shot with any
        // of bits 8 to 11 set is dropped; with those bits clear, as in 0x1041, it plays at its
        // normal volume.
        if (gSoundMute) {
            if (loop) {
                if (!system) volume = -10000;  // running but silent until unmuted
            } else if ((id & 0xF00) != 0) {
                return -1;
            }
        }
        SoundSlotPlay(volume, row, loop ? 1 : 0);
        return 0;
    }
    if (kind == SOUND_KIND_VOICE) {
        uint32_t key = id;
        // Three further ids share the explosion's sample.
        if (key == 0x12B00 || key == 0x12C00 || key == 0x12D00) key = SOUND_EXPLOSION_ID;
        const int row = SoundRowFind(key, gFirstVoiceRow, gRowCount);
        if (row < 0) return -1;
        // A voice below 0x12F00 is refused while another such voice plays, rather than cutting it
        // off. The explosion is exempt both ways.
        if (key < SOUND_EXCLUSIVE_BELOW && key != SOUND_EXPLOSION_ID && AnyExclusiveVoicePlaying()) return -1;
        SoundSlotPlay(gSoundMute ? -10000 : VoiceVolume(row), row, 0);
        return int(SOUND_VOICE_ALL);
    }
    if (kind == SOUND_KIND_NARRATION) {
        const int index = int(id & 0xFFFF);
        char path[64];
        if (index >= SOUND_NARRATION_COUNT || !SoundNarrationPath(index, path, sizeof path)) return -1;
        StreamOpen(1, path);
        StreamPlay(SoundAttenuation(gSoundVoiceMaster), 1, 0);
        return int(SOUND_VOICE_ALL);
    }
    return -1;
}

// Single voices cannot be stopped: a voice id other than SOUND_VOICE_ALL is ignored. An effect may
// be given with or without its loop bit.
void SoundStop(uint32_t id) {
    if (Off() || gSoundUnavailable) return;
    if (id == SOUND_VOICE_ALL) {
        for (int r = gFirstVoiceRow; r < gRowCount; ++r)
            if (SoundSlotPlaying(r)) SoundSlotStop(r);
        StreamStop(1);
        return;
    }
    if (((id >> 16) & 0xF) != SOUND_KIND_EFFECT) return;
    const int row = SoundRowFind(id & 0xF1F, 0, gFirstVoiceRow);
    if (row >= 0) SoundSlotStop(row);
}

// System effects and the music stream keep playing.
void SoundStopAll() {
    if (Off() || gSoundUnavailable) return;
    for (int r = 0; r < gFirstVoiceRow; ++r)
        if (!SoundRowIsSystem(r)) SoundSlotStop(r);
    SoundStop(SOUND_VOICE_ALL);
}

// Fades one effect at a time, since a new call replaces the fade in progress. System rows are
// passed over.
void SoundSetSeVolume(uint32_t id, int level, int ms) {
    if (Off() || gSoundUnavailable) return;
    const uint32_t key = id & 0xF3F;
    int row = -1;
    for (int r = 0; r < gFirstVoiceRow && row < 0; ++r)
        if (!SoundRowIsSystem(r) && kSoundTable[r].id == key) row = r;
    if (row < 0) return;
    const int scaled = level * gSoundSeMaster / 127;
    gSeFade.row = row;
    gSeFade.target = std::clamp(scaled, 0, 127);
    gSeFade.step = 0;
    // Counts 30 steps a second, so the fades expect an update every other frame at 60 frames a
    // second. 1000 ms gives 60 / 2 = 30 steps; anything from 0 to 33 ms gives 0 and takes effect
    // at once.
    gSeFade.count = ((ms * 60) / 1000) / 2;
    if (gSeFade.count == 0) SoundSlotSetVolume(kSoundTable[row].volume * 100 + SoundAttenuation(scaled) - 100, row);
}

// Muting only changes volumes and stops nothing, so sounds run on silently and return at their
// current position. System effects are untouched, and music has its own flag.
void SoundMute(int flag) {
    if (Off() || gSoundUnavailable) return;
    gSoundMute = flag;
    for (int r = 0; r < gFirstVoiceRow; ++r)
        if (!SoundRowIsSystem(r) && SoundSlotPlaying(r)) SoundSlotSetVolume(flag ? -10000 : EffectVolume(r, false), r);
    for (int r = gFirstVoiceRow; r < gRowCount; ++r)
        if (SoundSlotPlaying(r)) SoundSlotSetVolume(flag ? -10000 : SoundAttenuation(gSoundVoiceMaster) - 200, r);
    if (SoundObjectIsPlaying(StreamSoundObject(1)))
        StreamSetVolume(flag ? -10000 : SoundAttenuation(gSoundVoiceMaster) - 400, 1);
}

void SoundUnmuteAll() {
    if (Off() || gSoundUnavailable) return;
    SoundMute(0);
    gSoundBgmMute = 0;
    StreamSetVolume(SoundAttenuation(gSoundBgmLevel) - 400, 0);
}

// ================================================================ music
void BgmOpen(int n) {
    if (Off() || gSoundUnavailable) return;
    char path[64];
    // Track 31 comes from the qz2bgm files whichever set is chosen.
    if (n == 31 || gSoundBgmSet == 0) std::snprintf(path, sizeof path, "media\\bgm\\qz2bgm%02d.wav", n);
    else std::snprintf(path, sizeof path, "media\\bgm\\%02d.wav", n);
    if (StreamOpen(0, path) == 0) return;
    // The .wav is tried first, then the .ogg of the same name; both extensions have three letters,
    // so the path keeps its length. Track 5 of the numbered set tries 05.wav, then 05.ogg.
    std::memcpy(path + std::strlen(path) - 3, "ogg", 3);
    StreamOpen(0, path);
}

void BgmPlay() {
    if (Off() || gSoundUnavailable) return;
    // -10400 is what level 0 gives as well: -10000 less the fixed 400 of the music stream.
    StreamPlay(gSoundBgmMute ? -10400 : SoundAttenuation(gSoundBgmLevel) - 400, 0, 1);
}

void BgmSetLevel(int level) {
    if (Off() || gSoundUnavailable) return;
    // Dropping the running fade first keeps the next update from overwriting the new level.
    gBgmFade.count = gBgmFade.step = 0;
    gSoundBgmLevel = level * gSoundBgmMaster / 127;
    StreamSetVolume(SoundAttenuation(gSoundBgmLevel) - 400, 0);
}

// gSoundBgmLevel keeps the starting level until the last step, because each step is worked out
// from it.
void BgmFade(int ms, int level) {
    if (Off() || gSoundUnavailable) return;
    gBgmFade.target = std::clamp(level * gSoundBgmMaster / 127, 0, 127);
    gBgmFade.step = 0;
    gBgmFade.count = ((ms * 60) / 1000) / 2;
    if (gBgmFade.count == 0) {
        gSoundBgmLevel = gBgmFade.target;
        StreamSetVolume(SoundAttenuation(gSoundBgmLevel) - 400, 0);
    }
}

// A muted fade stands still and carries on after unmuting. The last step sets the exact target, so
// rounding on the way leaves no error.
void SoundUpdateFades() {
    if (Off() || gSoundUnavailable) return;
    if (gBgmFade.count != 0 && !gSoundBgmMute) {
        StreamSetVolume(SoundAttenuation(FadeLevel(gSoundBgmLevel, gBgmFade)) - 400, 0);
        if (++gBgmFade.step >= gBgmFade.count) {
            gSoundBgmLevel = gBgmFade.target;
            StreamSetVolume(SoundAttenuation(gSoundBgmLevel) - 400, 0);
            gBgmFade.count = gBgmFade.step = 0;
        }
    }
    if (gSeFade.count != 0 && !gSoundMute) {
        const int base = kSoundTable[gSeFade.row].volume * 100 - 100;
        SoundSlotSetVolume(base + SoundAttenuation(FadeLevel(gSeFade.level, gSeFade)), gSeFade.row);
        if (++gSeFade.step >= gSeFade.count) {
            gSeFade.level = gSeFade.target;
            SoundSlotSetVolume(base + SoundAttenuation(gSeFade.level), gSeFade.row);
            gSeFade.count = gSeFade.step = 0;
        }
    }
}

// ================================================================ banks
// A bank is a run of entries, each a 16-byte head {12-byte name, NUL-padded, with its
// extension; u32 data size} and the data (a RIFF WAVE image) padded with zeros to a multiple
// of 16 bytes.
int SoundBankWalk(const uint8_t* data, size_t size, int voiceBank) {
    const char* bank = voiceBank ? "voice.bin" : "se.bin";
    int made = 0;
    size_t at = 0;
    // Testing at <= size first keeps the unsigned size - at from wrapping round.
    while (data && at <= size && size - at >= 16) {  // the padding of the last entry may pass the end
        // The thirteenth byte ends a name that fills all 12.
        char name[13] = {};
        std::memcpy(name, data + at, 12);
        const uint32_t len = krLeU32(data + at + 12, data + size);
        if (len > size - at - 16) {
            std::fprintf(stderr, "sound: %s: entry \"%s\" at %zu runs past the end of the bank\n", bank, name, at);
            return made;
        }
        const uint8_t* image = data + at + 16;
        // Moves on before the lookups, so skipping an entry cannot repeat it. A length of 20 takes
        // 16 + 32 = 48 bytes.
        at += 16 + ((size_t(len) + 15) & ~size_t(15));
        if (char* dot = std::strchr(name, '.')) *dot = 0;
        int row;
        // "exp" is the one entry of the effect bank whose row lies among the voices.
        if (voiceBank || std::strcmp(name, "exp") == 0) row = FindByName(name, gFirstVoiceRow, gRowCount);
        else row = FindByName(name, 0, gFirstVoiceRow);
        if (row < 0) {
            std::fprintf(stderr, "sound: %s: entry \"%s\" has no row; skipped\n", bank, name);
            continue;
        }
        const SoundLoopRow* loop = LoopOf(kSoundTable[row].id);
        const int r = SoundSlotCreate(row, image, len, loop ? loop->start : -1, loop ? loop->end : -1,
                                      kSoundTable[row].reverb);
        // Code -4 still counts when the row already has a sound object.
        if (r == 0 || (r == -4 && SoundSlotObject(row))) ++made;
        else std::fprintf(stderr, "sound: %s: entry \"%s\" skipped (%d)\n", bank, name, r);
    }
    if (at < size) std::fprintf(stderr, "sound: %s: %zu bytes after the last entry ignored\n", bank, size - at);
    return made;
}

void SoundBankLoad() {
    // Set before the early return, so the row split is valid even with sound off.
    gFirstVoiceRow = SoundRowFind(SOUND_LAST_EFFECT_ID, 0, SOUND_ROW_COUNT) + 1;
    gRowCount = SOUND_ROW_COUNT;
    if (Off() || gSoundUnavailable || gBanksLoaded) return;
    // Set before reading, so a missing or unreadable bank is not tried again until SoundApiReset.
    gBanksLoaded = true;
    const char* banks[2] = {"se.bin", "voice.bin"};
    for (int b = 0; b < 2; ++b) {
        const int32_t size = MediaFileSize(banks[b], 0);
        if (size <= 0) continue;
        std::vector<uint8_t> buf(static_cast<size_t>(size));
        if (MediaFileRead(size, banks[b], buf.data(), 0) != size) continue;
        // The index doubles as the voiceBank flag: 0 for se.bin, 1 for voice.bin.
        SoundBankWalk(buf.data(), buf.size(), b);
    }
    SoundLoopThreadStart();
}

// Restores the variables only; playing slots and streams are not stopped. The next SoundBankLoad
// reads the banks again.
void SoundApiReset() {
    gSoundSeMaster = gSoundVoiceMaster = gSoundBgmMaster = 127;
    gSoundBgmSet = 1;
    gSoundMute = gSoundBgmMute = gSoundBgmLevel = 0;
    gBgmFade = Fade{};
    gSeFade = Fade{};
    gFirstVoiceRow = SoundRowFind(SOUND_LAST_EFFECT_ID, 0, SOUND_ROW_COUNT) + 1;
    gRowCount = SOUND_ROW_COUNT;
    gBanksLoaded = false;
}
