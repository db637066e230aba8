// The game flow's side of replays (see replaylive.h).
#include "src/game/replaylive.h"

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/jiki.h"
#include "src/game/replaybrowser.h"
#include "src/game/replayfile.h"
#include "win/api/loop.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Ties the pad stream to the live game: it captures the game's settings for a recording, forces
// recorded ones onto the globals for playback, and carries joins, flow state and credits through
// the stream as they change. GameReplaySystemRecord and GameReplaySystemApply are the two ends of
// that second path and must agree on its contents. Playback overwrites the player's own options
// and credits, so GameReplayCreditsSave belongs before it, and GameReplaySettingsRelease and
// GameReplayCreditsRestore after it.
int GameReplayLiveFlow = FLOW_PLAY;

namespace {
// The player's own option, valid while the flag below it is set; the single-stage pair works the
// same way.
int gSavedContinueOn = -1;
bool gContinueOnSaved = false;
int gSavedSingleStage = 0;
bool gSingleStageSaved = false;
// The run state last acted on, kept so that sound is muted or unmuted on a change and not on every
// call.
int gAppliedWorldRuns = 1;

// A row outside the five of the table falls back to the middle one.
int Row(int v) { return v >= 0 && v < 5 ? v : 2; }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool Slot(int p, ReplaySnapshot* out) {
    const JikiSlotRecord& s = JikiSlot[p & 1];
    // A slot without a message yields no snapshot, and out is left untouched.
    if (!s.message) return false;
    out->tension = s.tension;
    out->hightension = uint8_t(s.hightension);
    out->level = uint8_t(s.level);
    out->x = s.x, out->y = s.y, out->life = s.life;
    out->itemvalue = s.itemvalue, out->itemcount = s.itemcount, out->reserved = s.reserved;
    return true;
}
// Writes back three values; position, life and item fields of the snapshot are not restored.
void SlotRepair(int p, const ReplaySnapshot& r) {
    JikiSlotRecord& s = JikiSlot[p & 1];
    s.tension = r.tension;
    s.hightension = r.hightension;
    s.level = r.level;
}
uint32_t Score() { return JikiStats.score; }
void ScoreSet(uint32_t v) { JikiStats.score = v; }
// A negative position becomes 0, as the cast would turn it into a huge number.
uint32_t BgPos() { return gGameCounts.bgPosition > 0 ? uint32_t(gGameCounts.bgPosition) : 0; }

// Filled by position, so the order must follow the members of GamePadHooks.
const GamePadHooks kHooks{Slot, SlotRepair, Score, ScoreSet, BgPos, nullptr, nullptr, nullptr};
}  // namespace

void GameReplayHooksInstall() { GamePadSetHooks(&kHooks); }

void GameReplayStageStart(int replayMode) {
    // GameStage counts from 1: stage 3 is index 2.
    const int index = GameStage - 1;  // the stream's stage index
    GameReplayHooksInstall();
    if (replayMode == REPLAYMODE_DEMO) GamePadDemoStart(index);
    else if (replayMode == REPLAYMODE_PLAY) GamePadReplayStart(index);
    else GamePadRecordStage(index);
}

int GameReplayLoadChosen() {
    const ReplaySelection& c = gReplaySelection;
    if (c.selection < 0 || c.name[0] == 0) return -1;
    return GamePadReplayLoad(c.folder, c.name);
}

bool GameReplayPlaying() { return gGamePad.mode == 1 || gGamePad.mode == 2; }

void GameReplaySettingsCapture() {
    ReplaySettings& s = gReplaySettings;
    const GameOptions& o = GameOptionsCurrent;
    // Starting from the defaults gives a defined value to any field not set below.
    s = REPLAY_SETTINGS_DEFAULT;
    s.storyOff = GameStoryOff;
    s.difficulty = o.difficulty;
    s.lifeRecovery = o.lifeRecovery;
    s.credits = CreditCount;
    s.gameState = 0;
    s.rankRow = Row(o.difficulty);
    s.bulletSize = BulletSizeFactor;
    s.tensionRange = GameTensionDistance;
    // A pointer difference, so GameExtendRow must point into ExtendRows. Applying turns the index
    // back into a pointer.
    s.extendRow = int32_t(GameExtendRow - ExtendRows);
    s.autoFire = GameAutoFire;
    s.gameSpeed = o.gameSpeed;
    s.bulletSpeed = o.bulletSpeed;
    s.returnFire = GameCounterPattern;
    s.singleStage = GameStartStage > 0 ? GameStartStage : 0;
    // singleStage counts from 1 with 0 for a full game, firstStage from 0: start stage 3 gives 3
    // and 2, a full game 0 and 0.
    s.firstStage = (s.singleStage > 0 ? s.singleStage : 1) - 1;
    s.continueOn = o.continueOn;
    s.mode = GameMode;
    for (int p = 0; p < 2; ++p) {
        const JikiSlotRecord& j = JikiSlot[p];
        s.chara[p] = j.chara;
        s.costume[p] = j.costume;
        s.type[p] = j.type;
        s.entry[p] = CreditRecords[p].entryState;
    }
}

// The values may come from a file, so they are limited to usable ranges before they reach a table
// or a global.
void GameReplaySettingsApply(const ReplaySettings& s) {
    const int row = Row(s.rankRow);
    const int speed = Clamp(s.bulletSpeed, 1, 1000);
    GameRankLive.hp = RankFactors[row].hp;
    // Multiplying first keeps the precision: a factor of 80 at speed 150 gives 12000 / 100 = 120.
    // The result goes to GameRankLive, leaving the shared RankFactors table unchanged.
    GameRankLive.bullet = uint16_t(RankFactors[row].bullet * speed / 100);
    GameRankFactor = &GameRankLive;
    BulletSizeFactor = Clamp(s.bulletSize, 1, 4096);
    GameTensionRate = GameTensionDistance = Clamp(s.tensionRange, 1, 1000);
    JikiTensionTableScale(GameTensionDistance);
    GameExtendRow = &ExtendRows[Row(s.extendRow)];
    GameAutoFire = s.autoFire ? 1 : 0;
    GameCounterPattern = Clamp(s.returnFire, 0, 3);
    gGameSpeed = s.gameSpeed == 50 || s.gameSpeed == 200 ? s.gameSpeed : 100;  // as the game ran
    GameStoryOff = s.storyOff ? 1 : 0;
    GameMode = Clamp(s.mode, GAMEMODE_NORMAL, GAMEMODE_EXTREME);
    for (int p = 0; p < 2; ++p) {
        const int c = s.chara[p] >= 0 && s.chara[p] < 8 ? s.chara[p] : GAME_NO_CHARACTER;
        GameSlotChoose(p, c, s.costume[p] & 1, s.type[p] & 1);
        // An empty slot is forced to ENTRY_NONE, whatever entry state was recorded for it.
        CreditRecords[p].entryState = uint8_t(c == GAME_NO_CHARACTER ? ENTRY_NONE : Clamp(s.entry[p], 0, 6));
    }
    // The stage screens tell a single-stage game by the option: the recorded one is in force.
    if (!gSingleStageSaved) gSavedSingleStage = GameOptionsCurrent.singleStage;
    // Once set, a second apply without a release keeps the player's own value instead of saving
    // the first replay's.
    gSingleStageSaved = true;
    GameOptionsCurrent.singleStage = Clamp(s.singleStage, 0, 5);
    // A negative value leaves the player's continue option in force.
    if (s.continueOn >= 0) {
        if (!gContinueOnSaved) gSavedContinueOn = GameOptionsCurrent.continueOn;
        gContinueOnSaved = true;
        GameOptionsCurrent.continueOn = s.continueOn ? 1 : 0;
    }
}

namespace {
int gSavedCredits[2] = {0, 0};
}

// There is one place to save to, so a second save before the restore loses the first values.
void GameReplayCreditsSave() {
    gSavedCredits[0] = FreePlay;
    gSavedCredits[1] = CreditCount;
}

void GameReplayCreditsRestore() {
    FreePlay = gSavedCredits[0];
    CreditCount = gSavedCredits[1];
}

// Restores the two saved options only; rank, tension, speed and the other applied globals keep the
// replay's values. A repeated call does nothing.
void GameReplaySettingsRelease() {
    if (gContinueOnSaved) GameOptionsCurrent.continueOn = gSavedContinueOn;
    gContinueOnSaved = false;
    if (gSingleStageSaved) GameOptionsCurrent.singleStage = gSavedSingleStage;
    gSingleStageSaved = false;
}

int GameLastStage(int mode) {
    return mode == GAMEMODE_EASY ? 3 : 5;
}

void GameReplayStageRange(const ReplaySettings& s, int* first, int* last) {
    const int f = s.firstStage >= 0 && s.firstStage < 5 ? s.firstStage + 1 : 1;
    *first = f;
    *last = s.singleStage > 0 ? f : GameLastStage(s.mode);
    // Keeps the range from being empty: first stage 5 in easy mode would otherwise end at 3.
    if (*last < f) *last = f;
}

void GameReplaySystemRecord() {
    for (int p = 0; p < 2; ++p) {
        const JikiSlotRecord& j = JikiSlot[p];
        GamePadRecordJoin(p, CreditRecords[p].entryState, j.chara, j.costume, j.type);
    }
    GamePadRecordSystem(GameFlowState, GameWorldRuns, FreePlay, CreditCount);
}

void GameReplaySystemApply() {
    ReplayJoin j{};
    while (GamePadReplayTakeJoin(&j)) {
        const int p = j.player & 1;
        const JikiSlotRecord& s = JikiSlot[p];
        const int c = j.chara >= 0 && j.chara < 8 ? j.chara : GAME_NO_CHARACTER;
        // The slot is chosen again only when something differs, so a record that just changes the
        // entry state leaves the slot alone.
        if (s.chara != c || s.costume != (j.costume & 1) || s.type != (j.type & 1)) {
            GameSlotChoose(p, c, j.costume & 1, j.type & 1);
            if (j.kind == ENTRY_JOIN_IN) SidePanelImageSet(p, c);
        }
        CreditRecords[p].entryState = uint8_t(j.kind >= 0 && j.kind <= 6 ? j.kind : ENTRY_NONE);
    }
    int32_t v = 0;
    if (GamePadReplayTakeSystem(&v)) {
        // Bits 0-7 are the flow state, bit 9 free play, bits 10-16 the credits: 0xC02 means flow
        // 2, no free play, 3 credits.
        GameReplayLiveFlow = v & 0xFF;
        // The credits as the recorded game had them: the world reads them when a player runs
        // out of lives (a continue offer or GAME OVER).
        FreePlay = (v >> 9) & 1;
        CreditCount = (v >> 10) & 0x7F;
    }
    // Read on every call, even when no new system value was taken.
    const int runs = (gGamePad.system >> 8) & 1;
    if (runs != gAppliedWorldRuns) SoundMute(runs ? 0 : 1);
    gAppliedWorldRuns = runs;
    GameWorldRuns = runs;
}

// Returns to the starting values, so one playback's flow state does not carry over into the next.
void GameReplaySystemReset() {
    GameReplayLiveFlow = FLOW_PLAY;
    gAppliedWorldRuns = 1;
}

bool GameReplayFaithfulPlayback() { return GameReplayMode == REPLAYMODE_PLAY && GamePadReplayFaithful(); }

// In playback the answer is the recorded one, so game logic that waits for a voice does not depend
// on the sound being played now. Otherwise asking also records the answer, so the call has a side
// effect.
bool GameVoicePlaying() {
    if (gGamePad.mode == GAMEPAD_PLAY || gGamePad.mode == GAMEPAD_DEMO) return gGamePad.playerVoice != 0;
    const bool v = SoundVoicePlaying();
    GamePadRecordPlayerVoice(v ? 1 : 0);
    return v;
}
