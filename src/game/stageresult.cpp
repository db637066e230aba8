// The stage-clear results screen and the play result of the game in progress (stageresult.h).
#include "src/game/stageresult.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/jiki.h"
#include "src/game/scenehelp.h"
#include "src/game/scorerec.h"
#include "src/game/stage.h"
#include "src/korun/krpad.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"

#include "src/korun/krdeterm.h"

int32_t StageResultGradePrevious = 0;
int PlayResultJoinedLate = 0;
SectionTally StageResultTally = {};

namespace {
constexpr uint32_t kMenuFont = 0x800E1002;
constexpr uint32_t kJingle = 0x1006, kGradeStep = 0x100B;
constexpr uint32_t kButtons = 0x2B0;  // shot, bomb, START, back
constexpr int kRowY[5] = {108, 188, 268, 348, 446};
constexpr int kRows = 5;
constexpr int kGaugeWidth = 320;

struct Row {
    KRSPRITE* label;
    ConsoleText* value;
    ConsoleText* top;
    ConsoleText* holder;
    int level;  // 0..256
};

struct Screen {
    bool up;
    void (*frame)();
    int frames;      // since the set-up
    int state;       // 0 rows in, 1 grade slide, 2 wait, 3 pulse, 4 fade out, 5 done
    int counter;
    int dim;         // dimming level 0..80 (in), then fading
    int dimOut;      // frames of the fade-out
    Row rows[kRows];
    KRSPRITE* grade[2];  // the grade shown and the one it slides from
    int gradeShown, gradeTarget, gradeOld;
    int slide;           // 0..10 frames of the current grade step, -1 none
    ResultBars gauge;    // the total's gauge against the section's average and best
    bool gaugeRun;
    bool bonusGiven;
    ConsoleFont font;
    KRTEXTURE* fontTexture;
    EffectRecord* draw;
};
Screen gScreen = {};
// The four pictures and the menu font, held through the stage so that a section's end makes no
// texture (a decode and upload in the middle of play).
KRTEXTURE* gTextures[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};

uint32_t Buttons() {
    uint32_t b = 0;
    for (int p = 0; p < 2; ++p)
        if (JikiSlot[p].message) b |= krPad[p].trigger & krPadEnableMask[p];
    return b & kButtons;
}

// Canvas rectangle (x0, y0)-(x1, y1) on the turned picture: canvas (x, y) is screen (640 - y, x).
void CanvasRect(int x0, int y0, int x1, int y1, uint32_t colour, int priority) {
    const float z = SceneDepth(priority);
    const float sx0 = float(640 - y1), sx1 = float(640 - y0);
    KRPRIMVERTEX v[4] = {{sx0, float(x0), z, 0, 0, colour}, {sx1, float(x0), z, 0, 0, colour},
                         {sx0, float(x1), z, 0, 0, colour}, {sx1, float(x1), z, 0, 0, colour}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

// The dimming quad, and the gauge over its dark track.
void ScreenDraw(EffectRecord*) {
    const Screen& s = gScreen;
    int a = s.dim >= 80 ? 192 : s.dim * 192 / 80;
    if (s.dimOut > 0) a = 192 * (10 - s.dimOut) / 10;
    if (a > 0) CanvasRect(0, 0, 480, 640, uint32_t(a) << 24, 100);
    if (StageResultTally.gradeShown && s.rows[4].level > 0) {
        const int l = s.rows[4].level >= 256 ? 255 : s.rows[4].level;
        const int x0 = 240 - kGaugeWidth / 2, y = kRowY[4] + 26;
        CanvasRect(x0, y, x0 + kGaugeWidth, y + 8, uint32_t(l / 2) << 24 | 0x202830u, 96);
        ResultBarsDraw(&s.gauge);
    }
}

KRSPRITE* Picture(uint32_t id, int bound, int x, int y, int priority) {
    KRSPRITE* s = krSpriteCreate();
    SceneSpritePlace(s, priority, id, bound, x, y);
    SceneSpriteAlpha(s, 0);
    return s;
}

void Free(KRSPRITE*& s) {
    if (s) krSpriteDestroy(s);
    s = nullptr;
}
void Free(ConsoleText*& t) {
    if (t) ConsoleDestroy(t);
    t = nullptr;
}

ConsoleText* Text(int x, int y, float scale, const char* text) {
    ConsoleText* t = ConsolePrintf(0, 0, " ");
    if (!t) return nullptr;
    t->font = &gScreen.font;
    t->scale = scale;
    ConsolePrioritySet(t, 97);
    ConsoleTextSet(text, t, x, y);
    ConsoleAlignCenter(t);
    ConsoleAlphaSet(t, 256);
    return t;
}

void Amount(char* out, size_t n, uint32_t v) {
    if (v == 0) std::snprintf(out, n, "0");
    else std::snprintf(out, n, "%u0", v);
}

// The sprite made again on the grade's picture (a sprite binds its texture once).
void GradePicture(KRSPRITE*& s, int grade, int priority) {
    const int alpha = s && s->mat ? s->mat->colour[3] : 0;
    Free(s);
    const uint32_t id = grade >= 12 ? STAGE_RESULT_GRADES_B : STAGE_RESULT_GRADES_A;
    s = Picture(id, grade % 12, 186, kRowY[4] + 44, priority);
    SceneSpriteAlpha(s, alpha);
}

void RowLevel(Row& r, int level) {
    r.level = level;
    SceneSpriteAlpha(r.label, level / 2);  // 128 is opaque
    for (ConsoleText* t : {r.value, r.top, r.holder})
        if (t) ConsoleAlphaSet(t, 256 - level);
}

void Build() {
    Screen& s = gScreen;
    const SectionTally& t = StageResultTally;
    s.fontTexture = krTextureGetByID(kMenuFont);
    s.font = {15, 24, s.fontTexture, MenuFontMap};
    char buf[16], top[64];  // an amount is at most 11 characters
    const uint32_t values[4] = {t.timeBonus, t.itemsBonus, t.x8Bonus, t.sectionScore};
    const uint32_t tops[4] = {t.timeTop, t.itemsTop, t.x8Top, t.recordScore};
    for (int i = 0; i < kRows; ++i) {
        Row& r = s.rows[i];
        int label = i;
        if (i == 4) label = t.gradeShown ? 4 : 5;
        r.label = Picture(STAGE_RESULT_LABELS, label, 120, kRowY[i] - 40, 98);
        if (i < 4) {
            if (t.noBonus && i < 3) std::snprintf(buf, sizeof buf, "NO BONUS");
            else Amount(buf, sizeof buf, values[i]);
            r.value = Text(240, kRowY[i] - 8, 1.0f, buf);
            if (t.topShown) {
                Amount(buf, sizeof buf, tops[i]);
                std::snprintf(top, sizeof top, "( TOP / %s )", buf);
                r.top = Text(240, kRowY[i] + 16, 0.8f, top);
                if (i == 3) {
                    char holder[13] = {};
                    std::memcpy(holder, t.holder, 11);
                    std::snprintf(top, sizeof top, "( TOP PLAYER / %s )", holder);
                    r.holder = Text(240, kRowY[i] + 36, 0.8f, top);
                }
            }
        } else {
            Amount(buf, sizeof buf, t.total);
            r.value = Text(240, kRowY[i] - 8, 1.0f, buf);
        }
        RowLevel(r, 0);
    }
    if (t.gradeShown) {
        GradePicture(s.grade[0], s.gradeShown, 96);
        GradePicture(s.grade[1], s.gradeShown, 95);
        ResultBarsCreate(&s.gauge, kRowY[4] + 26, 240 - kGaugeWidth / 2, kGaugeWidth, 95);
    }
    s.draw = EffectCreate();
    if (s.draw) {
        s.draw->flags = EFFECT_FLAG_STILL;
        s.draw->update = nullptr;
        s.draw->draw = ScreenDraw;
        s.draw->kill = nullptr;
    }
}

void TearDown() {
    Screen& s = gScreen;
    for (Row& r : s.rows) {
        Free(r.label);
        Free(r.value);
        Free(r.top);
        Free(r.holder);
    }
    Free(s.grade[0]);
    Free(s.grade[1]);
    ResultBarsFree(&s.gauge);
    if (s.draw) EffectKill(s.draw);
    s.draw = nullptr;
    if (s.fontTexture) krTextureRelease(s.fontTexture);
    s.fontTexture = nullptr;
    s.up = false;
}

void GiveBonus() {
    // The bonus in points (ten times the statistics' unit), in pieces that fit the call.
    uint64_t points = uint64_t(StageResultTally.totalBonus) * 10;
    const int player = JikiSlot[0].message ? 0 : 1;
    while (points > 0) {
        const uint64_t piece = points > 1000000000u ? 1000000000u : points;
        JikiScoreAdd(player, int(piece));
        points -= piece;
    }
}

// One frame of the screen: true when it has ended.
bool Step() {
    Screen& s = gScreen;
    ++s.frames;
    if (s.dim < 80) ++s.dim;
    const uint32_t buttons = Buttons();
    const bool gradeOn = StageResultTally.gradeShown;
    // The rows come in one by one: row i waits 60 + 10 i frames, then 40 frames of fade.
    if (s.state < 4)
        for (int i = 0; i < kRows; ++i) {
            const int n = s.frames - (60 + 10 * i);
            if (n > 0 && s.rows[i].level < 256) RowLevel(s.rows[i], n >= 40 ? 256 : n * 256 / 40);
        }
    bool gaugeDone = true;
    if (gradeOn && s.gaugeRun) gaugeDone = ResultBarStep(&s.gauge, StageResultTally.gauge);
    switch (s.state) {
    case 0:
        if (s.rows[kRows - 1].level >= 256) {
            if (!s.bonusGiven) GiveBonus();
            s.bonusGiven = true;
            s.gaugeRun = true;
            if (gradeOn) {
                SceneSpriteAlpha(s.grade[0], 128);
                s.state = 1;
            } else {
                s.state = 3;
            }
            s.slide = -1;
        }
        break;
    case 1:  // the grade slides toward the new one, a step at a time
        if (s.slide < 0) {
            s.gradeOld = s.gradeShown;
            if (!StageGradeDisplayStep(&s.gradeShown, s.gradeTarget)) {
                s.state = 2;
                break;
            }
            GameSoundPlay(kGradeStep);
            GradePicture(s.grade[1], s.gradeOld, 95);
            GradePicture(s.grade[0], s.gradeShown, 96);
            s.slide = 0;
        }
        if (s.slide >= 0) {
            ++s.slide;
            const int dir = s.gradeShown > s.gradeOld ? 1 : -1;
            const int shift = 24 * (10 - s.slide) / 10;
            SceneSpriteMove(s.grade[0], 186, kRowY[4] + 44 + dir * shift);
            SceneSpriteMove(s.grade[1], 186, kRowY[4] + 44 - dir * (24 - shift));
            SceneSpriteAlpha(s.grade[0], 128 * s.slide / 10);
            SceneSpriteAlpha(s.grade[1], 128 * (10 - s.slide) / 10);
            if (s.slide >= 10) s.slide = -1;
        }
        break;
    case 2:
        if (buttons || gaugeDone) s.state = 3, s.counter = 0;
        break;
    case 3: {  // the grade pulses until a button or 520 frames since the start
        ++s.counter;
        const int n = s.counter % 6;
        const int grey = n < 3 ? 128 + 56 * n / 3 : 184 - 56 * (n - 3) / 3;
        if (gradeOn) SceneSpriteGrey(s.grade[0], grey);
        if (buttons || s.frames >= 520) {
            if (gradeOn) SceneSpriteGrey(s.grade[0], 128);
            s.state = 4;
            s.counter = 0;
        }
        break;
    }
    case 4:  // everything fades out over 10 frames
        ++s.counter;
        s.dimOut = s.counter;
        for (Row& r : s.rows) RowLevel(r, 256 * (10 - s.counter) / 10);
        if (gradeOn) {
            SceneSpriteAlpha(s.grade[0], 128 * (10 - s.counter) / 10);
            SceneSpriteAlpha(s.grade[1], 0);
        }
        if (s.counter >= 10) s.state = 5;
        break;
    default:
        return true;
    }
    if (gradeOn) ResultBarsFade(&s.gauge, s.rows[4].level);
    return false;
}

void ScorerecPlaySync() {
    gScorerecPlay.mode = GameMode;
    gScorerecPlay.stage = GameStage;
    gScorerecPlay.section = GameSection;
    for (int p = 0; p < 2; ++p)
        gScorerecPlay.chara[p] = JikiSlot[p].message && JikiSlot[p].chara >= 0 && JikiSlot[p].chara < 8 ? JikiSlot[p].chara : -1;
}

bool TwoPlayers() { return JikiSlot[0].message && JikiSlot[1].message; }

void FillAt(PlayResult* r, int stage, int section) {
    PlayStats st{};
    st.items = JikiStats.items;
    st.miss = JikiStats.miss;
    st.continues = JikiStats.continues;
    st.kills8 = JikiStats.kills8;
    st.items8 = JikiStats.items8;
    st.bombsused = JikiStats.bombsused;
    std::memcpy(st.x8flags, JikiStats.x8flags, sizeof st.x8flags);
    st.score = JikiStats.score;
    PlaySlot slots[2];
    for (int p = 0; p < 2; ++p) {
        const JikiSlotRecord& j = JikiSlot[p];
        slots[p].inUse = j.chara >= 0 && j.chara < 8;
        slots[p].chara = j.chara;
        slots[p].type = j.type;
        slots[p].costume = j.costume;
    }
    PlayResultFill(r, st, slots, GamePlayersMode, stage, section);
    r->grade = PlayResultGrade(*r);
    r->mode = uint8_t(GameMode);
}
}  // namespace

void PlayResultFillGame() { FillAt(&gPlayResult, GameStage, GameSection); }
void PlayResultFillNow(PlayResult* r) { FillAt(r, GameStage, GameSection); }

void PlayResultRunReset() {
    PlayResultJoinedLate = 0;
    StageResultGradePrevious = 0;
}

void StageResultResourcesLoad() {
    const uint32_t ids[5] = {STAGE_RESULT_LABELS, STAGE_RESULT_GRADES_A, STAGE_RESULT_GRADES_B, STAGE_RESULT_GAUGE,
                             kMenuFont};
    StageTexturesGive(gTextures, 5);
    StageTexturesTake(gTextures, ids, 5);
}

void StageResultResourcesFree() {
    if (gScreen.up) {
        TearDown();
        GameSleep(4);
    }
    StageTexturesGive(gTextures, 5);
}

int StageResultFrames() { return gScreen.up ? gScreen.frames : 0; }
bool StageResultShowing() { return gScreen.up; }

void StageResultRun(void (*frame)()) {
    if (!frame) return;
    Screen& s = gScreen;
    s = Screen{};
    s.up = true;
    s.frame = frame;
    // An abort thrown by the frame function unwinds through here: the screen goes down and the
    // input and busy words come back on every way out.
    struct Guard {
        int input;
        ~Guard() {
            if (gScreen.up) TearDown();
            GameScreenBusy = 0;
            GameTutorialInput = input == 2 ? 0 : input;
        }
    } guard{GameTutorialInput};
    GameTutorialInput = 2;
    GameScreenBusy = 2;
    GameSlowdownCount = 0;
    for (GameInputWords& w : GameInput) w = {};
    if (JikiStats.joined) PlayResultJoinedLate = 1;
    ScorerecPlaySync();

    SectionInput in{};
    in.bossTimer = GameBossTimer;
    in.twoPlayers = TwoPlayers();
    in.joined = JikiStats.joined != 0;
    in.chosenStage = GameStartStage > 0;
    in.stageitems = JikiStats.stageitems;
    in.stagekills8 = JikiStats.stagekills8;
    in.stageitems8 = JikiStats.stageitems8;
    in.score = JikiStats.score;
    in.stagescore = JikiStats.stagescore;
    in.fallbackBoard = 0;
    // Replays, attract demos and practice show the screen and give the bonus (the score is
    // part of the game they reproduce) but leave the player's stage-section records as they were.
    const bool keepRecords = GameReplayMode != REPLAYMODE_LIVE || GamePracticeFlag;
    static StageScoreSingle savedSingle[SCOREREC_CHARACTERS * STAGESCORE_IDX_MAX];
    static StageScoreDouble savedDouble[STAGESCORE_IDX_MAX];
    static StageStat savedStat[SCOREREC_STATS];
    int32_t savedMarks[10];
    if (keepRecords) {
        std::memcpy(savedSingle, Scorerec.stageSingle, sizeof savedSingle);
        std::memcpy(savedDouble, Scorerec.stageDouble, sizeof savedDouble);
        std::memcpy(savedStat, Scorerec.stat, sizeof savedStat);
        std::memcpy(savedMarks, gScorerecNewMark, sizeof savedMarks);
    }
    SectionTallyBuild(in, &StageResultTally);
    if (keepRecords) {
        std::memcpy(Scorerec.stageSingle, savedSingle, sizeof savedSingle);
        std::memcpy(Scorerec.stageDouble, savedDouble, sizeof savedDouble);
        std::memcpy(Scorerec.stat, savedStat, sizeof savedStat);
        std::memcpy(gScorerecNewMark, savedMarks, sizeof savedMarks);
    }

    // The grade one section further: the section just cleared counts as reached.
    PlayResult next{};
    FillAt(&next, GameSection == 2 ? GameStage + 1 : GameStage, GameSection == 2 ? 1 : 2);
    s.gradeTarget = next.grade;
    s.gradeShown = StageGradeDisplayStart(StageResultGradePrevious, s.gradeTarget);
    s.slide = -1;
    GameSoundPlay(kJingle);
    Build();
    while (!Step()) frame();
    TearDown();
    StageResultGradePrevious = s.gradeTarget;
    if (!keepRecords) BackupRecordsCapture(&BackupRecords);
}
