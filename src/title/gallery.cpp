// The gallery's rules without its screen: the unlock rules of the 67 pictures and the wallpaper
// files each unlocked picture makes usable. A wallpaper ships scrambled under its bmp name with
// the last letter an underscore; unlocking writes the descrambled picture to the bmp name
// through a temporary file and a rename, then removes the scrambled file, so a stop at any
// point never leaves a picture scrambled twice or half written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/media/wallpaper.h"
#include "src/sys/sjis.h"
#include "src/title/extras.h"
#include "src/title/title.h"
#include "win/api/datafile.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// {hours, character (128 none), demo mask, kind, story record, cleared character}
struct UnlockRule {
    // Hours of play that open the picture whatever the other fields say. With 0 the test passes at
    // any frame count.
    int8_t hours;
    uint8_t character;
    // Compared with the demo bits of all story records together; one common bit is enough.
    uint16_t demoMask;
    // kind picks the last test in GalleryUnlockRule, 0 meaning none. story serves kind 1 and
    // cleared serves kind 2; their default -1 fails the range checks there.
    int8_t kind, story, cleared;
};
// Narrows plain ints to the field types and fills in the unused conditions: R(4, 0) means four
// hours of play or character 0 chosen, and nothing else.
constexpr UnlockRule R(int h, int c, int mask = 0, int kind = 0, int story = -1, int cleared = -1) {
    return {int8_t(h), uint8_t(c), uint16_t(mask), int8_t(kind), int8_t(story), int8_t(cleared)};
}
// Outside the character range 0..7 yet within an unsigned byte, so it can mark a row without a
// character condition.
constexpr int N = 128;
// One row per picture, indexed directly by picture number, so the order matters. The groups end at
// 36, 44, 53 and 66, the same bounds Caption uses for its headings.
const UnlockRule kRules[GALLERY_PICTURES] = {
    R(4, 0), R(4, 0), R(4, 0), R(4, 1), R(4, 1), R(4, 1), R(4, 2), R(4, 2), R(4, 2), R(4, 3), R(4, 3), R(4, 3),
    R(4, 7), R(4, 7), R(4, 4), R(4, 4), R(4, 4), R(4, 5), R(4, 5), R(4, 6), R(4, 6),
    R(4, N, 0x2), R(4, N, 0x4), R(4, N, 0x4), R(4, N, 0x10), R(4, N, 0x20), R(4, N, 0x80), R(4, N, 0x80),
    R(4, N, 0x100), R(4, N, 0x100), R(4, N, 0x400), R(4, N, 0x800), R(4, N, 0x800), R(4, N, 0x2000),
    R(4, N, 0x2000), R(4, N, 0x4000),
    R(5, N, 0, 1, 0), R(5, N, 0, 1, 1), R(5, N, 0, 1, 2), R(5, N, 0, 1, 3), R(5, N, 0, 1, 4), R(5, N, 0, 1, 5),
    R(5, N, 0, 1, 6), R(5, N, 0, 1, 7),
    R(5, N, 0, 1, 0), R(6, N, 0, 3), R(5, N, 0, 1, 7), R(5, N, 0, 1, 3), R(5, N, 0, 1, 3),
    R(6, N, 0, 4), R(6, N, 0, 4), R(6, N, 0, 4), R(6, N, 0, 4),
    R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N), R(0, N),
    R(0, N), R(6, N, 0, 3),
};

// The clear byte is read as flags, bit 0x10 "cleared with this character", by kind 2 as by
// kind 3: an equality test would miss a clear once any other bit of the byte is set.
bool Cleared(const GameRecord& g, int character) { return (g.cleared[character] & 0x10) != 0; }

}  // namespace

static_assert(std::string_view(WALLPAPER_FOLDER) == DATAFILE_WALLPAPER_FOLDER, "one wallpaper folder");

// The conditions are alternatives tried in turn: hours, character, demo bits, then the kind. The
// first that holds opens the picture. Without a game record nothing opens, not even the rows with
// 0 hours.
bool GalleryUnlockRule(int picture) {
    const GameRecord* g = GameRecordCurrent;
    if (!g || picture < 0 || picture >= GALLERY_PICTURES) return false;
    const UnlockRule& r = kRules[picture];
    // 216000 frames are one hour at 60 frames a second, so a 4-hour row opens at 864000 frames.
    if (GamePlayFrames >= uint32_t(r.hours) * 216000u) return true;
    if (r.character != 128 && r.character < 8 && g->chosen[r.character]) return true;
    uint16_t seen = 0;
    // Merges the demo words of every story record, so a demo counts no matter which story showed
    // it.
    for (uint16_t w : g->demoSeen) seen = uint16_t(seen | w);
    if (r.demoMask & seen) return true;
    switch (r.kind) {
    // Here the bit must be in one particular story's word: kind 1 with story 3 looks only at
    // demoSeen[3].
    case 1: return r.story >= 0 && r.story < 35 && (g->demoSeen[r.story] & 0x8000) != 0;
    case 2: return r.cleared >= 0 && r.cleared < 8 && Cleared(*g, r.cleared);
    case 3:
        // Needs a clear with each of characters 0 to 6; character 7 is not asked for.
        for (int c = 0; c < 7; ++c)
            if (!Cleared(*g, c)) return false;
        return true;
    case 4: return g->furthestSection > 10;
    default: return false;
    }
}

// gallerySeen holds 0 for locked, 1 for unlocked but not yet viewed and 2 for viewed. Only zeros
// are examined, so a viewed picture does not become NEW again, and a repeated call counts just
// what has opened since.
int GalleryUnlockUpdate() {
    GameRecord* g = GameRecordCurrent;
    if (!g) return 0;
    int n = 0;
    for (int k = 0; k < GALLERY_PICTURES; ++k)
        if (g->gallerySeen[k] == 0 && GalleryUnlockRule(k)) {
            g->gallerySeen[k] = 1;
            ++n;
        }
    return n;
}

void GalleryKeystreamApply(uint8_t* image) { WallpaperKeystreamApply(image); }

const char* GalleryWallpaperName(int index, char* out, size_t size) { return WallpaperName(index, out, size); }

int GalleryFileDescramble(const char* from, const char* to) {
    const int32_t size = FileGetSize(from, 0);
    // The keystream works within the first 128 KB without knowing the image's length, so a shorter
    // file must be turned away here.
    if (size < 2 * GALLERY_SCRAMBLED_BYTES) return -1;
    // The spare byte lets the read ask for one more than the expected size. A file that grew after
    // the size query then returns a different count and is refused, as is a short read. The byte
    // is removed again before the picture is written.
    std::vector<uint8_t> image(size_t(size) + 1);
    if (FileReadPrefix(from, image.data(), image.size()) != size) return -1;
    image.pop_back();
    // Being its own inverse, the keystream must run exactly once per image; a second pass would
    // scramble it again.
    GalleryKeystreamApply(image.data());
    return FileWriteReplace(to, image.data(), image.size()) ? 0 : -1;
}

// The presence of the bmp name decides whether the work is done, because that name appears only
// once a complete picture has been written. GalleryEntry calls this for each unlocked picture on
// every exit, so returning 1 is the usual outcome after the first time.
int GalleryWallpaperUnlock(int index, const char* folder) {
    char name[64], bmp[DATAFILE_PATH_MAX], scrambled[DATAFILE_PATH_MAX];
    if (!GalleryWallpaperName(index, name, sizeof name)) return -1;
    PathJoin(bmp, folder ? folder : GALLERY_WALLPAPER_FOLDER, name);
    std::memcpy(scrambled, bmp, sizeof bmp);
    // Only the last letter changes, so name.bmp gives name.bm_ and both paths have the same
    // length.
    scrambled[std::strlen(scrambled) - 1] = '_';
    if (FileExists(bmp)) {
        // Unlocked before: a scrambled copy left by a stop after the rename goes now.
        if (FileExists(scrambled)) FileDelete(scrambled);
        return 1;
    }
    if (GalleryFileDescramble(scrambled, bmp) != 0) return -1;
    FileKillPoint("unlocked", bmp);
    // The source goes last. A stop before this line leaves both files, which the next call
    // recognises by the existing bmp and tidies up.
    FileDelete(scrambled);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The screen (GalleryEntry): the grid of seven columns and the zooming viewer, upright.
// ---------------------------------------------------------------------------------------------
namespace {
void Yield() { krTaskYield(); }

// kThumb is a base to which the picture index is added: picture 66 uses 0x80023042, directly below
// kTitle. A further picture would run into the title's id.
constexpr uint32_t kThumb = 0x80023000, kTitle = 0x80023043, kPieces = 0x80023044, kFrame = 0x80023045,
                   kBig = 0x80023900;
// Brightness falls from 128 to 64 and climbs back, so an index masked with 15 loops without a
// jump.
constexpr int kBlink[16] = {128, 120, 112, 104, 96, 88, 80, 72, 64, 72, 80, 88, 96, 104, 112, 120};
// Up, down, left, right. The index also selects the arrow's image in kPieces and its bobbing
// direction in GridPlace.
const int16_t kArrowPos[4][2] = {{290, 27}, {290, 372}, {34, 226}, {574, 226}};

// The text lives in a static buffer that the next call overwrites, so only one caption can be in
// use at a time.
const char* Caption(int k) {
    static char text[96];
    const char* kind = k < 36 ? "デモグラフィック" : k < 44 ? "エンディンググラフィック" : k < 53 ? "イラスト"
                       : k < 66                           ? "アーケード用イラスト"
                                                          : "アーケード筐体用ＰＯＰイラスト";
    std::snprintf(text, sizeof text, "%s：%s", kind, kWallpaperSubjects[k]);
    return text;
}

struct Grid {
    // column is 0..6, row 0..3 within the window and top 0..6 the first visible grid row, so the
    // picture index is 7 * (top + row) + column. result is 0 while browsing, 1 to leave and 2 to
    // open the viewer.
    int column, row, top, result;
    // Displayed positions, which GridStep eases towards the targets given by column, row and top.
    float scroll, cursorX, cursorY, thumb;
    int frame;
    KRSPRITE* thumbs[GALLERY_PICTURES];
    KRSPRITE* marks[GALLERY_PICTURES];
    KRSPRITE* arrows[4];
    KRSPRITE* cursor;
    KRSPRITE* title;
    KRSPRITE* hint;
    EffectRecord* record;
};
// column, row and top survive GridDestroy and GridCreate, so the cursor is where it was when the
// viewer closes.
Grid gG;
int gChosen = 0;

bool Exists(int k) { return k >= 0 && k < GALLERY_PICTURES; }

void GridPlace() {
    const uint8_t* seen = GameRecordCurrent ? GameRecordCurrent->gallerySeen : nullptr;
    // The NEW marks change brightness every 5 frames, an 80-frame cycle; the cursor below uses the
    // same table at one step a frame.
    const int grey = kBlink[(gG.frame / 5) & 15];
    for (int k = 0; k < GALLERY_PICTURES; ++k) {
        // Picture 10 is column 3 of grid row 1, so it stands at x = 50 + 222 = 272 and y = 60 + 82
        // = 142 before scrolling.
        const int x = 50 + 74 * (k % 7), y = 60 + 82 * (k / 7) - int(gG.scroll);
        if (KRSPRITE* s = gG.thumbs[k]) {
            s->x = x, s->y = y;
            // At rest the visible rows have y 60, 142, 224 and 306. The row above is at -22 and
            // the one below at 388, both just outside the limits.
            const bool show = y > -20 && y < 330;  // the four rows of the window
            s->flags = show ? s->flags | KRSP_DISP : s->flags & ~KRSP_DISP;
        }
        if (KRSPRITE* m = gG.marks[k]) {
            m->x = x + 8, m->y = y + 40;
            const bool show = seen && seen[k] == 1 && y > -20 && y < 330;
            m->flags = show ? m->flags | KRSP_DISP : m->flags & ~KRSP_DISP;
            SceneSpriteGrey(m, grey);
        }
    }
    if (gG.cursor) {
        gG.cursor->x = int(gG.cursorX);
        gG.cursor->y = int(gG.cursorY);
        SceneSpriteGrey(gG.cursor, kBlink[gG.frame & 15]);
    }
    const int bob = (gG.frame / 2) % 9;
    for (int i = 0; i < 4; ++i)
        if (KRSPRITE* a = gG.arrows[i]) {
            a->x = kArrowPos[i][0] + (i == 2 ? -bob : i == 3 ? bob : 0);
            a->y = kArrowPos[i][1] + (i == 0 ? -bob : i == 1 ? bob : 0);
            // The up arrow shows while rows lie above, the down arrow until top reaches 6, which
            // is ten grid rows less the four visible. Arrows 2 and 3 stay hidden, since the
            // columns do not scroll.
            const bool show = (i == 0 && gG.top > 0) || (i == 1 && gG.top < 6);
            a->flags = show ? a->flags | KRSP_DISP : a->flags & ~KRSP_DISP;
        }
}

void GridStep(EffectRecord*) {
    ++gG.frame;
    // Each frame covers a quarter of the remaining distance: a scroll of one row moves 20.5 of its
    // 82 pixels first, then about 15.4.
    gG.scroll += (82.0f * float(gG.top) - gG.scroll) / 4.0f;
    gG.thumb += (32.0f * float(gG.top) - gG.thumb) / 4.0f;
    gG.cursorX += (float(43 + 74 * gG.column) - gG.cursorX) / 4.0f;
    gG.cursorY += (float(54 + 82 * gG.row) - gG.cursorY) / 4.0f;
    GridPlace();
}

void GridDraw(EffectRecord*) {
    FrontRectFill(0, 0, 640, 480, 0xFF141C30u, 96);  // behind the thumbnails
    FrontRectFill(584, 54, 18, 320, 0x60B28B00u, 84);
    // The handle is 128 of the 320-pixel track, as four of ten rows are visible, and moves 32
    // pixels per row.
    FrontRectFill(586, 56 + int(gG.thumb), 14, 128, 0xFFB28B00u, 83);
}

void GridCreate() {
    const uint8_t* seen = GameRecordCurrent ? GameRecordCurrent->gallerySeen : nullptr;
    for (int k = 0; k < GALLERY_PICTURES; ++k) {
        gG.thumbs[k] = krSpriteCreate();
        SceneSpritePlaceUpright(gG.thumbs[k], 89, kThumb + uint32_t(k), -1, 0, 0);
        // Locked pictures are dimmed here only. That suffices because GalleryEntry updates the
        // unlocks before building the grid.
        if (!seen || seen[k] == 0) SceneSpriteGrey(gG.thumbs[k], 16);
        gG.marks[k] = krSpriteCreate();
        SceneSpritePlaceUpright(gG.marks[k], 88, kPieces, 5, 0, 0);
    }
    for (int i = 0; i < 4; ++i) {
        gG.arrows[i] = krSpriteCreate();
        SceneSpritePlaceUpright(gG.arrows[i], 83, kPieces, i, kArrowPos[i][0], kArrowPos[i][1]);
    }
    gG.cursor = krSpriteCreate();
    SceneSpritePlaceUpright(gG.cursor, 88, kPieces, 4, 0, 0);
    gG.title = krSpriteCreate();
    SceneSpritePlaceUpright(gG.title, 84, kTitle, -1, 30, 387);
    gG.hint = krSpriteCreate();
    SceneSpritePlaceUpright(gG.hint, 84, kPieces, 6, 462, 413);
    // The eased values start on their targets, so the grid does not slide when it is rebuilt after
    // the viewer.
    gG.scroll = 82.0f * float(gG.top);
    gG.thumb = 32.0f * float(gG.top);
    gG.cursorX = float(43 + 74 * gG.column);
    gG.cursorY = float(54 + 82 * gG.row);
    gG.result = 0;
    gG.record = SceneEffectMake(GridStep, GridDraw, nullptr, 0);
    // The sprites above were created at placeholder positions; this puts them in place before the
    // first frame.
    GridPlace();
}

void GridDestroy() {
    for (KRSPRITE*& s : gG.thumbs) s = s ? (krSpriteDestroy(s), nullptr) : nullptr;
    for (KRSPRITE*& s : gG.marks) s = s ? (krSpriteDestroy(s), nullptr) : nullptr;
    for (KRSPRITE*& s : gG.arrows) s = s ? (krSpriteDestroy(s), nullptr) : nullptr;
    for (KRSPRITE** s : {&gG.cursor, &gG.title, &gG.hint}) *s = *s ? (krSpriteDestroy(*s), nullptr) : nullptr;
    if (gG.record) EffectKill(gG.record);
    gG.record = nullptr;
}

void GridInput() {
    uint32_t d = (MenuRepeat(0) | MenuRepeat(1)) & KRPAD_DIRECTIONS;
    // Both pads drive one cursor, so opposite directions can arrive together; they cancel out.
    if ((d & MENU_UP) && (d & MENU_DOWN)) d &= ~(MENU_UP | MENU_DOWN);
    if ((d & MENU_LEFT) && (d & MENU_RIGHT)) d &= ~(MENU_LEFT | MENU_RIGHT);
    const uint32_t t = MenuTrigger(0) | MenuTrigger(1);
    const int index = 7 * (gG.top + gG.row) + gG.column;
    bool moved = false;
    if ((d & MENU_LEFT) && gG.column > 0) --gG.column, moved = true;
    if (d & MENU_RIGHT) {
        // Picture 66 sits at column 3 of the short last row with top at 6. Moving right from it
        // goes to column 4 of the row above, index 7 * (6 + 2) + 4 = 60.
        if (gG.column < 6 && Exists(index + 1)) ++gG.column, moved = true;
        else if (index == GALLERY_PICTURES - 1) gG.column = 4, gG.row = 2, moved = true;  // the last picture
    }
    if (d & MENU_UP) {
        if (gG.row > 0) --gG.row, moved = true;
        else if (gG.top > 0) --gG.top, moved = true;
    }
    if (d & MENU_DOWN) {
        const int below = index + 7;
        const int rowStart = 7 * (gG.top + gG.row + 1);
        if (Exists(below) || Exists(rowStart)) {
            // The row below exists but is too short for this column, so the cursor goes to the
            // last picture. From index 61, 68 is missing and rowStart is 63, giving column 66 - 63
            // = 3.
            if (!Exists(below)) gG.column = GALLERY_PICTURES - 1 - rowStart;
            if (gG.row < 3) ++gG.row;
            else if (gG.top < 6) ++gG.top;
            moved = true;
        }
    }
    if (moved) SoundPlay(SE_CURSOR);
    if (t & MENU_CONFIRM) {
        const int k = 7 * (gG.top + gG.row) + gG.column;
        uint8_t* seen = GameRecordCurrent ? GameRecordCurrent->gallerySeen : nullptr;
        // Refuses locked pictures, the empty cells after picture 66 and the case without a game
        // record.
        if (!seen || !Exists(k) || seen[k] == 0) {
            SoundPlay(SE_REFUSE);
            return;
        }
        // Opening a picture removes its NEW mark. GalleryEntry sees the changed byte on exit and
        // saves it.
        if (seen[k] == 1) seen[k] = 2;
        gChosen = k;
        SoundPlay(SE_SUBCHOICE);
        gG.result = 2;
    } else if (t & MENU_CANCEL) {
        SoundPlay(SE_REFUSE);
        gG.result = 1;
    }
}

// The viewer of picture index k: zoom 0.4..2.0 with confirm and auto fire held, pan within the
// picture, cancel closes.
void PictureView(int k) {
    // Archive names count from 1, so picture 0 loads big_01.kar. The sprite uses the id kBig for
    // every picture, so each archive is freed before the next is loaded.
    char name[32];
    std::snprintf(name, sizeof name, "big_%02d.kar", k + 1);
    const int archive = krFileArchiveLoad(name);
    Yield();
    const float w = 1024.0f, h = 1024.0f;
    float zoom = 0.4f, panX = 0.0f, panY = 0.0f;
    KRSPRITE* picture = krSpriteCreate();
    SceneSpritePlaceUpright(picture, 83, kBig, -1, 0, 0);
    KRSPRITE* hint = krSpriteCreate();
    SceneSpritePlaceUpright(hint, 82, kPieces, 7, 460, 380);
    WindowsInit();
    const char* caption[1] = {Caption(k)};
    WindowsSlot* window = FrontHelpOpen(2, 32, 420, 24, caption, 1);
    // Frames the hint and caption stay without input, three seconds at 60 frames a second.
    int overlay = 180;
    EffectRecord* backdrop = SceneEffectMake(nullptr, [](EffectRecord*) { FrontRectFill(0, 0, 640, 480, 0xFF000000u, 96); },
                                             nullptr, 0);
    for (;;) {
        Yield();
        const uint32_t held = krPad[0].current | krPad[1].current;
        if ((MenuTrigger(0) | MenuTrigger(1)) & MENU_CANCEL) {
            SoundPlay(SE_REFUSE);
            break;
        }
        if ((held & MENU_CONFIRM) && zoom < 2.0f) zoom += 1.0f / 128.0f;
        if ((held & KRPAD_AUTO) && zoom > 0.4f) zoom -= 1.0f / 128.0f;
        // The pan limit is half of what the scaled picture exceeds the screen by, plus 16 pixels
        // of margin. At zoom 1 that is (1024 - 640 + 32) / 2 = 208 across and 288 down; at 0.4
        // both are 0 and the picture stays centred.
        const float limX = std::max(0.0f, (w * zoom - 640 + 32) / 2), limY = std::max(0.0f, (h * zoom - 480 + 32) / 2);
        if ((held & MENU_LEFT) && panX < limX) panX += 4;
        if ((held & MENU_RIGHT) && panX > -limX) panX -= 4;
        if ((held & MENU_UP) && panY < limY) panY += 4;
        if ((held & MENU_DOWN) && panY > -limY) panY -= 4;
        // Clamped again because a step of 4 can overshoot, and because zooming out shrinks the
        // limits beneath an existing pan.
        panX = std::min(limX, std::max(-limX, panX));
        panY = std::min(limY, std::max(-limY, panY));
        if (picture) {
            picture->scaleX = picture->scaleY = zoom;
            picture->x = int(320 - w * zoom / 2 + panX);
            picture->y = int(240 - h * zoom / 2 + panY);
        }
        // Any held button restarts the countdown and brings the hint back. The caption window is
        // closed at zero and not reopened.
        overlay = held ? 179 : overlay > 0 ? overlay - 1 : 0;
        if (hint) hint->flags = overlay > 0 ? hint->flags | KRSP_DISP : hint->flags & ~KRSP_DISP;
        if (window && overlay == 0) FrontHelpClose(window);
    }
    for (KRSPRITE* s : {picture, hint})
        if (s) krSpriteDestroy(s);
    if (backdrop) EffectKill(backdrop);
    // The window may already have been closed by the countdown, which leaves a null pointer here.
    // It must be closed before WindowsExit.
    FrontHelpClose(window);
    WindowsExit();
    Yield();
    krFileArchiveFree(archive);
}
}  // namespace

int GalleryEntry() {
    uint8_t before[GALLERY_PICTURES] = {};
    // Copied before the unlock update, so both new unlocks and first viewings count as changes at
    // the end.
    if (GameRecordCurrent) std::memcpy(before, GameRecordCurrent->gallerySeen, sizeof before);
    GalleryUnlockUpdate();
    gGameScreenMode = 4;
    GameScreenModeApply();
    if (!SoundOff()) {
        StreamStop(0);
        StreamRelease(0);
        BgmOpen(31);
        BgmSetLevel(127);
        BgmPlay();
    }
    const int archive = krFileArchiveLoad(KAR_CS_GALLERY);
    SceneSetBegin();
    KRSPRITE* frame = krSpriteCreate();
    SceneSpritePlaceUpright(frame, 85, kFrame, -1, 0, 0);
    // Resets the cursor once per visit; inside the loop it would be lost after every viewed
    // picture.
    gG = Grid{};
    for (;;) {
        GridCreate();
        while (gG.result == 0) {
            Yield();
            GridInput();
        }
        const int result = gG.result;
        GridDestroy();
        if (result == 1) break;
        if (frame) frame->flags &= ~KRSP_DISP;
        Yield();
        PictureView(gChosen);
        Yield();
        if (frame) frame->flags |= KRSP_DISP;
    }
    if (frame) krSpriteDestroy(frame);
    GameSceneRelease();
    krFileArchiveFree(archive);
    GameSleep(3);
    if (!SoundOff()) StreamStop(0);
    TitleScreenModeRestore();
    // Without a game record this falls back to the all-zero copy, so no wallpaper is written and
    // nothing is saved.
    const uint8_t* seen = GameRecordCurrent ? GameRecordCurrent->gallerySeen : before;
    for (int k = 0; k < GALLERY_PICTURES; ++k)
        if (seen[k]) GalleryWallpaperUnlock(k);
    if (std::memcmp(before, seen, sizeof before) != 0) {
        EffectInit();
        if (!ConfigDatSavingOff) ConfigDatSave();
        GameSleep(3);
    }
    return 0;
}
