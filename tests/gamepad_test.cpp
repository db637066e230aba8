// Replay recording and playback on the replay image, without the game loop: a small
// deterministic stand-in game draws from the game generator by its pads.
#include "src/game/gamepad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/game/game.h"
#include "src/game/playresult.h"
#include "src/korun/krassert.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "win/src/ttpad.h"

namespace {

uint32_t Word(size_t offset) {
    const uint8_t* p = gReplayImage + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t StageOffset(int i) { return Word(REPLAY_STAGE_OFFSETS + 4 * size_t(i)); }
uint32_t StreamLength() { return Word(REPLAY_LENGTH_OFFSET); }

// The stand-in game's live state, reached by the hooks.
struct Live {
    uint32_t score = 0, bg = 0;
    ReplaySnapshot slot[2]{};
    bool inUse[2] = {true, false};
    int repairs = 0;
} gLive;
double gClock = 0;

const GamePadHooks kHooks{
    [](int p, ReplaySnapshot* s) { return gLive.inUse[p] ? (*s = gLive.slot[p], true) : false; },
    [](int p, const ReplaySnapshot& r) {
        gLive.slot[p].tension = r.tension, gLive.slot[p].hightension = r.hightension, gLive.slot[p].level = r.level;
        ++gLive.repairs;
    },
    [] { return gLive.score; },
    [](uint32_t s) { gLive.score = s; },
    [] { return gLive.bg; },
    nullptr,
    nullptr,
    [] { return gClock; },
};

class GamePadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLive = Live{};
        gClock = 0;
        GamePadSetHooks(&kHooks);
        gReplaySettings = REPLAY_SETTINGS_DEFAULT;
        gGamePad = GamePadState{};
        GameReplayPrompt = 0;
        GameReplayPromptFrames = 0;
        GameReplayAbort = 0;
        krRandMode = 0;
    }
    void TearDown() override {
        GamePadSetHooks(nullptr);
        krRandMode = 1;
    }
};

// One frame of the stand-in game: the pads decide how many draws it makes and the score.
void GameStep(uint32_t p1, uint32_t p2) {
    const int draws = int((p1 & 0x1F) + (p2 & 0x7) + (p1 >> 9 & 1) * 3);
    for (int i = 0; i < draws; ++i) gLive.score += krRand() % 100;
    gLive.bg += 1;
    gLive.slot[0].tension = int16_t(gLive.score % 2048);
    gLive.slot[0].level = uint8_t(1 + gLive.score % 8);
}

struct Trace {
    std::vector<std::string> lines;
    void Add(int stage, uint32_t p1, uint32_t p2) {
        lines.push_back(std::to_string(stage) + " " + std::to_string(p1) + " " + std::to_string(p2) + " " +
                        std::to_string(krRandGame.count) + " " + std::to_string(gLive.score));
    }
};

uint32_t ScriptPad(int stage, int frame, int player) {
    uint32_t v = uint32_t(frame * 7 + stage * 13 + player * 5) % 23;
    if (frame % 17 == 3) v |= 0x200;  // the back button
    if (player == 1 && frame % 31 == 0) v |= 0x80;
    return v;
}

TEST_F(GamePadTest, DrawDeltasBelow0x7FFFInlineAndAboveEscaped) {
    GamePadRecordStage(0);
    const size_t s = REPLAY_STREAM_OFFSET;
    GamePadRecordFrame(0x11, 0x22, 5);                  // first frame of the segment: escaped
    GamePadRecordFrame(0x01, 0x02, 5 + 0x7FFE);         // inline
    GamePadRecordFrame(0x03, 0x04, 5 + 0x7FFE + 0x7FFF);  // escaped
    EXPECT_EQ(Word(s), 0x80002211u);
    EXPECT_EQ(Word(s + 4), 5u);
    EXPECT_EQ(Word(s + 8), 0x7FFE0201u);
    EXPECT_EQ(Word(s + 12), 0x80000403u);
    EXPECT_EQ(Word(s + 16), 5u + 0x7FFE + 0x7FFF);
    GamePadReplayStop();
    EXPECT_EQ(StreamLength(), 20u + 64u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Word(s + 20 + 4 * size_t(i)), 0x81000000u);
    EXPECT_EQ(GamePadReplayValidate(gReplayImage, REPLAY_IMAGE_SIZE), 0);
}

TEST_F(GamePadTest, SegmentsEndWithEndRecordsAndTheNextOffsetFollows) {
    GamePadRecordStage(0);
    GamePadRecordFrame(1, 0, 0);
    GamePadRecordFrame(2, 0, 1);
    GamePadRecordStage(1);
    EXPECT_EQ(StageOffset(1), 8u + 4u + 64u);
    GamePadRecordFrame(3, 0, 1);  // escaped although the delta is 0
    const size_t s = REPLAY_STREAM_OFFSET + StageOffset(1);
    EXPECT_EQ(Word(s), 0x80000003u);
    EXPECT_EQ(Word(s + 4), 1u);
    GamePadReplayStop();
    EXPECT_EQ(StreamLength(), StageOffset(1) + 8 + 64);
    EXPECT_EQ(StageOffset(2), 0u);  // never reached: left 0
    EXPECT_EQ(Word(REPLAY_MAGIC_OFFSET), REPLAY_MAGIC);
}

TEST_F(GamePadTest, AFullStreamStopsRecordingAndStillPlaysToItsLastFrame) {
    GamePadRecordStage(0);
    uint32_t n = 0;
    while (!gGamePad.full) {
        GamePadRecordFrame(n & 0xFF, 0, n);
        GamePadRecordPeriodic();
        ++n;
    }
    const uint32_t frames = gGamePad.frames;
    GamePadRecordFrame(1, 1, n);  // refused
    GamePadRecordStage(1);        // a later stage: no room, but a valid, empty segment
    GamePadRecordFrame(1, 1, n + 1);
    GamePadReplayStop();
    EXPECT_EQ(gGamePad.frames, frames);
    EXPECT_LE(REPLAY_STREAM_OFFSET + StreamLength(), REPLAY_IMAGE_SIZE);
    EXPECT_GT(StreamLength(), REPLAY_STREAM_USABLE - 8 - 64);
    ASSERT_EQ(GamePadReplayValidate(gReplayImage, REPLAY_IMAGE_SIZE), 0);

    ASSERT_EQ(GamePadReplayTake(), 0);
    GamePadReplayStart(0);
    uint32_t p1 = 0, p2 = 0, played = 0;
    while (gGamePad.mode == GAMEPAD_PLAY) {
        GamePadReplayFeed(&p1, &p2);
        if (gGamePad.mode == GAMEPAD_PLAY) ++played;
    }
    EXPECT_EQ(played, frames);
    GamePadReplayStart(1);  // the stage past the end plays nothing
    EXPECT_EQ(gGamePad.mode, GAMEPAD_OFF);
}

TEST_F(GamePadTest, StageStartsAfterTheFirstRecordAndReplayFromThatStage) {
    gReplaySettings.rankRow = 2;
    gReplaySettings.bulletSize = 300;
    gReplaySettings.extendRow = 1;
    gReplaySettings.autoFire = 0;
    gReplaySettings.difficulty = 0;
    gReplaySettings.lifeRecovery = 4;
    gReplaySettings.singleStage = 3;
    gReplaySettings.continueOn = 0;
    gReplaySettings.mode = 1;
    gReplaySettings.chara[1] = 6, gReplaySettings.costume[1] = 1, gReplaySettings.type[1] = 1, gReplaySettings.entry[1] = 5;
    GamePadRecordStage(2);  // a game started at stage 3
    GamePadRecordFrame(0x210, 0x1, 0);
    GamePadRecordStage(3);
    GamePadRecordFrame(0x5, 0x0, 9);
    GamePadReplayStop();
    EXPECT_EQ(StageOffset(0), 0u);  // before the first stage: no segment, left 0
    EXPECT_EQ(StageOffset(2), 0u);  // the first stage's segment starts the stream
    gReplaySettings = REPLAY_SETTINGS_DEFAULT;
    ASSERT_EQ(GamePadReplayTake(), 0);
    EXPECT_EQ(GamePadReplayFirstStage(), 2);
    EXPECT_EQ(gReplaySettings.rankRow, 2);
    EXPECT_EQ(gReplaySettings.bulletSize, 300);
    EXPECT_EQ(gReplaySettings.extendRow, 1);
    EXPECT_EQ(gReplaySettings.autoFire, 0);
    EXPECT_EQ(gReplaySettings.difficulty, 0);
    EXPECT_EQ(gReplaySettings.lifeRecovery, 4);
    EXPECT_EQ(gReplaySettings.singleStage, 3);
    EXPECT_EQ(gReplaySettings.continueOn, 0);
    EXPECT_EQ(gReplaySettings.mode, 1);
    EXPECT_EQ(gReplaySettings.chara[0], 128);  // the players at game start, not the result copy
    EXPECT_EQ(gReplaySettings.chara[1], 6);
    EXPECT_EQ(gReplaySettings.costume[1], 1);
    EXPECT_EQ(gReplaySettings.type[1], 1);
    EXPECT_EQ(gReplaySettings.entry[1], 5);
    GamePadReplayStart(2);
    uint32_t p1 = 0, p2 = 0;
    GamePadReplayFeed(&p1, &p2);
    EXPECT_EQ(p1, 0x210u);  // bit 9 survives
    EXPECT_EQ(p2, 0x1u);
    GamePadReplayStart(3);
    GamePadReplayFeed(&p1, &p2);
    EXPECT_EQ(p1, 0x5u);
    EXPECT_EQ(krRandGame.count, 9u);
}

// Only the first stage's segment starts at offset 0; the other stages a recording never
// reached read as no segment, whether left 0 or marked REPLAY_NO_STAGE as earlier builds did.
TEST_F(GamePadTest, StagesNeverReachedHaveNoSegmentInEitherMarking) {
    GamePadRecordStage(1);  // a game started at stage 2
    GamePadRecordFrame(0x3, 0, 0);
    GamePadRecordStage(2);
    GamePadRecordFrame(0x4, 0, 0);
    GamePadReplayStop();
    for (int s : {0, 3, 9}) EXPECT_EQ(StageOffset(s), 0u) << s;
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "marked REPLAY_NO_STAGE" : "left 0");
        if (earlier)
            for (int s : {0, 3, 4, 5, 6, 7, 8, 9})
                std::memcpy(gReplayImage + REPLAY_STAGE_OFFSETS + 4 * size_t(s), &REPLAY_NO_STAGE, 4);
        ASSERT_EQ(GamePadReplayTake(), 0);
        GamePadReplayStart(1);
        uint32_t p1 = 0, p2 = 0;
        GamePadReplayFeed(&p1, &p2);
        EXPECT_EQ(p1, 0x3u);
        GamePadReplayStart(2);
        GamePadReplayFeed(&p1, &p2);
        EXPECT_EQ(p1, 0x4u);
        GamePadReplayStart(3);  // never reached: the playback ends instead of replaying stage 2
        EXPECT_EQ(gGamePad.mode, GAMEPAD_OFF);
        GamePadReplayStop();
    }
}

TEST_F(GamePadTest, ImagesWithoutSettingsWordsPlayWithTheDefaults) {
    GamePadRecordStage(0);
    GamePadRecordFrame(0, 0, 0);
    GamePadReplayStop();
    std::memset(gReplayImage + REPLAY_SETTINGS_OFFSET, 0, REPLAY_MARK_OFFSET - REPLAY_SETTINGS_OFFSET);
    gReplaySettings.rankRow = 7;
    ASSERT_EQ(GamePadReplayTake(), 0);
    EXPECT_EQ(gReplaySettings.rankRow, 2);  // RankFactors[2]: the NORMAL row {256, 256}
    EXPECT_EQ(gReplaySettings.bulletSize, 256);
    EXPECT_EQ(gReplaySettings.tensionRange, 100);
    EXPECT_EQ(gReplaySettings.extendRow, 2);  // ExtendRows[2]: the third row
    EXPECT_EQ(gReplaySettings.autoFire, 1);
}

// Records three stages of the stand-in game with a join in stage 2, plays them back (the
// browser feed, START pressed twice in stage 2) and compares the traces line for line.
TEST_F(GamePadTest, PlaybackReproducesTheRecordedGame) {
    Trace recorded, played;
    const int kFrames = 400;
    ReplayJoin joinSeen{};
    for (int stage = 0; stage < 3; ++stage) {
        krRandSeed(0);
        GamePadRecordStage(stage);
        for (int f = 0; f < kFrames; ++f) {
            const uint32_t p1 = ScriptPad(stage, f, 0), p2 = gLive.inUse[1] ? ScriptPad(stage, f, 1) : 0;
            GamePadRecordFrame(p1, p2, krRandGame.count);
            GamePadRecordPeriodic();
            if (stage == 1 && f == 100) {
                gLive.inUse[1] = true;
                GamePadRecordJoin(1, 0, 6, 1, 1);
            }
            GameStep(p1, p2);
            gClock += 1.0 / 60;
            recorded.Add(stage, p1, p2);
        }
    }
    GamePadReplayStop();
    EXPECT_TRUE(GamePadReplayRateOk());

    gLive = Live{};
    ASSERT_EQ(GamePadReplayTake(), 0);
    int frozen = 0, joins = 0;
    for (int stage = 0; stage < 3; ++stage) {
        krRandSeed(0);
        GamePadReplayStart(stage);
        int f = 0;
        while (f < kFrames) {
            uint32_t p1 = 0, p2 = 0;
            // START at frame 50 of stage 2 freezes the replay for five calls; START again resumes.
            const bool start = stage == 1 && f == 50 && (frozen == 0 || frozen == 5);
            const int r = GamePadReplayFeedSkippable(&p1, &p2, start ? 0x80 : 0);
            if (r < 0) {
                ++frozen;
                continue;
            }
            if (GamePadReplayTakeJoin(&joinSeen)) {
                gLive.inUse[joinSeen.player] = true;
                ++joins;
            }
            GameStep(p1, p2);
            played.Add(stage, p1, p2);
            ++f;
        }
    }
    EXPECT_EQ(frozen, 5);
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(joinSeen.chara, 6);
    EXPECT_EQ(joinSeen.costume, 1);
    EXPECT_EQ(gGamePad.lastCode, 0);
    ASSERT_EQ(played.lines.size(), recorded.lines.size());
    for (size_t i = 0; i < played.lines.size(); ++i) ASSERT_EQ(played.lines[i], recorded.lines[i]) << "frame " << i;
}

TEST_F(GamePadTest, DriftIsRepairedForTheGeneratorScoreAndTension) {
    krRandSeed(0);
    GamePadRecordStage(0);
    int16_t tension58 = 0;
    for (int f = 0; f < 60; ++f) {
        GamePadRecordFrame(3, 0, krRandGame.count);
        GamePadRecordPeriodic();  // timing after frames 9, 19, ...; a snapshot after frame 59
        GameStep(3, 0);
        if (f == 58) tension58 = gLive.slot[0].tension;
    }
    const uint32_t score = gLive.score, draws = krRandGame.count;
    GamePadReplayStop();
    ASSERT_EQ(GamePadReplayTake(), 0);
    gLive = Live{};
    krRandSeed(0);
    GamePadReplayStart(0);
    std::vector<int> codes;
    for (int f = 0; f < 60; ++f) {
        uint32_t p1, p2;
        GamePadReplayFeed(&p1, &p2);
        if (gGamePad.lastCode) codes.push_back(gGamePad.lastCode), gGamePad.lastCode = 0;
        if (f == 59) { EXPECT_EQ(gLive.slot[0].tension, tension58); }
        if (f == 20) gLive.score += 1000, krRand();  // drift: points and a stray draw
        GameStep(p1, p2);
        if (f == 58) gLive.slot[0].tension = 1;
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 7, 5}));
    EXPECT_EQ(gLive.repairs, 1);
    EXPECT_EQ(gLive.score, score);
    EXPECT_EQ(krRandGame.count, draws);
}

TEST_F(GamePadTest, ShotAbortsThePromptOnlyAfterFourFrames) {
    GamePadRecordStage(0);
    for (uint32_t f = 0; f < 20; ++f) GamePadRecordFrame(f, 0, 0);
    GamePadReplayStop();
    ASSERT_EQ(GamePadReplayTake(), 0);
    GamePadReplayStart(0);
    uint32_t p1, p2;
    EXPECT_EQ(GamePadReplayFeedSkippable(&p1, &p2, 0), 2);
    EXPECT_EQ(GamePadReplayFeedSkippable(&p1, &p2, 0x80), -1);
    EXPECT_EQ(GameReplayPrompt, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GamePadReplayFeedSkippable(&p1, &p2, 0x10), -1);
    EXPECT_EQ(GameReplayAbort, 0);
    EXPECT_EQ(GamePadReplayFeedSkippable(&p1, &p2, 0), -1);
    EXPECT_EQ(GamePadReplayFeedSkippable(&p1, &p2, 0x10), -1);
    EXPECT_EQ(GameReplayAbort, 1);
    EXPECT_EQ(GameReplayPrompt, 0);
}

TEST_F(GamePadTest, HeaderCarriesTheResult) {
    PlayResult r{};
    r.mode = 2;
    r.score = 0;
    r.continues = 12;
    r.stage = 3;
    r.section = 5;
    r.x8 = 42;
    std::strcpy(r.name1, "ABCDEFG");
    const int date[3] = {26, 12, 19};
    GamePadReplayHeaderBuild(gReplayImage, r, date);
    const char* t = reinterpret_cast<const char*>(gReplayImage);
    EXPECT_STREQ(t, "REPL");
    EXPECT_EQ(t[5], 'X');
    EXPECT_STREQ(t + 7, "ABCD");
    EXPECT_STREQ(t + 17, "26/12/19");
    EXPECT_STREQ(t + 33, "X");  // score 0: only the continue character
    EXPECT_STREQ(t + 49, "STAGE 3-2");
    EXPECT_STREQ(t + 65, "00042");
    EXPECT_STREQ(t + 81, " 0.00(0/        0.00)");
    PlayResult back{};
    ASSERT_TRUE(PlayResultUnpack(gReplayImage + REPLAY_RESULT_OFFSET, PLAY_RESULT_SIZE, &back));
    EXPECT_STREQ(back.name1, "ABCDEFG");
    EXPECT_EQ(gReplayImage[REPLAY_RESULT_OFFSET + 67], 'A');
}

}  // namespace

namespace {

// The engine pad update records and feeds through the recorder while its mode is set.
TEST_F(GamePadTest, TheEnginePadUpdateRecordsAndFeeds) {
    krRandSeed(0);
    GamePadRecordStage(0);
    EXPECT_EQ(krPadInputMode, KRPAD_MODE_RECORD);
    const uint32_t held[3] = {0x11, 0x210, 0x80};
    for (uint32_t h : held) {
        gPadButtons[0].held = h;
        gPadButtons[1].held = 0;
        krPadUpdate();
        krRand();
    }
    GamePadReplayStop();
    EXPECT_EQ(krPadInputMode, KRPAD_MODE_LIVE);
    EXPECT_EQ(gGamePad.frames, 3u);
    ASSERT_EQ(GamePadReplayTake(), 0);
    krRandSeed(0);
    GamePadReplayStart(0);
    EXPECT_EQ(krPadInputMode, KRPAD_MODE_PLAY_SKIP);
    gPadButtons[0].held = 0;
    for (uint32_t h : held) {
        krPadUpdate();
        EXPECT_EQ(krPad[0].current, h);
        EXPECT_EQ(krPadResult, 2);
        krRand();
    }
    krPadUpdate();  // the end of the stream: live input again
    EXPECT_EQ(krPadInputMode, KRPAD_MODE_LIVE);
    gPadButtons[0].held = 0;
}

}  // namespace

// The system task's records: only changes are written, a segment starts afresh, both players'
// entry records of one frame are kept apart, and the playback reads back what was noted.
TEST_F(GamePadTest, EntryAndSystemRecordsCarryOnlyChangesPerSegment) {
    GamePadRecordStage(0);
    GamePadRecordFrame(0, 0, 0);
    const size_t before = gGamePad.cursor;
    GamePadRecordJoin(0, 2, 3, 0, 0);
    GamePadRecordJoin(1, 0, 128, 1, 0);
    GamePadRecordSystem(0, 1, 0, 5);
    EXPECT_EQ(gGamePad.cursor, before + 3 * 8);  // the first step of a segment writes everything
    GamePadRecordFrame(0, 0, 0);
    const size_t second = gGamePad.cursor;
    GamePadRecordJoin(0, 2, 3, 0, 0);       // unchanged: nothing written
    GamePadRecordSystem(0, 1, 0, 5);
    EXPECT_EQ(gGamePad.cursor, second);
    GamePadRecordJoin(1, 5, 1, 1, 1);       // player 2 joins with character 1, costume 1, type 1
    GamePadRecordJoin(0, 3, 3, 0, 0);       // player 1 is offered a continue in the same frame
    GamePadRecordSystem(1, 0, 1, 127 + 50);  // the offer stands the world still; credits clamp
    GamePadRecordPlayerVoice(1);
    EXPECT_EQ(gGamePad.cursor, second + 4 * 8);
    GamePadRecordStage(1);
    GamePadRecordFrame(0, 0, 0);
    const size_t third = gGamePad.cursor;
    GamePadRecordSystem(1, 0, 1, 127);  // a new segment writes it again
    EXPECT_EQ(gGamePad.cursor, third + 8);
    GamePadReplayStop();

    ASSERT_EQ(GamePadReplayTake(), 0);
    GamePadReplayStart(0);
    uint32_t p1, p2;
    GamePadReplayFeed(&p1, &p2);
    ReplayJoin j{};
    int32_t v = 0;
    ASSERT_TRUE(GamePadReplayTakeJoin(&j));
    EXPECT_EQ(j.player, 0);
    ASSERT_TRUE(GamePadReplayTakeJoin(&j));
    EXPECT_EQ(j.player, 1);
    EXPECT_EQ(j.chara, 128);
    EXPECT_FALSE(GamePadReplayTakeJoin(&j));
    ASSERT_TRUE(GamePadReplayTakeSystem(&v));
    EXPECT_EQ(v, 1 << 8 | 5 << 10);
    GamePadReplayFeed(&p1, &p2);
    ASSERT_TRUE(GamePadReplayTakeJoin(&j));
    EXPECT_EQ(j.player, 0);
    EXPECT_EQ(j.kind, 3);
    ASSERT_TRUE(GamePadReplayTakeJoin(&j));
    EXPECT_EQ(j.player, 1);
    EXPECT_EQ(j.kind, 5);
    EXPECT_EQ(j.chara, 1);
    EXPECT_EQ(j.costume, 1);
    EXPECT_EQ(j.type, 1);
    ASSERT_TRUE(GamePadReplayTakeSystem(&v));
    EXPECT_EQ(v, 1 | 1 << 9 | 127 << 10);
    EXPECT_EQ(gGamePad.playerVoice, 1);
    GamePadReplayStart(1);  // a seek starts from the defaults again
    EXPECT_EQ(gGamePad.system, REPLAY_SYSTEM_DEFAULT);
    EXPECT_EQ(gGamePad.playerVoice, 0);
    EXPECT_FALSE(GamePadReplayTakeJoin(&j));
}
