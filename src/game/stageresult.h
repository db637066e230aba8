// The stage-clear results screen shown over the still-running stage at the end of every stage
// section, the play result of the game in progress, and the per-game flags the evaluation keeps.
//
// StageResultRun owns every sprite, text and effect record it makes and frees them all before it
// returns; its four pictures and its font are taken with the stage's common resources
// (StageResultResourcesLoad at the stage start) and dropped at the stage end.
#pragma once
#include <cstdint>

#include "src/game/playresult.h"

// Picture ids of the screen (archive "game_rs.kar"): the row labels (bounds 0 TIME BONUS,
// 1 ITEM BONUS, 2 x8 BONUS, 3 SECTION SCORE, 4 YOUR GRADE, 5 TOTAL SCORE), the grades
// 0..11 and 12..23, one bound each, and the gauge's parts (RESULT_BARS_TEXTURE, gamehud.h).
constexpr uint32_t STAGE_RESULT_LABELS = 0x800E0040, STAGE_RESULT_GRADES_A = 0x800E0041,
                   STAGE_RESULT_GRADES_B = 0x800E0042, STAGE_RESULT_GAUGE = 0x800E0043;

// The grade shown at the previous section end (the next screen slides from it); 0 at game start.
extern int32_t StageResultGradePrevious;
// A player joined or continued after the game had started (the result cannot be ranked).
extern int PlayResultJoinedLate;
// The last tally (kept after the screen for tests and the replay header).
extern SectionTally StageResultTally;

// Takes the screen's five textures (the labels, the two grade pictures, the gauge's parts, the
// menu font); the stage start.
void StageResultResourcesLoad();
// Drops them; a screen still up is torn down first and four frames pass (the calling task sleeps).
void StageResultResourcesFree();
// The results screen: the section tally (bonuses, records, statistic), then every frame the
// stage's own frame function (which yields the frame) and the screen step until the screen has
// faded out; the bonus goes to the score once every row is shown. The game input word is 2
// (scripted input, the players stand still) while it runs and 0 afterwards, also when the frame
// function throws (a stage abort): the screen is then torn down on the way out. A live game's
// records block is captured at the end; replays, attract demos and practice leave the
// stage-section records untouched. A null frame function runs nothing and returns.
void StageResultRun(void (*frame)());
// The screen's frames so far (0 when none is up) and whether one is up.
int StageResultFrames();
bool StageResultShowing();

// gPlayResult from the game in progress: the statistics, stage and section, the players who
// count by the players mode, and the grade.
void PlayResultFillGame();
// The same fill into r, leaving gPlayResult alone (a recording's header made mid-game).
void PlayResultFillNow(PlayResult* r);
// A new game: the continue flag and the remembered grade cleared.
void PlayResultRunReset();
