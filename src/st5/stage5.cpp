// The stage-5 task on the stage skeleton: load, section 1 (the waves to 2300, boss 51 from 2500
// with the background looping 4902..9701 and its two story-demo points), the section's results
// and the white-out, section 2 (no waves and no background: the final fight against boss 52 on
// a grey field in grey fog), the final results, the cleared marks and the unload.
#include "src/demo/demo.h"
#include "src/game/backup.h"
#include "src/game/bg.h"
#include "src/game/coord.h"
#include "src/game/effect01.h"
#include "src/game/fade.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/stage.h"
#include "src/game/stageresult.h"
#include "src/game/zako.h"
#include "src/korun/krfile.h"
#include "src/korun/krobject.h"
#include "src/korun/krtask.h"
#include "src/st5/st5.h"
#include "src/st5/st5bgtab.h"

#include "src/korun/krdeterm.h"

int St5SectionBgm = 13, St5BossBgm = 14;
int St5ArchiveSlot = -1;
const St5BossCalls St5BossCallDefault = {Boss51Create, Boss52Create};
St5BossCalls St5BossCall = St5BossCallDefault;

namespace {
constexpr int kFinalMusic = 15;
constexpr float kWhiteDepth = -1.49f;

// Set by the white-out before section 2: once the white screen is whole it is lifted again, so
// the final fight is not played under it.
bool gWhiteOutLift = false;

void FrameSteps() {
    StageFrameBegin(STAGE_FLASH_LEVEL | STAGE_FLASH_COLOUR);
    StageBgCall.update();
    if (St5BgLoop && StagePosition() >= ST5_LOOP_AT) StageBgJump(ST5_LOOP_TO);
    StagePositionPublish();
    const FadeLayer& flash = FadeFlashLayer();
    if (gWhiteOutLift && flash.level >= 255 && flash.counter >= flash.length) {
        gWhiteOutLift = false;
        FadeFlashStart(60, 0, 255, 255, 255, kWhiteDepth);
    }
}

void SectionOneWaves() {
    St5BgmStart(St5SectionBgm);
    StageSectionBegin(GAMESECTION_1);
    StageCaptionShow(St5FrameWait);
    StageWavesUntil(ST5_WAVES_END, St5FrameWait);
    EffectBgmChange(St5BossBgm);
    StageWavesDrain(St5FrameWait);
}

// Boss 51 talks through St5BossSignal (its entry over, its destruction begun) and St5BossDone.
void SectionOneBoss() {
    StageWaitUntil(St5FrameWait, ST5_BOSS_AT);
    ZakoModelFree();
    St5BossSignal = St5BossDone = 0;
    St5BgLoop = 1;
    StageBossSignalTalk(St5BossCall.first, &St5BossSignal, &St5BossDone, St5FrameWait, St5FrameWaitNoAbort);
    StageSectionClose(St5FrameWait, 100, 0);
    St5BgLoop = 0;
}

// The final fight: no background, the frame cleared grey under grey fog.
void SectionTwo() {
    ZakoModelFree();
    StageSectionBegin(GAMESECTION_2);
    krFog.colour = 0xFF808080u;
    krFog.start = 5.0f;
    krFog.end = 15.5f;
    krFog.density = 0.87f;
    krFog.enabled = 1;
    GameClearColourRequest(128, 128, 128);
    bgExit();
    St5BgmStart(kFinalMusic);
    St5BossDone = 0;
    if (!St5BossCall.last()) St5BossDone = 1;  // a boss that could not be made counts its fight over
    StageWaitFor(St5FrameWait, &St5BossDone);
    StageSectionClose(St5FrameWait, 0, STAGE_CLOSE_COVER);
    GameFinalStageEnd();
    St5ClearMarksWrite();
}

// The starts: 0 the opening, 1 the boss (its music at once), 2 as no choice (the stage has no
// section-2 waves), 3 the final fight, 4 the final fight of a practice run (the fog sought).
enum { kStartBoss = 1, kStartFinal = 3, kStartPractice = 4 };

// The sections from the chosen start; an abort anywhere in them unwinds to Stage5Entry.
int St5Body() {
    const int start = StageStartSection(kStartPractice);
    const StageStartRow starts[5] = {{0, false, -1, 0},
                                     {2300, true, St5BossBgm, 0},
                                     {-1, false, -1, 0},
                                     {ST5_FINAL_AT, false, -1, 0},
                                     {ST5_FINAL_AT, true, -1, 0}};
    StageStartJump(starts, 5, start, St5FrameWait);
    StagePositionPublish();
    if (start != kStartFinal && start != kStartPractice) {
        if (start != kStartBoss) SectionOneWaves();
        SectionOneBoss();
        if (GamePracticeFlag) return 0;  // the unload runs in Stage5Entry for this way out too
        FadeFlashStart(180, 255, 255, 255, 255, kWhiteDepth);
        gWhiteOutLift = true;
    }
    SectionTwo();
    return 0;
}
}  // namespace

void St5FrameWait() {
    FrameSteps();
    StageAbortCheck();
}

void St5FrameWaitNoAbort() { FrameSteps(); }

void St5BgmStart(int music) { StageBgmStart(music, St5FrameWait); }

void St5ClearMarksWrite() {
    if (GameRecordCounts() && GameRecordCurrent) GameRecordCurrent->furthestSection = 11;
    GalleryCharacterClearSet();
}

void GalleryCharacterClearSet() {
    if (GamePracticeFlag || !GameRecordCurrent) return;
    for (int p = 0; p < 2; ++p)
        if (DemoPlayerPresent(p)) GameRecordCurrent->cleared[DemoPlayerCharacter(p)] = 16;
}

void St5Load() {
    StageFade(1, 255);
    krTaskYield();  // the covered frame is shown before the loading
    St5ArchiveSlot = krFileArchiveLoad("st5_rs.kar");
    const int voice = krFileArchiveLoad("st5_vo.kar");
    GameStageStart();
    MotionClipReset();
    bgInit();
    St5ResourceInit();
    St5BgInit();
    ZakoModelLoad();
    ZakoWaveReset();
    St5SectionBgm = AltMusicFlag ? 25 : 13;
    St5BossBgm = AltMusicFlag ? 26 : 14;
    St5ThunderEffect = St5RainEffect = nullptr;
    gWhiteOutLift = false;
    if (voice >= 0) krFileArchiveFree(voice);
    StageFade(30, 0);
}

void St5Unload() {
    St5RainStop();
    St5ThunderStop();
    GameClearColourRequest(0, 0, 0);
    ZakoRemoveAllGRPPROC();
    ZakoModelFree();
    St5ResourceRelease();
    St5BgLoop = 0;
    gWhiteOutLift = false;
    GameStageEnd();
    if (St5ArchiveSlot >= 0) krFileArchiveFree(St5ArchiveSlot);
    St5ArchiveSlot = -1;
}

int Stage5Entry() { return StageEntryRun(St5Load, St5Body, St5Unload); }
