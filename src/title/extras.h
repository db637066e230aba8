// The front end's extra screens: options with the EXTRA page, practice mode, story recollection,
// the gallery and the developer screens. Each runs inside the top-level game task as
// straight-line code that yields one frame at a time, frees what it made and returns an int.
// The scene entries are declared with the scene table (src/game/start.h); this header holds
// what the screens share and the rules the tests check on their own. Main game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "src/media/wallpaper.h"

struct ConsoleFont;
struct ConsoleText;
struct EffectRecord;

// ---- shared drawing and texts ----
// The small text font (texture 0x800E1020, advance 11, line height 16); FrontSmallFontTake binds
// its texture (one reference per call, given back by FrontSmallFontDrop).
extern ConsoleFont FrontSmallFont;
void FrontSmallFontTake();
void FrontSmallFontDrop();
// An upright text of the font at screen (x, y) with the priority; null when the heap is full.
ConsoleText* FrontTextCreate(ConsoleFont* font, int x, int y, int priority, const char* text);
// A filled rectangle of the 640 x 480 screen (upright) at the priority's depth, ARGB colour.
void FrontRectFill(int x, int y, int width, int height, uint32_t argb, int priority);
// A rectangle's outline of the given thickness, drawn inside it.
void FrontRectOutline(int x, int y, int width, int height, int thickness, uint32_t argb, int priority);
// A help window of the message-window system: opens it (rows at (x, y), columns wide, no frame)
// and prints each UTF-8 line converted to Shift-JIS, upright (screen (x, y)) or turned (the
// portrait canvas).
struct WindowsSlot;
WindowsSlot* FrontHelpOpen(int rows, int x, int y, int columns, const char* const* lines, int count,
                           bool upright = true);
void FrontHelpClose(WindowsSlot*& slot);
// A system question: the window at (x, y, width x height, size 20), UTF-8 text lines laid out,
// centred, the choice loop from start with the flags; the chosen index (-1 cancelled).
int FrontSysQuestion(int x, int y, int width, int height, const char* const* lines, int count, int start,
                     uint32_t flags);

// ---- options ----
constexpr int OPTION_ITEMS_MAX = 10;
constexpr uint32_t PLAY_FRAMES_EXTRA = 864000;  // four hours of play open the EXTRA page
// The EXTRA page's unlock rule: more than 863,999 frames of play, or the final section reached.
bool OptionExtraUnlockRule();
// Sets the unlock flag of the settings when it is clear and the rule holds.
void OptionExtraUnlockUpdate();
// Enemy-bullet size: the stored 1/256 units shown as a rounded percent, and back (toward zero).
int OptionBulletSizePercent(int stored);
int OptionBulletSizeStored(int percent);
// Every value the options screen changes, as it stands in the game.
struct OptionSettings {
    int32_t value[8];  // SCREEN MODE .. VOICE VOLUME, as the list shows them
    int32_t screenMode;  // the configured mode as stored (below 2 when never set here)
    int32_t gameSpeed, bulletSpeed, bulletSize, tensionRange, returnFire, extraPage;
};
OptionSettings OptionSettingsCapture();
// Writes every value back into the game (the cancel's restore).
void OptionSettingsApply(const OptionSettings& s);
// Writes the setting of list item (0..7) at once.
void OptionValueWrite(int item, int value);
// The list's cursor and scroll: the item count (9, or 10 with EXTRA OPTION), the cursor item and
// the item at the top of the window.
struct OptionList {
    int count, cursor, top;
};
int OptionItemLine(const OptionList& list, int item);  // the item's row in 16-pixel lines
void OptionListUp(OptionList* list);
void OptionListDown(OptionList* list);
// One step of an EXTRA page row (0 speed, 1..3 percents, 4 pattern) by dir (+1 right, -1 left).
int ExtraOptionStep(int row, int value, int dir);

// ---- practice mode ----
// The practice record index of a character, type and section index (0..9).
int PracticeRecordIndex(int character, int type, int section);
// Section item (0..9 of the menu) -> section index and {stage, section}.
int PracticeItemSection(int item);
void PracticeItemStage(int item, int* stage, int* section);
// A section index is open when it lies below the game record's furthest-section byte.
bool PracticeSectionOpen(int section);
int PracticeRecordsChanged();  // records that differ from PracticeRecordsSnapshot's copy
// The menu's move from item by the direction bits (MENU_UP ...), -2 taken back to the remembered
// second-row item; mode 0 sections, 1 after a run, 2 run type. The new item (unchanged: none).
int PracticeNavMove(int mode, int item, uint32_t direction, int rememberedSecondRow);
// Stores a normal run's score (the score / 10) when it beats the record: true when it did.
bool PracticeRecordOffer(int character, int type, int section, int32_t score);

// ---- story recollection ----
constexpr int RECOLLECT_ROWS = 9;  // NONE and the eight characters
// The character row after moving row `moving` of a player by dir (+1, -1) past the other
// player's row `other`, skipping the pairs the skip table lists.
int RecollectRowStep(int moving, int other, int dir);
extern const char* const RecollectSceneNames[16];

// ---- the gallery's rules ----
constexpr int GALLERY_PICTURES = WALLPAPER_COUNT;
constexpr int GALLERY_SCRAMBLED_BYTES = WALLPAPER_SCRAMBLED_BYTES;
constexpr const char* GALLERY_WALLPAPER_FOLDER = WALLPAPER_FOLDER;
// Picture index 0..66 is unlocked by play: hours, a character chosen, a story demo seen, an
// ending seen, the game cleared, the final section reached.
bool GalleryUnlockRule(int picture);
// Flags every locked picture whose rule holds as unlocked (1, NEW); the count unlocked.
int GalleryUnlockUpdate();
// The wallpaper keystream over a 128 KB image (its own inverse): the first 64 KB XORed word by
// word with a CRC register stepped over the next 16 KB.
void GalleryKeystreamApply(uint8_t* image);
// The wallpaper file name of picture index, or null outside 0..66.
const char* GalleryWallpaperName(int index, char* out, size_t size);
// Writes the descrambled picture of the scrambled file `from` to `to` (temporary file and
// rename): 0 done, -1 when `from` cannot be read or is shorter than 128 KB (nothing written).
int GalleryFileDescramble(const char* from, const char* to);
// Makes picture index's wallpaper usable in the folder (the data folder's when null): 0 written,
// 1 already there (a scrambled copy still beside it is removed), -1 nothing to do or failed.
int GalleryWallpaperUnlock(int index, const char* folder = nullptr);
