// Replay recording and playback (see gamepad.h).
#include "src/game/gamepad.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "src/game/game.h"
#include "src/game/playresult.h"
#include "src/korun/krassert.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "win/api/loop.h"
#include "src/korun/krdeterm.h"

// Both directions run through one cursor in gGamePad over the bytes of gReplayImage. When
// recording, GamePadRecordStage opens a segment, the engine hook appends a frame record and then
// the tagged records that belong to it, and GamePadRecordEnd closes the segment. When playing,
// GamePadStageSeek places the cursor, and GamePadReadFrame takes one frame plus the tagged records
// behind it, which either update the state or are compared with the live game. The mode must be
// set before frames flow, and both sides must reset the same per-segment state, or the deltas and
// remembered pad bits stop matching.
const ReplaySettings REPLAY_SETTINGS_DEFAULT = [] {
    ReplaySettings s{};
    s.difficulty = 2;
    s.lifeRecovery = 2;
    s.rankRow = 2;      // RankFactors[2], the NORMAL row {256, 256}
    s.bulletSize = 256;
    s.tensionRange = 100;
    s.extendRow = 2;    // ExtendRows[2], the third row
    s.autoFire = 1;
    s.gameSpeed = 100;
    s.bulletSpeed = 100;
    s.continueOn = -1;  // as the options say
    for (int p = 0; p < 2; ++p) s.chara[p] = 128;
    return s;
}();
// Defined below the default it copies, because objects in one source file are initialised in order
// of definition.
ReplaySettings gReplaySettings = REPLAY_SETTINGS_DEFAULT;
GamePadState gGamePad;
uint8_t gReplayImage[REPLAY_IMAGE_SIZE];

namespace {

GamePadHooks gHooks;

// Stored little-endian, this puts 0x81 into the fourth byte, the one FrameSize looks at.
constexpr uint32_t kEndRecord = 0x81000000u;
constexpr uint32_t kMark = 0x4B52414D;  // "MARK"
constexpr uint32_t kBuff = 0x46465542;  // "BUFF"
constexpr size_t kStreamEnd = REPLAY_IMAGE_SIZE;
// Frames stop here, 256 bytes before the end of the image. A last frame may still be followed by
// high pad bits (8), timing (12), two snapshots (56) and an automatic-play record (8), 84 bytes in
// all, and then by 16 end records (64).
constexpr size_t kLimit = REPLAY_STREAM_OFFSET + REPLAY_STREAM_USABLE;

// Assembling the value from single bytes keeps the image little-endian on any host and allows
// unaligned offsets.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Set32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24); }
uint32_t ImageWord(size_t offset) { return Get32(gReplayImage + offset); }
void SetWord(size_t offset, uint32_t v) { Set32(gReplayImage + offset, v); }

double Now() { return gHooks.seconds ? gHooks.seconds() : TimerSeconds(); }
uint32_t LiveScore() { return gHooks.score ? gHooks.score() : 0; }
uint32_t LiveBg() { return gHooks.bgPosition ? gHooks.bgPosition() : 0; }
bool LiveSlot(int p, ReplaySnapshot* s) { return gHooks.slot && gHooks.slot(p, s); }

// Appends words at the write cursor; a record that would not fit in the image is not written,
// and the stream is full from then on.
bool Put(const uint32_t* words, int n) {
    GamePadState& g = gGamePad;
    // The size is checked before the first word is stored, so a record is written whole or not at
    // all. The lower bound stops a cursor of 0, which GamePadReplayStop leaves behind, from
    // overwriting the text header.
    if (g.full || g.cursor < REPLAY_STREAM_OFFSET || g.cursor + 4 * size_t(n) > kStreamEnd) {
        g.full = true;
        return false;
    }
    for (int i = 0; i < n; ++i) Set32(gReplayImage + g.cursor + 4 * i, words[i]);
    g.cursor += 4 * size_t(n);
    return true;
}
bool Recording() { return gGamePad.mode == GAMEPAD_RECORD && !gGamePad.full; }

// The engine pad update's calls into this recorder.
int EngineFeedSkippable(uint32_t* pad1, uint32_t* pad2) {
    // The triggers of both pads are merged, so either player can work the prompt.
    return GamePadReplayFeedSkippable(pad1, pad2, krPad[0].liveTrigger | krPad[1].liveTrigger);
}
void EngineRecord(uint32_t pad1, uint32_t pad2) {
    // The frame record has to come first: the reader attaches tagged records to the frame before
    // them, and FrameSize rejects a tagged record where a frame should start.
    GamePadRecordFrame(pad1, pad2, krRandGame.count);
    GamePadRecordPeriodic();
    GamePadRecordAutoPlay();
}

// The stream mode is also the engine pad block's input mode (the values coincide).
void SetMode(int mode) {
    gGamePad.mode = mode;
    krPadInputMode = mode;
    // The hooks are installed on entry to a running mode and stay installed when the mode returns
    // to off; only the mode values change then.
    if (mode != GAMEPAD_OFF) krPadReplay = {GamePadReplayFeed, EngineFeedSkippable, EngineRecord};
}

uint32_t StreamLength() { return ImageWord(REPLAY_LENGTH_OFFSET); }

// Recorder and checker share this packing, so a snapshot can be compared word by word. Player 1
// (the second slot) with tension 100, hightension 1 and level 2 gives w[0] = 0xF1120064.
void SnapshotWords(int p, const ReplaySnapshot& s, uint32_t w[7]) {
    w[0] = uint32_t(uint16_t(s.tension)) | uint32_t(uint8_t(s.hightension * 16 + s.level)) << 16 | uint32_t(0xF0 | p) << 24;
    w[1] = uint32_t(s.x), w[2] = uint32_t(s.y), w[3] = uint32_t(s.life);
    w[4] = uint32_t(s.itemvalue), w[5] = uint32_t(s.itemcount), w[6] = uint32_t(s.reserved);
}

void Code(int code) {
    // Drift codes are kept for GAMEPAD_PLAY only, and a later code replaces an earlier one.
    if (gGamePad.mode == GAMEPAD_PLAY) gGamePad.lastCode = code;
}

void CheckSnapshot(const uint8_t* rec) {
    const int p = rec[3] & 1;
    ReplaySnapshot live{};
    if (!LiveSlot(p, &live)) return;
    uint32_t w[7];
    SnapshotWords(p, live, w);
    // Only the first word is repaired: tension, hightension and level are put back from the
    // record, while the other fields handed to the hook hold their live values. Differences in
    // words 1 to 6 are reported as code 6 and not corrected.
    if (w[0] != Get32(rec)) {
        ReplaySnapshot r = live;
        r.tension = int16_t(uint16_t(Get32(rec)));
        r.hightension = uint8_t(rec[2] >> 4);
        r.level = uint8_t(rec[2] & 15);
        if (gHooks.slotRepair) gHooks.slotRepair(p, r);
        Code(5);
    }
    for (int i = 1; i < 7; ++i)
        if (w[i] != Get32(rec + 4 * i)) Code(6);
}

// Handles one tagged record at rec (its whole size inside the stream).
void Tagged(const uint8_t* rec) {
    const uint8_t tag = rec[3];
    const uint32_t first = Get32(rec);
    // The high nibble selects the record type, and the caller advances by TaggedSize whatever
    // happens here, so an unhandled type is simply skipped.
    switch (tag >> 4) {
    case 0x9:
        if ((first & 0xFFFFFF) != (LiveBg() & 0xFFFFFF)) Code(9);
        break;
    case 0xA: {
        const uint32_t value = Get32(rec + 4);
        switch (first & 0xFF) {
        case 0:
            // Negative values are not passed on to the hook.
            if (int32_t(value) >= 0 && gHooks.autoPlaySet) gHooks.autoPlaySet(int32_t(value));
            break;
        case 1: gGamePad.voiceState = int32_t(value); break;
        case 2: gGamePad.lastHigh = value & 0xFFFF; break;
        case 3: {
            // The index is cut to one bit so that it stays inside the two-element arrays, while
            // the player field keeps the whole byte. A first word of 0xA0050103 with value
            // 0x00020107 means player 1, kind 5, character 7, costume 1, type 2. A second record
            // for the same player before GamePadReplayTakeJoin replaces the first.
            const int p = (first >> 8) & 1;
            gGamePad.joinPending[p] = true;
            gGamePad.join[p] = {int32_t((first >> 8) & 0xFF), int32_t((first >> 16) & 0xFF), int32_t(value & 0xFF),
                                int32_t((value >> 8) & 0xFF), int32_t((value >> 16) & 0xFF)};
            break;
        }
        case 5: gGamePad.playerVoice = int32_t(value & 1); break;
        case 4:
            gGamePad.systemPending = true;
            // The mask keeps 17 bits: 8 for the flow state, one each for world-runs and free play,
            // and 7 for the credits.
            gGamePad.system = int32_t(value & 0x1FFFF);
            break;
        default: break;
        }
        break;
    }
    case 0xB: {
        // Position is compared in its low 16 bits and only reported, whereas a differing score is
        // also set back to the recorded one. The third word, the milliseconds, is not used in
        // playback.
        if ((first & 0xFFFF) != (LiveBg() & 0xFFFF)) Code(8);
        const uint32_t score = Get32(rec + 4);
        if (score != LiveScore()) {
            Code(7);
            if (gHooks.scoreSet) gHooks.scoreSet(score);
        }
        break;
    }
    case 0xF: CheckSnapshot(rec); break;
    default: break;
    }
}

// One stream walk step over [start, end): the size of the frame record at pos (4 or 8) or of an
// end record (4, *ended set); 0 when the record is malformed or does not fit.
size_t FrameSize(const uint8_t* image, size_t pos, size_t end, bool* ended) {
    *ended = false;
    if (pos + 4 > end) return 0;
    // A result of 0 stops both the validator and the reader. It covers kinds 0x82 and above too,
    // because tagged records are accepted only behind a frame, where the callers consume them.
    const uint8_t kind = image[pos + 3];
    if (kind == 0x81) return *ended = true, 4;
    if (kind < 0x80) return 4;
    if (kind == 0x80) return pos + 8 <= end ? 8 : 0;
    return 0;
}
// The tag must be 0x90 or higher: 0x9n gives 4 bytes, 0xA0 gives 8, 0xBn 12 and 0xFn 28. A tag of
// 0x8n would give 0 and a walk would stop advancing, so callers test the tag first.
size_t TaggedSize(uint8_t tag) { return size_t((tag >> 4) - 8) * 4; }

void ReadSettings(const uint8_t* image, ReplaySettings* s) {
    *s = REPLAY_SETTINGS_DEFAULT;
    const uint8_t* o = image + REPLAY_OPTION_OFFSET;
    s->storyOff = int32_t(Get32(o)), s->difficulty = int32_t(Get32(o + 4)), s->lifeRecovery = int32_t(Get32(o + 8));
    s->credits = int32_t(Get32(o + 12)), s->gameState = int32_t(Get32(o + 16));
    const uint8_t* w = image + REPLAY_SETTINGS_OFFSET;
    if (Get32(w) == REPLAY_SETTINGS_TAG) {
        // The order of this table is the storage order and must match the set array in
        // WriteSettings. The word at offset 40, between firstStage and singleStage, is skipped.
        int32_t* f[] = {&s->rankRow, &s->bulletSize, &s->tensionRange, &s->extendRow, &s->autoFire,
                        &s->gameSpeed, &s->bulletSpeed, &s->returnFire, &s->firstStage};
        for (size_t i = 0; i < sizeof f / sizeof f[0]; ++i) *f[i] = int32_t(Get32(w + 4 + 4 * i));
        s->singleStage = int32_t(Get32(w + 44));
        for (int p = 0; p < 2; ++p) {
            const uint32_t v = Get32(w + 48 + 4 * p);
            s->chara[p] = int32_t(v & 0xFF), s->costume[p] = int32_t(v >> 8 & 0xFF);
            s->type[p] = int32_t(v >> 16 & 0xFF), s->entry[p] = int32_t(v >> 24 & 0xFF);
        }
        s->mode = int32_t(Get32(w + 56));
        s->continueOn = int32_t(Get32(w + 60));
        return;
    }
    // Without the tag, mode, characters and attack types come from the play-result copy in the
    // text header. The costume is the player index, and the entry state follows from whether the
    // slot had a player; the remaining settings keep their defaults.
    PlayResult r{};
    PlayResultUnpack(image + REPLAY_RESULT_OFFSET, PLAY_RESULT_SIZE, &r);
    s->mode = r.mode;
    for (int p = 0; p < 2; ++p) {
        s->chara[p] = r.chara[p];
        s->type[p] = r.type[p];
        s->costume[p] = p;
        s->entry[p] = r.chara[p] != PLAY_RESULT_NO_PLAYER ? 5 : 0;
    }
}

void WriteSettings() {
    const ReplaySettings& s = gReplaySettings;
    const int32_t opt[5] = {s.storyOff, s.difficulty, s.lifeRecovery, s.credits, s.gameState};
    for (int i = 0; i < 5; ++i) SetWord(REPLAY_OPTION_OFFSET + 4 * i, uint32_t(opt[i]));
    // Each field is cut to a byte so that it cannot spill into its neighbour. Character 3, costume
    // 1, type 0 and entry 5 pack to 0x05000103.
    auto start = [&](int p) {
        return int32_t(uint32_t(s.chara[p] & 0xFF) | uint32_t(s.costume[p] & 0xFF) << 8 | uint32_t(s.type[p] & 0xFF) << 16 |
                       uint32_t(s.entry[p] & 0xFF) << 24);
    };
    const int32_t set[] = {int32_t(REPLAY_SETTINGS_TAG), s.rankRow, s.bulletSize, s.tensionRange, s.extendRow, s.autoFire,
                           s.gameSpeed, s.bulletSpeed, s.returnFire, s.firstStage, 16, s.singleStage, start(0), start(1),
                           s.mode, s.continueOn};
    for (size_t i = 0; i < sizeof set / sizeof set[0]; ++i) SetWord(REPLAY_SETTINGS_OFFSET + 4 * i, uint32_t(set[i]));
}

}  // namespace

// Passing null clears every hook, after which the Live helpers report zero or no slot and Now
// falls back to TimerSeconds.
void GamePadSetHooks(const GamePadHooks* hooks) { gHooks = hooks ? *hooks : GamePadHooks{}; }

// ---- recording ----

void GamePadRecordStart() {
    std::memset(gReplayImage, 0, sizeof gReplayImage);
    SetWord(REPLAY_MAGIC_OFFSET, REPLAY_MAGIC);
    SetWord(REPLAY_MARK_OFFSET, kMark);
    SetWord(REPLAY_BUFF_OFFSET, kBuff);
    WriteSettings();  // every stage offset stays 0: no segment
    GamePadState& g = gGamePad;
    // This also clears mode and segmentOpen, so GamePadRecordStage has to set them after this
    // call.
    g = GamePadState{};
    g.cursor = REPLAY_STREAM_OFFSET;
    g.limit = kLimit;
    g.startTime = Now();
    g.rememberedAutoPlay = -1;
    g.rememberedVoice = -1;
    g.rememberedPlayerVoice = -1;
}

void GamePadStageMark(int index) {
    KRASSERT(index >= 0);
    KRASSERT(index < REPLAY_STAGES);
    if (index < 0 || index >= REPLAY_STAGES) return;
    const uint32_t length = StreamLength();
    // The stored stream length must already include the previous segment and its end records,
    // because it becomes both this stage's offset and the new write position.
    SetWord(REPLAY_STAGE_OFFSETS + 4 * size_t(index), length);
    gGamePad.cursor = REPLAY_STREAM_OFFSET + length;
    gGamePad.lastPad[0] = gGamePad.lastPad[1] = 0;
    gGamePad.lastHigh = 0;
    gGamePad.limit = kLimit;
    // The values remembered for entry and system records are invalidated so that the segment's
    // first step writes them again. A playback that starts at this segment could not otherwise
    // know them.
    gGamePad.lastEntry[0] = gGamePad.lastEntry[1] = 0xFFFFFFFFu;
    gGamePad.lastSystem = -1;
    gGamePad.rememberedPlayerVoice = -1;  // the segment's first read is written
}

void GamePadRecordStage(int index) {
    KRASSERT(index >= 0 && index < REPLAY_STAGES);
    if (index < 0 || index >= REPLAY_STAGES) return;
    if (index == 0 || gGamePad.mode != GAMEPAD_RECORD) {
        // Set before GamePadRecordStart, which copies the settings into the image.
        gReplaySettings.firstStage = index;
        GamePadRecordStart();
    } else {
        // End records first, then the length that counts them, then the stage mark that reads the
        // length; another order would make the new segment overlap the old one.
        GamePadRecordEnd();
        SetWord(REPLAY_LENGTH_OFFSET, uint32_t(gGamePad.cursor - REPLAY_STREAM_OFFSET));
    }
    GamePadStageMark(index);
    SetMode(GAMEPAD_RECORD);
    // An absolute draw count lets the segment be played without the frames before it.
    gGamePad.escape = true;
    gGamePad.segmentOpen = true;
}

void GamePadRecordFrame(uint32_t pad1, uint32_t pad2, uint32_t drawCount) {
    GamePadState& g = gGamePad;
    if (!Recording()) return;
    // Eight bytes is the largest frame record, so the test holds for both forms.
    if (g.cursor + 8 > g.limit) {  // the stream is used up: the replay ends at the last frame
        GamePadRecordEnd();
        g.full = true;
        return;
    }
    const uint32_t delta = drawCount - g.lastDraw;
    const uint32_t pads = (pad1 & 0xFF) | (pad2 & 0xFF) << 8;
    // The delta's high byte is the record kind and must stay at or below 0x7F, which makes 0x7FFE
    // the largest short delta. Going from 1000 to 1012 with pad 1 at 0x10 stores 0x000C0010. A
    // count that went backwards wraps to a large unsigned delta and normally takes the absolute
    // form as well.
    if (delta >= 0x7FFF || g.escape) {
        g.escape = false;
        const uint32_t w[2] = {pads | 0x8000u << 16, drawCount};
        Put(w, 2);
    } else {
        const uint32_t w = pads | delta << 16;
        Put(&w, 1);
    }
    const uint32_t high = (pad1 >> 8 & 0xFF) | (pad2 >> 8 & 0xFF) << 8;
    if (high != g.lastHigh) {
        const uint32_t w[2] = {0xA0000002u, high};
        // The value is remembered only once it is written, so lastHigh matches what a reader will
        // have seen.
        if (Put(w, 2)) g.lastHigh = high;
    }
    g.lastPad[0] = pad1, g.lastPad[1] = pad2;
    g.lastDraw = drawCount;
    ++g.frames;
}

void GamePadRecordPeriodic() {
    GamePadState& g = gGamePad;
    if (!Recording()) return;
    ++g.periodCalls;
    // Calls are counted over the whole recording, not per segment. Since 60 is a multiple of 10, a
    // snapshot follows a timing record of the same frame.
    if (g.periodCalls % 10 == 0) {
        const uint32_t ms = uint32_t((Now() - g.startTime) * 1000.0);
        const uint32_t w[3] = {0xB0000000u | (LiveBg() & 0xFFFFFF), LiveScore(), ms};
        Put(w, 3);
    }
    if (g.periodCalls % 60 == 0)
        for (int p = 0; p < 2; ++p) {
            ReplaySnapshot s{};
            if (!LiveSlot(p, &s)) continue;
            uint32_t w[7];
            SnapshotWords(p, s, w);
            Put(w, 7);
        }
}

void GamePadRecordAutoPlay() {
    if (!Recording()) return;
    const int32_t v = gHooks.autoPlay ? gHooks.autoPlay() : 0;
    // The remembered value starts at -1, so a first reading of 0 is written too.
    if (v == gGamePad.rememberedAutoPlay) return;
    const uint32_t w[2] = {0xA0000000u, uint32_t(v)};
    if (Put(w, 2)) gGamePad.rememberedAutoPlay = v;
}

void GamePadRecordVoice(int32_t state) {
    if (!Recording() || state == gGamePad.rememberedVoice) return;
    const uint32_t w[2] = {0xA0000001u, uint32_t(state)};
    if (Put(w, 2)) gGamePad.rememberedVoice = state;
}

void GamePadRecordPlayerVoice(int32_t state) {
    if (!Recording() || state == gGamePad.rememberedPlayerVoice) return;
    const uint32_t w[2] = {0xA0000005u, uint32_t(state)};
    if (Put(w, 2)) gGamePad.rememberedPlayerVoice = state;
}

void GamePadRecordJoin(int player, int kind, int chara, int costume, int type) {
    if (!Recording() || player < 0 || player > 1) return;
    const uint32_t w[2] = {0xA0000003u | uint32_t(player & 0xFF) << 8 | uint32_t(kind & 0xFF) << 16,
                           uint32_t(chara & 0xFF) | uint32_t(costume & 0xFF) << 8 | uint32_t(type & 0xFF) << 16};
    // The value word leaves its top byte free, so the kind goes there and one comparison covers
    // all fields. Kind 5, character 7, costume 1, type 2 gives 0x05020107.
    const uint32_t packed = (w[0] >> 16 & 0xFF) << 24 | w[1];
    if (packed == gGamePad.lastEntry[player]) return;
    if (Put(w, 2)) gGamePad.lastEntry[player] = packed;
}

void GamePadRecordSystem(int flowState, int worldRuns, int freePlay, int credits) {
    if (!Recording()) return;
    // Credits are clamped to the 7 bits they have. Flow state 3 with the world running, no free
    // play and 2 credits gives 3 + 256 + 2048 = 2307.
    const int c = credits < 0 ? 0 : credits > 127 ? 127 : credits;
    const int32_t v = (flowState & 0xFF) | (worldRuns ? 1 << 8 : 0) | (freePlay ? 1 << 9 : 0) | c << 10;
    if (v == gGamePad.lastSystem) return;
    const uint32_t w[2] = {0xA0000004u, uint32_t(v)};
    if (Put(w, 2)) gGamePad.lastSystem = v;
}

void GamePadRecordEnd() {
    GamePadState& g = gGamePad;
    // A second call for the same segment does nothing, so the stage change, the full stream and
    // the stop can each call this.
    if (g.mode != GAMEPAD_RECORD || !g.segmentOpen) return;
    uint32_t w[REPLAY_END_RECORDS];
    for (uint32_t& x : w) x = kEndRecord;
    // The reserve behind the limit always holds them; Put refuses rather than overrun.
    const bool was = g.full;
    // Put refuses everything while full is set, so the flag is lifted for the end records and then
    // restored.
    g.full = false;
    Put(w, REPLAY_END_RECORDS);
    g.full = was || g.full;
    g.segmentOpen = false;
}

void GamePadReplayStop() {
    GamePadState& g = gGamePad;
    if (g.mode == GAMEPAD_RECORD) {
        // The length is taken from the cursor, so the end records must be written before it and
        // the cursor cleared after it.
        GamePadRecordEnd();
        SetWord(REPLAY_LENGTH_OFFSET, uint32_t(g.cursor - REPLAY_STREAM_OFFSET));
        SetMode(GAMEPAD_OFF);
        g.cursor = 0;
        g.elapsed = Now() - g.startTime;
        if (g.elapsed > 0.0) g.averageRate = double(g.frames) / g.elapsed;
    } else if (g.mode == GAMEPAD_DEMO || g.mode == GAMEPAD_PLAY) {
        SetMode(GAMEPAD_OFF);
        g.cursor = 0;
    }
}

bool GamePadReplayRateOk() { return gGamePad.averageRate >= 40.0; }

// The rate, frame count and elapsed time come from gGamePad, so build the header after
// GamePadReplayStop has computed them and before another recording resets them.
void GamePadReplayHeaderBuild(uint8_t* image, const PlayResult& r, const int date[3]) {
    std::memset(image, 0, REPLAY_TEXT_SIZE);
    char* t = reinterpret_cast<char*>(image);
    std::memcpy(t, "REPL", 5);
    t[5] = r.mode == 2 ? 'X' : 'N';
    std::snprintf(t + 7, 5, "%.4s", r.name1);
    std::snprintf(t + 12, 5, "%.4s", r.name2);
    std::snprintf(t + 17, 16, "%02d%s%02d%s%02d", date[0] % 100, "/", date[1] % 100, "/", date[2] % 100);
    const char cont = r.continues >= 0 && r.continues <= 9 ? char('0' + r.continues) : 'X';
    // The continue digit is appended directly to the score: 500 with 2 continues reads 5002. A
    // zero score leaves the digit alone, and more than 9 continues show as X.
    if (r.score)
        std::snprintf(t + 33, 16, "%u%c", r.score, cont);
    else
        t[33] = cont;
    if (r.stage >= 6)
        std::snprintf(t + 49, 16, "STAGE ALL");
    else
        std::snprintf(t + 49, 16, "STAGE %d-%d", std::clamp(r.stage, 0, 5), std::clamp(r.section, 1, 2));
    std::snprintf(t + 65, 16, "%05d", r.x8);
    std::snprintf(t + 81, 40, "%5.2f(%d/%12.2f)", gGamePad.averageRate, int(gGamePad.frames), gGamePad.elapsed);
    // The last text field takes 40 bytes from offset 81, so it ends exactly where this copy
    // begins, at 121.
    PlayResultPack(r, image + REPLAY_RESULT_OFFSET, PLAY_RESULT_SIZE);
}

// ---- playback ----

namespace {
// The first stage index of the recording an image holds (its settings word; 0 without them).
int ImageFirstStage(const uint8_t* image) {
    if (Get32(image + REPLAY_SETTINGS_OFFSET) != REPLAY_SETTINGS_TAG) return 0;
    // Offset 36 is the firstStage word, the ninth after the tag. The unsigned comparison also
    // turns negative values into 0.
    const uint32_t s = Get32(image + REPLAY_SETTINGS_OFFSET + 36);
    return s < uint32_t(REPLAY_STAGES) ? int(s) : 0;
}
// Whether stage index has a segment. A recording leaves the offsets of stages it never
// reached 0; only the first stage's segment begins at the stream start, so a 0 anywhere else
// is no segment. Files of earlier builds marked those offsets REPLAY_NO_STAGE, read the same.
bool ReplayStageRecorded(const uint8_t* image, int index) {
    const uint32_t off = Get32(image + REPLAY_STAGE_OFFSETS + 4 * size_t(index));
    if (off == REPLAY_NO_STAGE) return false;
    return off != 0 || index == ImageFirstStage(image);
}
}  // namespace

int GamePadReplayValidate(const uint8_t* image, size_t size) {
    if (!image || size < REPLAY_STREAM_OFFSET) return -1;
    if (Get32(image + REPLAY_MAGIC_OFFSET) != REPLAY_MAGIC) return -2;
    if (Get32(image + REPLAY_MARK_OFFSET) != kMark || Get32(image + REPLAY_BUFF_OFFSET) != kBuff) return -3;
    const size_t length = Get32(image + REPLAY_LENGTH_OFFSET);
    // The length is bounded by the stream area before it is added to the offset, so the second
    // comparison works on a small sum.
    if (length > REPLAY_STREAM_AREA || REPLAY_STREAM_OFFSET + length > size) return -4;
    const size_t end = REPLAY_STREAM_OFFSET + length;
    bool any = false;
    for (int i = 0; i < REPLAY_STAGES; ++i) {
        const uint32_t off = Get32(image + REPLAY_STAGE_OFFSETS + 4 * i);
        if (!ReplayStageRecorded(image, i)) continue;
        if (off % 4 || off >= length) return -5;
        any = true;
        size_t pos = REPLAY_STREAM_OFFSET + off;
        // The walk is finite because each accepted record advances pos by at least 4 bytes towards
        // end.
        for (;;) {
            bool ended;
            const size_t n = FrameSize(image, pos, end, &ended);
            if (!n) return -6;
            pos += n;
            if (ended) break;
            while (pos + 4 <= end && image[pos + 3] >= 0x90) {
                const size_t t = TaggedSize(image[pos + 3]);
                if (pos + t > end) return -6;
                pos += t;
            }
        }
    }
    // An image without a single recorded segment is refused with the same code as a bad offset.
    return any ? 0 : -5;
}

int GamePadReplayTake() {
    const int v = GamePadReplayValidate(gReplayImage, sizeof gReplayImage);
    if (v < 0) {
        std::fprintf(stderr, "replay: the data is damaged (check %d); it is not played\n", -v);
        return -1;
    }
    ReadSettings(gReplayImage, &gReplaySettings);
    return 0;
}

int GamePadReplayFirstStage() { return ImageFirstStage(gReplayImage); }

void GamePadStageSeek(int index) {
    if (index < 0 || index >= REPLAY_STAGES) {
        std::fprintf(stderr, "replay: stage %d has no segment slot\n", index);
        FatalStop();
    }
    GamePadState& g = gGamePad;
    const uint32_t off = ImageWord(REPLAY_STAGE_OFFSETS + 4 * size_t(index));
    // These resets mirror GamePadStageMark: the recorder assumed high pad bits of 0 at the segment
    // start. Pending joins and system records of the previous segment are dropped.
    g.lastPad[0] = g.lastPad[1] = 0;
    g.lastHigh = 0;
    g.joinPending[0] = g.joinPending[1] = false;
    g.systemPending = false;
    g.system = REPLAY_SYSTEM_DEFAULT;
    g.playerVoice = 0;
    if (!ReplayStageRecorded(gReplayImage, index) || off >= StreamLength()) {
        SetMode(GAMEPAD_OFF);
        g.cursor = 0;
        return;
    }
    g.cursor = REPLAY_STREAM_OFFSET + off;
}

void GamePadReplayStart(int index) {
    GamePadState& g = gGamePad;
    // Reaching the first stage while already playing only seeks, so the settings, lastDraw and
    // lastCode are reset just once per playback.
    if (index == 0 || (index == GamePadReplayFirstStage() && g.mode != GAMEPAD_PLAY && g.mode != GAMEPAD_DEMO)) {
        ReadSettings(gReplayImage, &gReplaySettings);
        // The mode is set before the seek, because GamePadStageSeek turns it off again when the
        // stage has no segment.
        SetMode(GAMEPAD_PLAY);
        g.lastDraw = 0;
        g.lastCode = 0;
        GamePadStageSeek(GamePadReplayFirstStage());
        return;
    }
    if (g.mode == GAMEPAD_PLAY || g.mode == GAMEPAD_DEMO) GamePadStageSeek(index);
}

int GamePadDemoStart(int index) {
    if (GamePadReplayValidate(gReplayImage, sizeof gReplayImage) < 0) return -1;
    SetMode(GAMEPAD_DEMO);
    gGamePad.lastDraw = 0;
    GamePadStageSeek(index);
    // The seek reports a stage without a segment by switching the mode off, so the mode is the
    // result. The image's settings are not loaded into gReplaySettings here.
    return gGamePad.mode == GAMEPAD_DEMO ? 0 : -1;
}

int GamePadReadFrame(uint32_t* pad1, uint32_t* pad2, uint32_t* drawCount) {
    GamePadState& g = gGamePad;
    const size_t end = REPLAY_STREAM_OFFSET + StreamLength();
    if (g.cursor < REPLAY_STREAM_OFFSET || end > kStreamEnd) return -1;
    bool ended;
    const size_t n = FrameSize(gReplayImage, g.cursor, end, &ended);
    if (!n || ended) return -1;
    const uint8_t* rec = gReplayImage + g.cursor;
    if (rec[3] == 0x80)
        g.lastDraw = Get32(rec + 4);
    else
        g.lastDraw += uint32_t(rec[3]) << 8 | rec[2];
    // The low pad bits are held back until the tagged records are read, since a 0xA0/2 record
    // behind this frame changes lastHigh for this very frame. Without such a record the earlier
    // high bits still apply.
    const uint32_t low1 = rec[0], low2 = rec[1];
    g.cursor += n;
    while (g.cursor + 4 <= end && gReplayImage[g.cursor + 3] >= 0x90) {
        const size_t t = TaggedSize(gReplayImage[g.cursor + 3]);
        if (g.cursor + t > end) return -1;
        Tagged(gReplayImage + g.cursor);
        g.cursor += t;
    }
    *pad1 = low1 | (g.lastHigh & 0xFF) << 8;
    *pad2 = low2 | (g.lastHigh >> 8 & 0xFF) << 8;
    g.lastPad[0] = *pad1, g.lastPad[1] = *pad2;
    *drawCount = g.lastDraw;
    return 0;
}

void GamePadReplayFeed(uint32_t* pad1, uint32_t* pad2) {
    GamePadState& g = gGamePad;
    uint32_t p1, p2, count;
    // A cursor of 0 means no segment is selected.
    if (g.cursor == 0 || GamePadReadFrame(&p1, &p2, &count) < 0) {
        SetMode(GAMEPAD_OFF);
        g.cursor = 0;
    } else {
        *pad1 = p1, *pad2 = p2;
        if (count != krRandGame.count) {
            // A recorded count of 0 is not reported as drift, but the generator is moved to it all
            // the same.
            if (count != 0) Code(1);
            krRandSeek(count);
        }
    }
    // Saved in both cases, also on the call that ends the playback.
    krRandCheckpointSave();
}

int GamePadReplayFeedSkippable(uint32_t* pad1, uint32_t* pad2, uint32_t presses) {
    constexpr uint32_t kStart = 0x80, kShot = 0x10;
    if (!GameReplayPrompt) {
        // Opening the prompt returns before the feed, so the cursor stays put and the recording
        // waits while the prompt is open.
        if (presses & kStart) {
            GameReplayPrompt = 4;
            GameReplayPromptFrames = 0;
            return -1;
        }
        GamePadReplayFeed(pad1, pad2);
        return 2;
    }
    ++GameReplayPromptFrames;
    // The counter is raised before this test, so a shot press on the fourth open call is ignored
    // and one on the fifth is accepted.
    if ((presses & kShot) && GameReplayPromptFrames > 4) {
        GameReplayPrompt = 0;
        GameReplayPromptFrames = 0;
        GameReplayAbort = 1;
        return -1;
    }
    if (presses & kStart) {
        GameReplayPrompt = 0;
        GameReplayPromptFrames = 0;
        GamePadReplayFeed(pad1, pad2);
        return 2;
    }
    return -1;
}

bool GamePadReplayTakeJoin(ReplayJoin* out) {
    // One record is handed out per call, so a caller repeats until false to get both players'
    // entries.
    for (int p = 0; p < 2; ++p) {
        if (!gGamePad.joinPending[p]) continue;
        *out = gGamePad.join[p];
        gGamePad.joinPending[p] = false;
        return true;
    }
    return false;
}

bool GamePadReplayTakeSystem(int32_t* value) {
    if (!gGamePad.systemPending) return false;
    *value = gGamePad.system;
    gGamePad.systemPending = false;
    return true;
}

bool GamePadReplayFaithful() { return ImageWord(REPLAY_SETTINGS_OFFSET) == REPLAY_SETTINGS_TAG; }
