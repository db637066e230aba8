// A stage task run inside a test as the scene table runs it: the live one-player game it needs
// (engine, archives, game globals, a stand-in player slot), an engine task that runs the task's
// body one game frame per turn, and a stand-in background clock for the tests that drive the
// stage's time line themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/game/backup.h"
#include "src/game/effect.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/stage.h"
#include "src/game/tama.h"
#include "src/korun/krfile.h"
#include "src/korun/krinit.h"
#include "src/korun/krobject.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krrefer.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "win/api/loop.h"

namespace stage_world {

// Key presses of a run: (frame, pad trigger bits), several on one frame are or-ed together.
using Presses = std::vector<std::pair<int, uint32_t>>;

inline uint32_t PressedAt(const Presses& presses, int frame) {
    uint32_t bits = 0;
    for (auto [f, b] : presses)
        if (f == frame) bits |= b;
    return bits;
}

// Destroyed objects are freed over the next update passes; unused references and textures go.
inline void Settle() {
    for (int i = 0; i < 3; ++i) krObjectStepAll();
    krReferFreeUnused();
    krTextureFreeUnused();
}

// The game a stage task runs in: Open makes it, Close gives everything back and leaves the
// globals as the front end has them.
class StageWorld {
public:
    alignas(64) static inline uint8_t region[GAME_STACK_REGION_SIZE];

    // The engine, the system archive, the game-wide archives the stage start's bullet and
    // explosion graphics come from, and a live one-player game of `stage` (MUTEKI, story off,
    // NORMAL rank) with a stand-in player slot that may play: the wave drain waits for one; the
    // stage start puts the slot back to entering and the stand-in flies straight in. Fails the
    // test when the system archive is missing.
    void Open(int stage) {
        if (!gGameStackBase) gGameStackBase = region;
        krSystemKorunInit();
        // The engine started afresh: objects an earlier test left in its heap are gone with it.
        TekiObject = nullptr;
        TekiList = nullptr;
        TamaObject = nullptr;
        EffectObject = nullptr;
        ParticleObject = nullptr;
        slot = krFileArchiveLoad(KAR_SYSTEM);
        ASSERT_GE(slot, 0);
        for (const char* kar : {KAR_GAME_RS, KAR_TAMA_RS, KAR_TAMA_VO}) gameSlots.push_back(krFileArchiveLoad(kar));
        gGameScreenMode = 3;
        GameReplayMode = REPLAYMODE_LIVE;
        GameStage = stage;
        GameSection = 1;
        // No score or draws left by an earlier test: the results pay on the score, and the trace
        // counts the draws.
        JikiStats = {};
        krRandSeed(0);
        GamePracticeFlag = 0;
        GameTutorialInput = 0;
        GameStoryOff = 1;
        GamePlayersMode = 0;
        GameOverFlag = 0;
        GameRankFactor = &RankFactorNormal;
        DevFlags = DEVFLAG_MUTEKI;
        StageAbortFlag = 0;
        GameFlowState = FLOW_PLAY;
        for (int p = 0; p < 2; ++p) {
            krPad[p] = {};
            JikiSlot[p].message = nullptr;
            GameSlotEmpty(p);
            CreditRecords[p].player = p;
            CreditRecords[p].entryState = ENTRY_NONE;
        }
        CreditRecords[0].entryState = ENTRY_PLAY;
        JikiSlot[0] = {};
        JikiSlot[0].message = [](JikiSlotRecord*, int) {};
        JikiSlot[0].update = [](JikiSlotRecord* j) {
            if (j->mode == 1) j->mode = 2;
        };
        JikiSlot[0].mode = 2;
        JikiSlot[0].life = 3;
        GameRecordCurrent->furthestSection = 0;
        StageBgCall = StageBgCallDefault;
        FadeInit();
        Settle();
    }
    void Close() {
        StageBgCall = StageBgCallDefault;
        FadeDestroy();
        Settle();
        krFileArchiveFree(slot);
        for (int s : gameSlots)
            if (s >= 0) krFileArchiveFree(s);
        gameSlots.clear();
        gGameScreenMode = 4;
        DevFlags = 0;
        GameStoryOff = 0;
        GamePracticeFlag = 0;
        GameStage = 1;
        GameSection = 1;
        StageAbortFlag = 0;
        GameFlowState = FLOW_PLAY;
        GameWorldRuns = 1;
        CreditRecords[0].entryState = ENTRY_NONE;
        JikiSlot[0] = {};
    }

    int slot = -1;
    std::vector<int> gameSlots;
};

// A body (a stage entry) run inside an engine task.
struct StageTask {
    static inline bool done = false;
    static inline void (*body)() = nullptr;

    // Runs b in an engine task, one game frame per turn: before(frame), the task pass, the object
    // pass and the counts, then after(frame); until b returns or `limit` frames ran. Returns the
    // frames run.
    static int Run(void (*b)(), int limit, const std::function<void(int)>& before,
                   const std::function<void(int)>& after) {
        done = false;
        body = b;
        KRTASK* t = krTaskMake(Body, 256);
        EXPECT_NE(t, nullptr);
        int frames = 0;
        for (; !done && frames < limit; ++frames) {
            if (before) before(frames);
            krTaskWindowSet(0, 511);
            krTaskYield();
            krObjectStepAll();
            if (after) after(frames);
        }
        krTaskKill(t);
        return frames;
    }

private:
    static void Body(KRTASK*) {
        body();
        done = true;
        for (;;) krTaskYield();
    }
};

// The stand-in background: the master frame advances one position per background step; jumps
// are recorded as whole positions. A run sets the game-ended flag once the clock reaches abortAt
// (when not negative).
struct StandInClock {
    static inline int32_t frame16 = 0;
    static inline std::vector<int32_t> jumps;
    static inline int32_t abortAt = -1;
    static inline const StageBgCalls calls = {
        [] { return frame16; },
        [](int32_t f16) {
            jumps.push_back(f16 >> 16);
            frame16 = f16;
        },
        [] { frame16 += 0x10000; },
    };
    static int32_t Position() { return frame16 >> 16; }
    static void Reset() {
        frame16 = 0;
        jumps.clear();
        abortAt = -1;
    }
};

// What a run of a stage task on the stand-in clock showed.
struct ClockRun {
    int frames = 0;
    int maxSection = 0;
    int32_t maxPosition = -1;
    int maxEffects = 0;
    int firstMusic = 0;              // the first music the task opened
    int32_t firstMusicPosition = -1;  // and the position it was opened at
    std::vector<std::string> trace;
};

// Runs body on the stand-in clock with player 1's presses; eachFrame (when given) runs first in
// every frame, as the enemy pass would step stand-in bosses. Each run's trace chain starts afresh,
// as in a new program.
inline ClockRun RunOnClock(void (*body)(), int limit, const Presses& presses = {}, void (*eachFrame)() = nullptr) {
    ClockRun r;
    GameBgmRemembered = 0;
    gGameCounts.traceRestart = 1;
    char line[512];
    r.frames = StageTask::Run(
        body, limit,
        [&](int frame) {
            if (StandInClock::abortAt >= 0 && StandInClock::Position() >= StandInClock::abortAt) StageAbortFlag = 1;
            if (eachFrame) eachFrame();
            krPad[0].trigger = PressedAt(presses, frame);
        },
        [&](int) {
            GameCountsRefresh();
            if (GameSection > r.maxSection) r.maxSection = GameSection;
            if (!r.firstMusic && GameBgmRemembered) {
                r.firstMusic = GameBgmRemembered;
                r.firstMusicPosition = StandInClock::Position();
            }
            if (gGameCounts.effects > r.maxEffects) r.maxEffects = gGameCounts.effects;
            if (gGameCounts.bgPosition > r.maxPosition) r.maxPosition = gGameCounts.bgPosition;
            GameTraceLine(line, sizeof line);
            r.trace.emplace_back(line);
        });
    return r;
}

}  // namespace stage_world
