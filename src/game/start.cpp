#include "src/game/start.h"

#include "src/game/game.h"
#include "src/game/console.h"
#include "src/korun/krassert.h"
#include "src/korun/krfile.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krobject.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "win/api/sound.h"
#include "src/game/fade.h"

#include "src/korun/krdeterm.h"

namespace {
const char kEmpty[] = "";
int gSceneWrapped = 0;  // GameSceneRun or GameStageRun runs the scene: they check its counts
}

SceneDef SceneTable[SCENE_COUNT] = {
    {kEmpty, DebugStart},        {kEmpty, ModelTestStart},     {kEmpty, Stage1Entry},
    {kEmpty, Stage2Entry},       {kEmpty, Stage3Entry},        {kEmpty, Stage4Entry},
    {kEmpty, Stage5Entry},       {kEmpty, Stage1Entry},        {kEmpty, Stage1Entry},
    {kEmpty, NoticeEntry},       {kEmpty, CompanyEntry},       {kEmpty, TitleEntry},
    {kEmpty, DemoGamePlayEntry}, {kEmpty, HighScoreEntry},     {kEmpty, GameStartEntry},
    {kEmpty, GameSelectEntry},   {kEmpty, CharacterSelectEntry}, {kEmpty, GameResultEntry},
    {kEmpty, TutorialEntry},     {kEmpty, EndingEntry},        {kEmpty, StaffRollEntry},
    {kEmpty, DemoEntry},         {kEmpty, DebugStageSelect},   {kEmpty, EndingEasyEntry},
    {kEmpty, EndingEasyEntry},   {kEmpty, TopTitle},           {kEmpty, StoryRecollect},
    {kEmpty, SceneEmptyEntry},   {kEmpty, SceneEmptyEntry},    {kEmpty, IrPasswordEntry},
    {kEmpty, PracticeModeEntry}, {kEmpty, ArcadeModeEntry},    {kEmpty, ReplayEntry},
};

const char* const SceneNames[SCENE_COUNT + 1] = {
    "DebugStart", "ModelTestStart", "Stage1Entry", "Stage2Entry", "Stage3Entry", "Stage4Entry",
    "Stage5Entry", "Stage1Entry", "StageModelEntry", "NoticeEntry", "CompanyEntry", "TitleEntry",
    "DemoGamePlayEntry", "HighScoreEntry", "GameStartEntry", "GameSelectEntry",
    "CharacterSelectEntry", "GameResultEntry", "TutorialEntry", "EndingEntry", "StaffRollEntry",
    "DemoEntry", "DebugStageSelect", "LocationTestEndingEntry", "EndingEasyEntry", "TopTitle",
    "StoryRecollect", "GalleryEntry", "OptionEntry", "IrPasswordEntry", "PracticeModeEntry",
    "ArcadeModeEntry", kEmpty, nullptr,
};

int SceneEmptyEntry() { return 0; }

const unsigned char StageSceneTable[6] = {2, 2, 3, 4, 5, 6};

unsigned char SceneReentry = 0, SceneFirstCallDone = 0;
int SceneRefusals = 0;
int SceneCurrentRow = -1;
KRTEXTURE* SystemTexture = nullptr;
KRTEXTURE* FrontFirstTextures[6] = {};

namespace {
// What a refused row returns: the value by which its callers take their way back (the title's
// time-out, a menu's back or cancel, a scene's plain end), so no caller loops on it.
constexpr int kRefusedResult[SCENE_COUNT] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // debug, stages, notice
    0, 0, 0, 0,                      // company, title, demo caption, high scores: no START
    -1, 1, 1, 0, 0, 0, 0, 0, 0, 0,   // game start back, select and character cancel, ...
    0, -1, 0, 0, 0, 0, 0, 3, 0,      // ..., top title time-out, practice done, arcade back
};
}  // namespace

int GamePendingRefusals = 0;

void GamePendingRefuse(const char* what, const char* function, int line) {
    ++GamePendingRefusals;
    krAssertFailed(what, function, "gamepending", line);
}

int SceneRefuse(int row) {
    ++SceneRefusals;
    krAssertFailed("scene not built", row >= 0 && row < SCENE_COUNT ? SceneNames[row] : "", "start", row);
    return row >= 0 && row < SCENE_COUNT ? kRefusedResult[row] : -1;
}

int StartSceneRun(int scene) {
    if (scene < 0 || scene >= SCENE_COUNT) {
        krAssertFailed("(scene >= 0 && scene < SCENE_COUNT)", "StartSceneRun", "start", 190);
        return -1;
    }
    if (SceneReentry) krAssertFailed("0", "", "start", 196);
    // Inside GameSceneRun and GameStageRun the counts are checked after their sweep.
    const bool checked = !gSceneWrapped;
    const SceneCountsMark before = checked ? SceneCountsTake() : SceneCountsMark{};
    SceneReentry = 1;
    GameClearColourRequest(0, 0, 0);
    if (!SceneFirstCallDone) {
        SystemTexture = krTextureGetByID(0x800E1000);
        ConsoleFontDefault.texture = SystemTexture ? SystemTexture : ConsoleFontDefault.texture;
        for (int i = 0; i < 6; ++i) FrontFirstTextures[i] = krTextureGetByID(0x800E1006 + uint32_t(i));
        // Taken for the whole run: when the first scene is itself inside a keep pass (a direct
        // start), its sweep must not take these uses back as the scene's own.
        if (SystemTexture) SystemTexture->keep |= KRTEX_KEEP;
        for (KRTEXTURE* t : FrontFirstTextures)
            if (t) t->keep |= KRTEX_KEEP;
        SceneFirstCallDone = 1;
    }
    for (CreditRecord& r : CreditRecords) {
        CreditTextsCreate(&r);
        CreditLineTextsCreate(&r);
    }
    CreditDisplayActive = 1;

    int outer = SceneCurrentRow;
    SceneCurrentRow = scene;
    int result = SceneTable[scene].entry();

    CreditTextsFree();
    GameSleep(3);
    SceneCurrentRow = outer;
    SceneReentry = 0;
    if (checked) SceneCountsCheck(scene, before);
    return result;
}

void GameKeepPass() {
    krObjectMarkAll();
    krFileArchiveMarkAll();
    krFileMarkAll();
    krTextureMarkAll();
    krMallocMarkAll();
}

void GameSceneSweep() {
    krObjectSweep();
    krTextureSweep();
    krFileSweep();
    krFileArchiveSweep();
}

int GameSceneRun(int scene) {
    const SceneCountsMark before = SceneCountsTake();
    GameKeepPass();
    gSceneWrapped = 1;
    int r = StartSceneRun(scene);
    gSceneWrapped = 0;
    GameSleep(3);
    GameSceneSweep();
    GameSleep(4);
    SceneCountsCheck(scene, before);
    return r;
}

int GameStageRun(int stage) {
    const SceneCountsMark before = SceneCountsTake();
    GameSection = 1;
    FadeReset();
    FadeInit();
    GameKeepPass();
    int row = stage >= 1 && stage <= 5 ? StageSceneTable[stage] : -1;
    gSceneWrapped = 1;
    int r = StartSceneRun(row);
    gSceneWrapped = 0;
    SoundStopAll();
    GameSleep(3);
    GameSceneSweep();
    FadeDestroy();
    GameSleep(3);
    SceneCountsCheck(row, before);
    return r;
}
