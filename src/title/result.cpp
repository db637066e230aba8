// The result screen of a finished arcade game and the resources its family of screens shares
// (hiscore.h): fonts, bands, the sliding title, the portraits, the summary and the registration.
#include "src/title/hiscore.h"

#include <cstdio>
#include <cstring>

#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/coord.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/playresult.h"
#include "src/game/scorerec.h"
#include "src/game/stageresult.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/title/title.h"
#include "win/api/loop.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Runs a finished game through one blocking sequence: summarise it, show nine result rows, take
// names, record the score, then show the ranking boards. GameResultEntry brackets the sequence
// with HiscoreResourcesLoad and HiscoreResourcesFree, because texts and bands rely on the fonts,
// band pool and draw effect set up there. GameResultSummarize goes first: it fills ResultSummary,
// which the rows, the fade-out, the choice of name entry and registration read. Title, portraits
// and rows are small state machines that GameResultScreenStep advances once a frame.
ConsoleFont HiscoreFonts[HFONT_COUNT] = {};
HiscoreTitle HiscoreTitleRecord = {};
HiscorePortrait HiscorePortraits[2] = {};
ResultSummaryRecord ResultSummary = {};
int HiscoreHighlightFirst = -1, HiscoreHighlightChara = -1;

namespace {
constexpr uint32_t kFontPictures[HFONT_COUNT] = {0x800D8001, 0x800D8002, 0x800D8003, 0x800D8004, 0x800D8005,
                                                 0x800D8008, 0x800D801E, 0x800D801F, 0x800D801F, 0x800D8006};
constexpr int kFontLead[HFONT_COUNT] = {0, 0, 0, 0, 0, 0, 0, 2, 2, 2};
constexpr int kFontAdvance[HFONT_COUNT] = {10, 10, 8, 14, 14, 18, 10, 26, 10, 14};
constexpr int kFontLine[HFONT_COUNT] = {28, 28, 20, 32, 32, 40, 28, 30, 26, 32};
int8_t gLeadMap[CONSOLE_MAP_SIZE];
int gHiscoreArchive = -1;
bool gLoaded = false;

constexpr int kBands = 48;
// Fixed pool that HiscoreBandAdd hands out pointers into, so a slot must stay put while in use and
// no more than 48 bands can exist at once.
HiscoreBand gBands[kBands];
EffectRecord* gBandEffect = nullptr;

// Levels run to 256 but alpha stops at 255, hence the clamp: 128 gives alpha 128, 256 gives 255.
uint32_t Argb(uint32_t rgb, int level) {
    const int a = level <= 0 ? 0 : level >= 256 ? 255 : level;
    return uint32_t(a) << 24 | (rgb & 0xFFFFFF);
}

// Canvas quad: corner colours cA at x0 and cB at x1 (horizontal), or at y0 and y1 (vertical).
void CanvasQuad(int x0, int y0, int x1, int y1, uint32_t cA, uint32_t cB, bool vertical, int priority) {
    const float z = SceneDepth(priority);
    // The canvas is the screen turned on its side, so a larger canvas y is a smaller screen x: a
    // band from y 64 to 67 covers screen x 573 to 576.
    const float sLeft = float(640 - y1), sRight = float(640 - y0);  // canvas y1 is the screen's left
    const uint32_t c00 = cA, c10 = vertical ? cA : cB, c01 = vertical ? cB : cA, c11 = cB;
    // Vertices: canvas (x0,y0) (x1,y0) (x0,y1) (x1,y1) -> screen (640 - y, x).
    KRPRIMVERTEX v[4] = {{sRight, float(x0), z, 0, 0, c00}, {sRight, float(x1), z, 0, 0, c10},
                         {sLeft, float(x0), z, 0, 0, c01}, {sLeft, float(x1), z, 0, 0, c11}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

// Draw hook of gBandEffect; the bands come from gBands, not from the record. Level 0 is skipped,
// so a newly added band stays hidden until its owner raises the level.
void BandsDraw(EffectRecord*) {
    for (const HiscoreBand& b : gBands) {
        if (!b.inUse || b.level <= 0) continue;
        const uint32_t full = Argb(b.colour, b.level), clear = b.colour & 0xFFFFFF;
        if (b.vertical) {
            CanvasQuad(b.x0, b.y, b.x1, b.y + b.h, full, clear, true, b.priority);
        } else if (b.fadeIn > 0) {
            // The ramp is a separate quad ahead of the solid part. A result row's band, x 160 to
            // 480 with fadeIn 16, ramps over 160 to 176 and is solid from there.
            CanvasQuad(b.x0, b.y, b.x0 + b.fadeIn, b.y + b.h, clear, full, false, b.priority);
            CanvasQuad(b.x0 + b.fadeIn, b.y, b.x1, b.y + b.h, full, full, false, b.priority);
        } else {
            CanvasQuad(b.x0, b.y, b.x1, b.y + b.h, full, full, false, b.priority);
        }
    }
}
}  // namespace

void HiscoreRectDraw(int x0, int y0, int x1, int y1, uint32_t argb, int priority) {
    CanvasQuad(x0, y0, x1, y1, argb, argb, false, priority);
}

// Returns null when the pool is full, so test the result before setting its level, as RowLevelSet
// does.
HiscoreBand* HiscoreBandAdd(int x0, int y, int x1, int h, uint32_t colour, int fadeIn, int priority, bool vertical) {
    for (HiscoreBand& b : gBands)
        if (!b.inUse) {
            b = {true, x0, y, x1, h, fadeIn, vertical, colour, 0, priority};
            return &b;
        }
    return nullptr;
}

// Clearing inUse hides the band and frees its slot. The caller's pointer is nulled through the
// reference so that it can't later free a slot another owner has taken.
void HiscoreBandFree(HiscoreBand*& band) {
    if (band) band->inUse = false;
    band = nullptr;
}

// Makes a text that starts hidden: console alpha runs opposite to sprite alpha, with 256 invisible
// and 0 fully shown. An out-of-range font falls back to entry 0. The text points into
// HiscoreFonts, so free it before HiscoreResourcesFree releases the textures. Null when no text
// could be made.
ConsoleText* HiscoreText(int font, int x, int y, int priority, const char* text) {
    ConsoleText* t = ConsolePrintf(0, 0, " ");
    if (!t) return nullptr;
    t->font = &HiscoreFonts[font >= 0 && font < HFONT_COUNT ? font : 0];
    if (font == HFONT_ALPHABET) t->scale = 20.0f / 26.0f;
    ConsolePrioritySet(t, priority);
    ConsoleTextSet(text, t, x, y);
    ConsoleAlphaSet(t, 256);
    return t;
}

void HiscoreTextFree(ConsoleText*& t) {
    if (t) ConsoleDestroy(t);
    t = nullptr;
}

// Pair each call with HiscoreResourcesFree: a second load would overwrite the archive slot and the
// band effect and lose the first ones. The archive is loaded before the font pictures are fetched
// by ID.
void HiscoreResourcesLoad() {
    krRandSeed(0);
    SceneCameraCreate();
    SceneLightsCreate();
    EffectInit();
    gHiscoreArchive = krFileArchiveLoad(KAR_HISCORE);
    for (int i = 0; i < CONSOLE_MAP_SIZE; ++i) gLeadMap[i] = int8_t(i + 2);
    for (int i = 0; i < HFONT_COUNT; ++i) {
        HiscoreFonts[i].advance = kFontAdvance[i];
        HiscoreFonts[i].lineHeight = kFontLine[i];
        HiscoreFonts[i].map = kFontLead[i] ? gLeadMap : ConsoleFontIdentityMap;
        // Two fonts name the same picture and fetch it separately; HiscoreResourcesFree releases
        // once per font, so the two stay paired.
        HiscoreFonts[i].texture = krTextureGetByID(kFontPictures[i]);
    }
    for (HiscoreBand& b : gBands) b = {};
    gBandEffect = EffectCreate();
    if (gBandEffect) {
        gBandEffect->flags = EFFECT_FLAG_STILL;
        gBandEffect->update = nullptr;
        gBandEffect->draw = BandsDraw;
        gBandEffect->kill = nullptr;
    }
    TitleArchiveSlot = krFileArchiveLoad(KAR_TITLE2);
    TitleBackdropCreate();
    gLoaded = true;
}

void HiscoreResourcesFree() {
    if (!gLoaded) return;
    gLoaded = false;
    if (gBandEffect) EffectKill(gBandEffect);
    gBandEffect = nullptr;
    for (HiscoreBand& b : gBands) b = {};
    for (ConsoleFont& f : HiscoreFonts) {
        if (f.texture) krTextureRelease(f.texture);
        f.texture = nullptr;
    }
    TitleBackdropFree(1);
    EffectSceneSweep();
    GameSceneRelease();
    if (gHiscoreArchive >= 0) krFileArchiveFree(gHiscoreArchive);
    gHiscoreArchive = -1;
}

// ---- the sliding title ----
void HiscoreTitleStart(uint32_t picture) {
    HiscoreTitle& t = HiscoreTitleRecord;
    HiscoreTitleFree();
    t.sprite = krSpriteCreate();
    SceneSpritePlace(t.sprite, 90, picture, -1, 0, 626);
    t.state = 0;
    t.n = 0;
}

// State 0 slides in, 1 rests, 2 fades out, 3 is finished; n counts frames within 0 and 2. The
// sprite stays allocated in state 3 until HiscoreTitleFree.
void HiscoreTitleStep() {
    HiscoreTitle& t = HiscoreTitleRecord;
    if (!t.sprite) return;
    if (t.state == 0) {
        if (t.n < 20) {
            // Moves from 626 to 530 in 20 steps: n = 0 gives 626, n = 10 gives 578, n = 19 gives
            // 534. The next call sets 530 and ends the slide.
            SceneSpriteMove(t.sprite, 0, 530 + (20 - t.n) * 96 / 20);
            ++t.n;
        } else {
            SceneSpriteMove(t.sprite, 0, 530);
            t.state = 1;
        }
    } else if (t.state == 2) {
        const int a = t.n < 20 ? t.n * 255 / 20 : 255;
        // Sprite alpha tops out at 128, hence the halving: n = 0 gives 128, n = 10 gives 64, n =
        // 20 gives 0.
        SceneSpriteAlpha(t.sprite, (256 - a) / 2);
        if (t.n >= 20) t.state = 3;
        ++t.n;
    }
}

void HiscoreTitleFadeStart() {
    HiscoreTitle& t = HiscoreTitleRecord;
    if (t.sprite && t.state < 2) {
        t.state = 2;
        t.n = 0;
    }
}

void HiscoreTitleFree() {
    HiscoreTitle& t = HiscoreTitleRecord;
    if (t.sprite) krSpriteDestroy(t.sprite);
    // A cleared record would read as state 0, still sliding, so state is set to finished; a wait
    // for state >= 1 then passes.
    t = {};
    t.state = 3;
}

// ---- portraits ----
void HiscorePortraitsStart(int chara1, int chara2, int frames) {
    HiscorePortraitsFree();
    // The split layout needs both numbers in 0 to 7. With one valid number, even the second, that
    // portrait enters from the left and rests at x 0.
    const bool two = chara1 >= 0 && chara1 < 8 && chara2 >= 0 && chara2 < 8;
    const int chara[2] = {chara1, chara2};
    for (int p = 0; p < 2; ++p) {
        HiscorePortrait& r = HiscorePortraits[p];
        r = {};
        r.state = 3;
        if (chara[p] < 0 || chara[p] > 7) continue;
        const bool right = two && p == 1;
        r.sprite = krSpriteCreate();
        SceneSpritePlace(r.sprite, 92, (p == 0 ? 0x800D800Eu : 0x800D8016u) + uint32_t(chara[p]), -1, right ? 480 : -240, 0);
        if (r.sprite && r.sprite->mat) {
            const uint8_t g = 0x60;
            r.sprite->mat->colour[0] = r.sprite->mat->colour[1] = r.sprite->mat->colour[2] = g;
            // HiscorePortraitsStep starts its fade from these same values, 0x50 or 128. Change
            // both places together, or the portrait jumps when the fade begins.
            r.sprite->mat->colour[3] = two ? 0x50 : 0x80;
        }
        r.from = right ? 480 : -240;
        r.to = right ? 240 : 0;
        r.frames = frames;
        r.twoPlayers = two;
        r.state = 0;
    }
}

void HiscorePortraitsStep() {
    for (HiscorePortrait& r : HiscorePortraits) {
        if (!r.sprite) continue;
        if (r.state == 0) {
            // Distance left to travel: with frames = 20, n = 0 gives 240, n = 10 gives 120, n = 20
            // gives 0. The left portrait subtracts it and the right one adds it. frames must not
            // be zero.
            const int off = (r.frames - r.n) * 240 / r.frames;
            SceneSpriteMove(r.sprite, r.from < r.to ? r.to - off : r.to + off, 0);
            if (++r.n > r.frames) r.state = 1, r.n = 0;
        } else if (r.state == 2) {
            const int a = 256 - r.n * 255 / r.frames;
            SceneSpriteAlpha(r.sprite, r.twoPlayers ? a * 0x50 / 256 : a / 2);
            if (++r.n > r.frames) {
                SceneSpriteAlpha(r.sprite, 0);
                r.state = 3;
            }
        }
    }
}

void HiscorePortraitsFadeStart() {
    for (HiscorePortrait& r : HiscorePortraits)
        if (r.sprite && r.state < 2) r.state = 2, r.n = 0;
}

bool HiscorePortraitsBusy() {
    for (const HiscorePortrait& r : HiscorePortraits)
        if (r.sprite && (r.state == 0 || r.state == 2)) return true;
    return false;
}

// Unlike HiscorePortraitsBusy this ignores fades, and it is true at once when there are no
// portraits.
bool HiscorePortraitsIn() {
    for (const HiscorePortrait& r : HiscorePortraits)
        if (r.sprite && r.state == 0) return false;
    return true;
}

void HiscorePortraitsFree() {
    for (HiscorePortrait& r : HiscorePortraits) {
        if (r.sprite) krSpriteDestroy(r.sprite);
        r = {};
        r.state = 3;
    }
}

// ---------------------------------------------------------------------------------------------
// The result screen
// ---------------------------------------------------------------------------------------------
namespace {
const char* const kRowLabels[9] = {"DAMAGE TIMES", "CONTINUE", "GOT ITEMS", "REACHED STAGE", "x8 ACTION",
                                   "x8 BOSS KILLED", "BOMB USED", "SCORE", "YOUR CLASS"};
// fade goes from 0 idle to 1 fading in, 2 shown, 3 fading out and 4 gone. delay holds back the
// fade-in. The last row has a classPicture in place of a value text.
struct ResultRow {
    int x, y, fade, n, delay, level;
    KRSPRITE* mark;
    KRSPRITE* classPicture;
    ConsoleText* label;
    ConsoleText* value;
    HiscoreBand* band;
    char valueText[32];
};
struct ResultScreen {
    ResultRow rows[9];
    int state;
};
ResultScreen gResult = {};

// Applies one level, 0 hidden to 256 shown, to parts with different scales: 192 gives sprites 96,
// texts 64 and the band 192.
void RowLevelSet(ResultRow& r, int level) {
    r.level = level;
    SceneSpriteAlpha(r.mark, level / 2);
    SceneSpriteAlpha(r.classPicture, level / 2);
    if (r.label) ConsoleAlphaSet(r.label, 256 - level);
    if (r.value) ConsoleAlphaSet(r.value, 256 - level);
    if (r.band) r.band->level = level;
}

bool ChosenStage() { return GameStartStage > 0; }

int SinglePlayer() { return GamePlayersMode == 1 ? 1 : 0; }

uint32_t Confirm() {
    uint32_t t = 0;
    if (GamePlayersMode == 0 || GamePlayersMode >= 2) t |= MenuTrigger(0);
    if (GamePlayersMode == 1 || GamePlayersMode >= 2) t |= MenuTrigger(1);
    return t;
}
}  // namespace

const char* GameResultValueText(int row) { return row >= 0 && row < 9 ? gResult.rows[row].valueText : ""; }

// Must run before GameResultRegister, because the positions are looked up in tables that do not
// hold this game yet.
void GameResultSummarize() {
    ResultSummaryRecord& s = ResultSummary;
    const PlayResult& r = gPlayResult;
    s = {};
    s.difficulty = GameMode;
    s.twoPlayers = GamePlayersMode == 2;
    PlayRules rules{};
    rules.gameSpeed = GameOptionsCurrent.gameSpeed;
    rules.bulletSpeed = GameOptionsCurrent.bulletSpeed;
    rules.tensionRange = GameOptionsCurrent.tensionRange;
    rules.bulletSize = GameOptionsCurrent.bulletSize;
    rules.returnFire = GameOptionsCurrent.returnFire;
    rules.difficulty = GameOptionsCurrent.difficulty;
    rules.lifeRecovery = GameOptionsCurrent.lifeRecovery;
    rules.joinedLate = PlayResultJoinedLate != 0;
    PlayResult q = r;
    q.mode = uint8_t(GameMode);
    s.qualifies = PlayResultQualifies(q, rules) && !ChosenStage();
    if (s.difficulty < 0 || s.difficulty > 2) FatalStop();
    // Games with continues and games started at a chosen stage are kept out of the rankings.
    if (r.continues > 0 || ChosenStage()) {
        // -2 means kept out of the ranking; -1 means looked up without finding a place. nameMode
        // depends on the difference.
        s.firstPosition = s.charaPosition = -2;
    } else if (GamePlayersMode == 2) {
        s.firstPosition = ScorerecGetPairRankMain(s.difficulty, r.score);
        s.charaPosition = -2;
    } else {
        const int p = SinglePlayer();
        s.firstPosition = -1;
        for (int i = 0; i < SCOREREC_MAIN; ++i) {
            const RankEntry* e = ScorerecGetRankEntry(0, i - 20, 8, s.difficulty);
            // The first entry that is not higher gives the place, so a tie goes above the existing
            // score: against 900, 500 and 300, a score of 500 gets position 1. Missing entries are
            // passed over.
            if (e && !(e->score > r.score)) {
                s.firstPosition = i;
                break;
            }
        }
        s.charaPosition = ScorerecGetRankMain(s.difficulty, r.type[p] & 1, r.chara[p] & 7, r.score);
    }
    const int sectionIndex = GetStageSectionNum(r.stage, r.section);
    s.allClear = !ChosenStage() && sectionIndex >= (s.difficulty == GAMEMODE_EASY ? 6 : 10);
    // 0 skips name entry, 1 to 3 run it. A qualifying ranked game gets 3, and otherwise a place on
    // either board gets 2. Without a place, -1 on either board gives 1, while -2 on both, as after
    // a continue, gives 0. The -2 test keeps a continued game from getting 3.
    if (ChosenStage()) s.nameMode = 0;
    else if (s.qualifies && s.firstPosition != -2) s.nameMode = 3;
    else if (s.firstPosition < 0 && s.charaPosition < 0) s.nameMode = (s.firstPosition == -1 || s.charaPosition == -1) ? 1 : 0;
    else s.nameMode = 2;
    HiscoreHighlightFirst = s.firstPosition;
    HiscoreHighlightChara = s.twoPlayers ? -1 : s.charaPosition;
    if (s.twoPlayers) HiscoreBoardPage = 8;
    else HiscoreCharacterPageSet(r.chara[0] != PLAY_RESULT_NO_PLAYER ? r.chara[0] : r.chara[1]);
    HiscoreModePageSet(s.difficulty);
}

// Rows start at level 0 and are overwritten without freeing what they held, so GameResultScreenEnd
// must have run since any earlier start.
void GameResultScreenStart() {
    ResultScreen& g = gResult;
    const PlayResult& r = gPlayResult;
    HiscoreTitleStart(0x800D8000);
    HiscorePortraitsStart(r.chara[0], r.chara[1], 20);
    const int sectionIndex = GetStageSectionNum(r.stage, r.section);
    for (int i = 0; i < 9; ++i) {
        ResultRow& row = g.rows[i];
        row = {};
        row.x = 176;
        row.y = 40 + 56 * i;
        char* v = row.valueText;
        switch (i) {
        case 0: std::snprintf(v, 32, "%d", r.miss); break;
        case 1: std::snprintf(v, 32, "%d", r.continues); break;
        case 2: std::snprintf(v, 32, "%d", r.items); break;
        case 3:
            if (ChosenStage()) std::snprintf(v, 32, "___");
            else if (ResultSummary.allClear) std::snprintf(v, 32, "ALL");
            else std::snprintf(v, 32, "%d_%d", r.stage, r.section);
            break;
        case 4: std::snprintf(v, 32, "%d", r.x8); break;
        case 5: std::snprintf(v, 32, "%d", r.x8sections); break;
        case 6: std::snprintf(v, 32, "%d", r.bombs); break;
        case 7:
            // The stored score leaves out its final zero: 12345 shows as 123450. Zero needs its
            // own case, or it would show as 00.
            if (r.score == 0) std::snprintf(v, 32, "0");
            else std::snprintf(v, 32, "%u0", r.score);
            break;
        default: v[0] = 0; break;
        }
        (void)sectionIndex;
        row.mark = krSpriteCreate();
        SceneSpritePlace(row.mark, 90, 0x800D8007, i, row.x + 4 - 28, row.y + 2);
        row.label = HiscoreText(HFONT_LABEL, row.x, row.y, 90, kRowLabels[i]);
        if (i < 8) {
            row.value = HiscoreText(HFONT_VALUE, row.x + 280, row.y - 4, 90, v);
            if (row.value) ConsoleAlignRight(row.value);
        } else {
            row.classPicture = krSpriteCreate();
            // Grades 12 to 23 fold onto pictures 0 to 11, so 14 shows picture 2; anything outside
            // 0 to 23 shows picture 0.
            const int grade = r.grade >= 0 && r.grade < 12 ? r.grade : r.grade >= 12 && r.grade < 24 ? r.grade - 12 : 0;
            SceneSpritePlace(row.classPicture, 90, 0x800D800B, grade, row.x + 176, row.y - 6);
        }
        row.band = HiscoreBandAdd(row.x - 16, row.y + 24, 480, 3, 0xBEBE29, 16, 91);
        // Staggers the fade-ins: the ninth row waits 40 frames, then fades for 20, so the rows
        // take 60 frames together.
        row.delay = i * 5;
        RowLevelSet(row, 0);
    }
    g.state = 0;
}

// State 0 waits for the slides, 1 fades rows in, 2 waits for confirm, 3 fades out. The end is
// reported on the call after state 4 is reached. Title and portraits step first, so the tests
// below see this frame's state.
int GameResultScreenStep() {
    ResultScreen& g = gResult;
    HiscoreTitleStep();
    HiscorePortraitsStep();
    // Moves the rows and tells whether one is still going. It must visit the whole list: stopping
    // at the first busy row would hold up the others.
    auto stepRows = [&](bool in) {
        bool busy = false;
        for (ResultRow& row : g.rows) {
            if (in && row.fade == 1) {
                if (row.delay > 0) {
                    --row.delay;
                    busy = true;
                    continue;
                }
                ++row.n;
                RowLevelSet(row, row.n >= 20 ? 256 : row.n * 256 / 20);
                if (row.n >= 20) row.fade = 2;
                else busy = true;
            } else if (!in && row.fade == 3) {
                ++row.n;
                RowLevelSet(row, row.n >= 20 ? 0 : (20 - row.n) * 256 / 20);
                if (row.n >= 20) row.fade = 4;
                else busy = true;
            }
        }
        return busy;
    };
    switch (g.state) {
    case 0:
        if (HiscoreTitleRecord.state >= 1 && HiscorePortraitsIn()) {
            for (ResultRow& row : g.rows) row.fade = 1, row.n = 0;
            g.state = 1;
        }
        break;
    case 1:
        if (!stepRows(true)) g.state = 2;
        break;
    case 2:
        if (Confirm() & MENU_CONFIRM) {
            SoundPlay(SE_CHOICE);
            for (ResultRow& row : g.rows) row.fade = 3, row.n = 0;
            // When names are to be entered, the title and portraits stay up behind name entry, and
            // GameResultScreenEnd frees them afterwards.
            if (ResultSummary.nameMode == 0) {
                HiscoreTitleFadeStart();
                HiscorePortraitsFadeStart();
            }
            g.state = 3;
        }
        break;
    case 3:
        // stepRows stands first in the condition so that it runs on each frame of this state,
        // whatever the other tests give.
        if (!stepRows(false) && (ResultSummary.nameMode != 0 || (!HiscorePortraitsBusy() && HiscoreTitleRecord.state != 2)))
            g.state = 4;
        break;
    default:
        return 1;
    }
    return 0;
}

void GameResultScreenEnd() {
    for (ResultRow& row : gResult.rows) {
        if (row.mark) krSpriteDestroy(row.mark);
        if (row.classPicture) krSpriteDestroy(row.classPicture);
        HiscoreTextFree(row.label);
        HiscoreTextFree(row.value);
        HiscoreBandFree(row.band);
        row.mark = row.classPicture = nullptr;
    }
    HiscoreTitleFree();
    HiscorePortraitsFree();
}

void GameResultRegister() {
    const PlayResult& r = gPlayResult;
    const ResultSummaryRecord& s = ResultSummary;
    const int mode = s.difficulty;
    const int sectionIndex = GetStageSectionNum(r.stage, r.section);
    // Continued games and games started at a chosen stage are never ranked.
    if (r.continues <= 0 && !ChosenStage()) {
        if (GamePlayersMode != 2) {
            const int p = SinglePlayer();
            RankEntry e{};
            ScorerecNameCopy(NameFields[p].name, e.name);
            e.score = r.score;
            e.x8 = uint32_t(r.x8);
            e.section = int8_t(sectionIndex);
            // Character in bits 0 to 2, costume in bit 3, type in bit 4: character 5, costume 1
            // and type 1 give 5 + 8 + 16 = 29.
            e.character = uint8_t((r.chara[p] & 7) | (r.costume[p] & 1) << 3 | (r.type[p] & 1) << 4);
            e.grade = uint8_t(r.grade);
            e.flag = ResultPasswordByte;
            ScorerecRegisterSingle(mode, r.type[p] & 1, r.chara[p] & 7, e);
        } else {
            RankPairEntry e{};
            ScorerecPairNameCopy(0, NameFields[0].name, e.name1);
            ScorerecNameCopy(NameFields[1].name, e.name2);
            e.score = r.score;
            e.x8 = uint32_t(r.x8);
            for (int p = 0; p < 2; ++p)
                (p ? e.character2 : e.character1) =
                    uint8_t((r.chara[p] & 7) | (r.costume[p] & 1) << 3 | (r.type[p] & 1) << 4);
            e.section = int8_t(sectionIndex);
            e.grade = uint8_t(r.grade);
            e.flag = ResultPasswordByte;
            ScorerecRegisterPair(mode, e);
        }
    }
    const bool named = s.nameMode >= 1;
    // Runs for unranked games too, with the default name if name entry was skipped. The capture
    // comes after both record updates.
    ScorerecSetNames(mode, named ? NameFields[0].name : "ORVA", named ? NameFields[1].name : "ORVA", r.chara[0], r.chara[1]);
    BackupRecordsCapture(&BackupRecords);
}

void GameResultRun() {
    ResultPasswordByte = 0;  // no password shown for this result yet
    CreditTextHide = 1;
    SoundMute(0);
    SidePanelImageSet(0, 8);
    SidePanelImageSet(1, 8);
    GameResultSummarize();
    GameResultScreenStart();
    while (!GameResultScreenStep()) krTaskYield();
    if (ResultSummary.nameMode != 0) {
        NameEntryStart();
        while (!NameEntryStep()) krTaskYield();
        NameEntryEnd();
    } else {
        for (NameField& f : NameFields) std::memcpy(f.name, "ORVA", 5);
    }
    GameResultScreenEnd();
    GameResultRegister();
    CreditTextHide = 0;
}

// Returns 1 when the ranking display ended with 2, else 0. A game from a chosen stage skips the
// display.
int GameResultEntry() {
    HiscoreHighlightFirst = HiscoreHighlightChara = -1;
    HiscoreResourcesLoad();
    BgmOpen(19);
    BgmSetLevel(127);
    if (!SoundOff()) StreamPlay((gSoundBgmMute ? -10000 : SoundAttenuation(gSoundBgmLevel)) - 400, 0, 1);
    GameResultRun();
    int result = 0;
    if (!ChosenStage()) {
        HiscoreDisplayStart(false);
        int r;
        while ((r = HiscoreDisplayStep()) == 0) krTaskYield();
        HiscoreDisplayEnd();
        result = r == 2;
    }
    if (!SoundOff()) StreamStop(0);
    GameBgmStop();
    HiscoreResourcesFree();
    return result;
}
