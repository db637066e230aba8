// The scene table and its dispatcher: every screen of the game is a scene, a function that
// runs as straight-line code inside the top-level game task, yields once per frame and returns
// an int. StartSceneRun runs one row; GameSceneRun and GameStageRun wrap it in the scene-change
// protocol (a keep mark on everything loaded before the scene, a sweep of what it left after).
// All of them sleep the calling task: never call them from the frame loop itself.
#pragma once

using SceneEntry = int (*)();
struct SceneDef {
    const char* name;
    SceneEntry entry;
};

constexpr int SCENE_COUNT = 33;
enum SceneRow {
    SCENE_DEBUG = 0, SCENE_MODEL_TEST = 1, SCENE_STAGE1 = 2, SCENE_STAGE2 = 3, SCENE_STAGE3 = 4,
    SCENE_STAGE4 = 5, SCENE_STAGE5 = 6, SCENE_STAGE1_B = 7, SCENE_STAGE_MODEL = 8, SCENE_NOTICE = 9,
    SCENE_COMPANY = 10, SCENE_TITLE = 11, SCENE_DEMO_CAPTION = 12, SCENE_HIGHSCORE = 13,
    SCENE_GAME_START = 14, SCENE_GAME_SELECT = 15, SCENE_CHARACTER_SELECT = 16, SCENE_RESULT = 17,
    SCENE_TUTORIAL = 18, SCENE_ENDING = 19, SCENE_STAFF_ROLL = 20, SCENE_DEMO = 21,
    SCENE_DEBUG_STAGE = 22, SCENE_LOCATION_ENDING = 23, SCENE_ENDING_EASY = 24, SCENE_TOP_TITLE = 25,
    SCENE_STORY = 26, SCENE_GALLERY = 27, SCENE_OPTION = 28, SCENE_IR_PASSWORD = 29,
    SCENE_PRACTICE = 30, SCENE_ARCADE_MODE = 31, SCENE_REPLAY = 32,
};
// Every row's name field is the same empty string; the names stand in SceneNames (33 names,
// the last the empty string, then a null word).
// Not const: a test may stand a row of its own in (and puts the row back).
extern SceneDef SceneTable[SCENE_COUNT];
extern const char* const SceneNames[SCENE_COUNT + 1];
// The scene row of each stage 0..5 (index 0 never used).
extern const unsigned char StageSceneTable[6];

// Runs row `scene` and returns what its entry returned. A row outside 0..32 is refused with a
// soft assertion and returns -1 without calling anything.
int StartSceneRun(int scene);
// Keep pass, StartSceneRun, 3 frames, sweep, 4 frames.
int GameSceneRun(int scene);
// The scene of stage 1..5 with the fade object made before the keep pass.
int GameStageRun(int stage);
// What a scene created without the keep mark is freed; the kept things lose their marks.
void GameSceneSweep();
void GameKeepPass();

// A scene that is not built yet: records the soft assertion "scene not built" under the row's
// name and returns -1 at once.
int SceneRefuse(int row);
// A callee that cannot do its work because what it needs is not there (a ship without its demo
// handler): refuses with the soft assertion "not built: <what>", and its caller returns its
// neutral value; none pretends to work.
extern int GamePendingRefusals;  // refusals so far (the boot test tells them from real faults)
void GamePendingRefuse(const char* what, const char* function, int line);
#define GAME_PENDING(what) GamePendingRefuse("not built: " what, __func__, __LINE__)
// Dispatcher state (tests read it).
extern unsigned char SceneReentry, SceneFirstCallDone;
extern int SceneRefusals;  // refused rows so far

// The shared system texture (file id 0x800E1000) and the front end's first-scene textures
// (0x800E1006..0x800E100B), taken by the first StartSceneRun and held for the run.
struct KRTEXTURE;
extern KRTEXTURE* SystemTexture;
extern KRTEXTURE* FrontFirstTextures[6];

// Entries of the rows (the front-end rows refuse until their screens exist).
int DebugStart();
int ModelTestStart();
int Stage1Entry();
int Stage2Entry();
int Stage3Entry();
int Stage4Entry();
int Stage5Entry();
int NoticeEntry();
int CompanyEntry();
int TitleEntry();
int DemoGamePlayEntry();
int HighScoreEntry();
int GameStartEntry();
int GameSelectEntry();
int CharacterSelectEntry();
int GameResultEntry();
int TutorialEntry();
int EndingEntry();
int StaffRollEntry();
int DemoEntry();
int DebugStageSelect();
int EndingEasyEntry();
int TopTitle();
int StoryRecollect();
// The gallery and the options screen, run by the title loop and the top menu themselves: their
// rows hold the empty entry (SceneEmptyEntry, returns 0).
int GalleryEntry();
int OptionEntry();
int SceneEmptyEntry();
int IrPasswordEntry();
int PracticeModeEntry();
int ArcadeModeEntry();
int ReplayEntry();

// The front end's calls the game loop makes between its scenes (each defined with its screen
// under src/title).
// The start-up logo (needs "cs_title.kar" open): fade in, hold while the sound banks load,
// fade out. Returns when done.
void TitleLogoSequence();
// For each player the select result record says joined: the slot's character, voice variant and
// type from the record, and the entry state 5 (join request; 0 for character 128).
void CharacterSelectApply();
void CharSelectChoiceRemember();  // the select result record into the remembered copy
void CharSelectChoiceRestore();   // the remembered copy back into the record
// Copies the 160 practice records aside before practice mode's first run of the scene (its
// leaving writes "config.dat" only when a record differs from the copy).
void PracticeRecordsSnapshot();
// The result screen's test values (the debug menu's GRESULT): a generator seeded with 0 draws
// them; player 1 none, player 2 character 7, no continues, the current stage and section.
void GameResultTestFill();
// Releases the game-wide resources when they are loaded and clears the flag.
void GameResourcesReleaseIfLoaded();
// The game end's reset of the ranking display: the first board page and the page of the mode
// just played.
void HiscoreRankingPageReset(int mode);
extern unsigned char TitleMenuNotice;  // the title menu's notice byte, cleared at the start of every game
