// The stages a playback runs are the live game's: from the recorded first stage to the last
// stage of the recorded mode, or the one stage of a single-stage game.
#include <gtest/gtest.h>

#include "src/game/backup.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/game/replaylive.h"

namespace {

TEST(ReplayStages, PlaybackFollowsTheLiveGamesSequence) {
    struct Case {
        int mode, firstStage, singleStage;
        int first, last;
    };
    const Case cases[] = {
        {GAMEMODE_NORMAL, 0, 0, 1, 5},
        {GAMEMODE_EXTREME, 0, 0, 1, 5},
        {GAMEMODE_EASY, 0, 0, 1, 3},
        {GAMEMODE_NORMAL, 1, 0, 2, 5},
        {GAMEMODE_NORMAL, 1, 1, 2, 2},      // a single-stage game plays that stage alone
        {GAMEMODE_EASY, 2, 0, 3, 3},
        {GAMEMODE_NORMAL, 7, 0, 1, 5},  // an index out of range starts at stage 1
        {GAMEMODE_NORMAL, 4, 0, 5, 5},      // a game recorded from stage 5 ends there
    };
    for (const Case& c : cases) {
        ReplaySettings s{};
        s.mode = c.mode, s.firstStage = c.firstStage, s.singleStage = c.singleStage;
        int first = -1, last = -1;
        GameReplayStageRange(s, &first, &last);
        EXPECT_EQ(first, c.first) << c.mode << " " << c.firstStage << " " << c.singleStage;
        EXPECT_EQ(last, c.last) << c.mode << " " << c.firstStage << " " << c.singleStage;
        if (c.singleStage == 0 && first <= GameLastStage(c.mode)) {
            EXPECT_EQ(last, GameLastStage(c.mode));  // where the live game of that mode ends
        }
    }
    EXPECT_EQ(GameLastStage(GAMEMODE_NORMAL), 5);
    EXPECT_EQ(GameLastStage(GAMEMODE_EXTREME), 5);
    EXPECT_EQ(GameLastStage(GAMEMODE_EASY), 3);
}

TEST(ReplayStages, APlaybackHoldsTheRecordedSingleStageOptionAndGivesTodaysBack) {
    // The section results tell a single-stage game by the option: a playback of one recorded
    // with stage 4 alone must show them as the recording did, whatever today's option says.
    const int32_t today = GameOptionsCurrent.singleStage;
    for (int recorded : {4, 0}) {
        GameOptionsCurrent.singleStage = 2;
        ReplaySettings s{};
        s.mode = GAMEMODE_NORMAL, s.singleStage = recorded, s.continueOn = -1;
        s.chara[0] = s.chara[1] = -1;
        GameReplaySettingsApply(s);
        EXPECT_EQ(GameOptionsCurrent.singleStage, recorded);
        GameReplaySettingsRelease();
        EXPECT_EQ(GameOptionsCurrent.singleStage, 2);
    }
    GameOptionsCurrent.singleStage = today;
}

}  // namespace
