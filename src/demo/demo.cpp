// Story demo entry points, the pair table's use, the picture archives and the seen words.
#include <string>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krtask.h"
#include "win/api/loop.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

int32_t DemoKind = 0;
uint8_t DemoRunning = 0;
int DemoArchiveSlot = -1;
int DemoLoadKind = 0;
int DemoPictureSlots[5] = {-1, -1, -1, -1, -1};
int32_t DemoPairPicture = 0;

namespace {
bool Playback() { return krPadInputMode == KRPAD_MODE_PLAY || krPadInputMode == KRPAD_MODE_PLAY_SKIP; }
// A stage outside 1..5 counts as stage 1, which keeps the boss face index at 0..4 and the script
// offset at 0..14.
int StageIndex() { return GameStage >= 1 && GameStage <= 5 ? GameStage : 1; }
int Load(const std::string& name) { return krFileArchiveLoad(name.c_str()); }
void Call(DemoFrameFunc f) {
    if (f) f();
}
void SceneSetUp() {
    if (SceneSetupFlag) FatalStop();
    krRandSeed(0);
    SceneCameraCreate();
    SceneLightsCreate();
    EffectInit();
    SceneSetupFlag = 1;
}
}  // namespace

bool DemoPlayerPresent(int p) {
    if (p != 0 && p != 1) return false;
    const bool present = DemoKind == 3 ? CreditRecords[p].entryState == ENTRY_PLAY : JikiSlotInUse(p);
    // The range check lets callers use the character as a table index and a bit number without
    // testing it again.
    return present && JikiSlotCharacter(p) >= 0 && JikiSlotCharacter(p) <= 7;
}
int DemoPlayerCharacter(int p) { return DemoPlayerPresent(p) ? JikiSlotCharacter(p) : 128; }
int DemoPlayerVoice(int p) { return DemoPlayerPresent(p) ? (JikiSlotVoiceVariant(p) & 1) : 0; }

// Two players with the same character share one bit and give the mask of one player alone;
// characters 2 and 5 give 0x24.
uint32_t DemoCharacterMask() {
    uint32_t m = 0;
    for (int p = 0; p < 2; ++p)
        if (DemoPlayerPresent(p)) m |= 1u << DemoPlayerCharacter(p);
    return m;
}

int DemoPairRow(uint32_t mask) {
    for (int i = 0; i < DEMO_PAIR_ROWS; ++i)
        if (DemoPairTable[i].mask == mask) return i;
    return -1;
}

// With the story on, one present player is enough. Two need different characters, and 7 counts as
// 3 here, so the pair 3 and 7 gets no demo. The answer depends on DemoKind, so callers set that
// first.
bool DemoCheck() {
    if (GameStoryOff) return false;
    const bool a = DemoPlayerPresent(0), b = DemoPlayerPresent(1);
    if (a != b) return true;
    if (!a) return false;
    auto same = [](int c) { return c == 7 ? 3 : c; };
    return same(DemoPlayerCharacter(0)) != same(DemoPlayerCharacter(1));
}

void DemoArchiveFree() {
    if (DemoArchiveSlot >= 0) krFileArchiveFree(DemoArchiveSlot);
    DemoArchiveSlot = -1;
}

// The row is looked up before anything is freed, so without a row the archive already held stays
// loaded.
uint32_t DemoSelect(int kind) {
    const int row = DemoPairRow(DemoCharacterMask());
    if (row < 0) return 0;
    DemoArchiveFree();
    if (kind == 3) {
        DemoArchiveSlot = krFileArchiveLoad(DemoEndArchiveName);
        return DemoPairTable[row].ending;
    }
    DemoArchiveSlot = krFileArchiveLoad(DemoArchiveNames[DemoPairTable[row].archive]);
    return DemoPairTable[row].base;
}

// This also loads the demo archive through DemoSelect, so callers free the archive only after the
// script has played. Stage 3 with kind 2 gives base + 3 * 2 + 2 = base + 8.
uint32_t DemoScriptId(int kind) {
    const uint32_t id = DemoSelect(kind);
    if (!id || kind == 3) return id;
    return id + uint32_t(3 * (StageIndex() - 1) + kind);
}

// Slots are overwritten without being freed, so DemoFaceFree has to run between two loads or the
// earlier archives stay loaded.
void DemoFaceLoad(int kind) {
    DemoLoadKind = kind;
    for (int p = 0; p < 2; ++p)
        DemoPictureSlots[p] = DemoPlayerPresent(p)
                                  ? Load(std::string("face_") + DemoCharCode[DemoPlayerCharacter(p)] +
                                         (DemoPlayerVoice(p) ? "2" : "1") + ".kar")
                                  : -1;
    DemoPictureSlots[2] = kind == 1 || kind == 2 ? Load(DemoBossFace[kind - 1][StageIndex() - 1]) : -1;
    DemoPictureSlots[3] = -1;
    // A row matches only with its characters in player order; without a match DemoPairPicture
    // keeps its former number.
    if (DemoPlayerPresent(0) && DemoPlayerPresent(1))
        for (const DemoPairPictureRow& r : DemoPairPictures)
            if (r.player1 == DemoPlayerCharacter(0) && r.player2 == DemoPlayerCharacter(1)) {
                DemoPictureSlots[3] = Load(r.archive);
                DemoPairPicture = r.number;
                break;
            }
    DemoPictureSlots[4] = -1;
    if (kind == 3 && DemoPlayerPresent(0) != DemoPlayerPresent(1))
        DemoPictureSlots[4] = Load(DemoEndingArchive[DemoPlayerCharacter(DemoPlayerPresent(0) ? 0 : 1)]);
}

// Slot 0 is a real archive slot: every slot of 0 and up is freed.
bool DemoFaceFree() {
    bool freed = false;
    for (int& s : DemoPictureSlots) {
        if (s >= 0) {
            krFileArchiveFree(s);
            freed = true;
        }
        s = -1;
    }
    return freed;
}

void DemoSeenMark() {
    const int row = DemoPairRow(DemoCharacterMask());
    if (row < 0 || !GameRecordCurrent) return;
    // Kinds 0..2 of stages 1..5 fill bits 0..14 (stage 5, kind 2: 2 + 15 - 3 = 14), which leaves
    // bit 15 for the ending.
    const uint32_t bit = DemoKind == 3 ? 0x8000u : 1u << (DemoKind + 3 * StageIndex() - 3);
    GameRecordCurrent->demoSeen[row] = uint16_t(GameRecordCurrent->demoSeen[row] | bit);
}

// A character outside 0..7 is left out of the mask, so one such argument asks about a single
// player. The result is the bit itself, not 1.
uint32_t DemoSeenTest(int c1, int c2, int bit) {
    uint32_t mask = 0;
    if (c1 >= 0 && c1 <= 7) mask |= 1u << c1;
    if (c2 >= 0 && c2 <= 7) mask |= 1u << c2;
    const int row = DemoPairRow(mask);
    if (row < 0 || !GameRecordCurrent || bit < 0 || bit > 15) return 0;
    return GameRecordCurrent->demoSeen[row] & (1u << bit);
}

void GameRecordClear() {
    if (GameRecordCurrent) *GameRecordCurrent = GameRecord{};
}

// Once the check passes, the teardown runs even when no script id is found, so the scene, archives
// and sound calls stay paired.
int DemoEntry() {
    DemoKind = 0;
    DemoRecollecting = 0;
    if (!DemoCheck()) return 0;
    DemoRunning = 1;
    SoundMute(1);
    if (!Playback()) DemoSeenMark();
    SceneSetUp();
    DemoFaceLoad(0);
    if (const uint32_t id = DemoScriptId(0)) DemoScriptPlay(id, 0, krTaskYield);
    DemoArchiveFree();
    DemoFaceFree();
    GameSceneRelease();
    SoundMute(0);
    krTaskYield();
    DemoRunning = 0;
    return 0;
}

// Plays inside the running stage: no scene is set up or released, and the music level goes to 63
// for the script and back to 127.
int DemoStageMiddle(DemoFrameFunc frame) {
    DemoKind = 1;
    DemoRecollecting = 0;
    if (!DemoCheck()) return 0;
    DemoRunning = 1;
    SoundMute(1);
    if (!Playback()) DemoSeenMark();
    BgmSetLevel(63);
    DemoFaceLoad(1);
    if (const uint32_t id = DemoScriptId(1)) DemoScriptPlay(id, 1, frame);
    DemoArchiveFree();
    DemoFaceFree();
    BgmSetLevel(127);
    SoundMute(0);
    Call(frame);
    DemoRunning = 0;
    return 0;
}

void DemoYield() { krTaskYield(); }

// Plays nothing itself: it moves the flow to state 5 and leaves the script to DemoStageEnd. Flow
// states other than 0, or 6 in replay mode 2, stay as they are.
int DemoStageEndRequest(DemoFrameFunc frame) {
    DemoKind = 2;
    DemoRecollecting = 0;
    if (!DemoCheck()) return 0;
    GameStageEndFrameFunc = DemoYield;
    if (GameFlowState == 0 || (GameFlowState == 6 && GameReplayMode == 2)) GameFlowState = 5;
    Call(frame);
    return 0;
}

// Makes no DemoCheck of its own; DemoStageEndRequest does that beforehand. While recollecting, the
// seen word and SoundMute are left alone.
int DemoStageEnd() {
    GameStageEndFrameFunc = DemoYield;
    DemoKind = 2;
    DemoRunning = 1;
    if (!DemoRecollecting) {
        SoundMute(1);
        if (!Playback()) DemoSeenMark();
    }
    BgmSetLevel(63);
    DemoFaceLoad(2);
    if (const uint32_t id = DemoScriptId(2)) DemoScriptPlay(id, 2, DemoYield);
    DemoArchiveFree();
    DemoFaceFree();
    BgmSetLevel(127);
    if (!DemoRecollecting) SoundMute(0);
    DemoYield();
    DemoRunning = 0;
    return 0;
}

// Plays the given kind without DemoCheck. DemoRecollecting must keep its value during the script,
// because it selects both the set-up and the matching teardown.
int DemoPlay(int kind, DemoFrameFunc frame) {
    DemoKind = kind;
    DemoRunning = 1;
    const bool single = DemoPlayerPresent(0) != DemoPlayerPresent(1);
    if (DemoRecollecting) {
        BgmSetLevel(63);
        if (kind == 3 && single) TitleBackdropFree(1);
    } else {
        SoundMute(1);
        if (!Playback()) DemoSeenMark();
        if (kind == 0 || kind == 3)
            SceneSetUp();
        else
            BgmSetLevel(63);
    }
    DemoFaceLoad(kind);
    if (const uint32_t id = DemoScriptId(kind)) DemoScriptPlay(id, kind, frame);
    DemoArchiveFree();
    DemoFaceFree();
    if (DemoRecollecting) {
        BgmSetLevel(127);
        if (kind == 3 && single) {
            // The backdrop freed before a lone player's ending is rebuilt here, and its archive is
            // loaded first if no slot holds it.
            if (TitleArchiveSlot < 0) TitleArchiveSlot = krFileArchiveLoad("title2.kar");
            TitleBackdropCreate();
        }
    } else {
        if (kind == 0 || kind == 3)
            GameSceneRelease();
        else
            BgmSetLevel(127);
        SoundMute(0);
    }
    Call(frame);
    DemoRunning = 0;
    return 0;
}
