/*
 * Builds message windows out of engine sprites, one per printed character, over a frame drawn as
 * coloured primitives. A window is opened from the table, then SysWindowLayoutText turns bytes
 * into glyph records and at the same time measures each line and notes where choices start.
 * Centring and the cursor of SysWindowSelect both work from those line positions, so centring
 * comes before the choice loop. SysWindowUpdateAll draws only the frames. Each glyph record holds
 * one use of a cached glyph, which SysWindowClear gives back, and closing a window goes through
 * it.
 */
#include "src/sys/syswindow.h"

#include <cstring>

#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/media/mediaid.h"
#include "src/sys/tgafonts.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/sound.h"
#include "src/korun/krdeterm.h"

SysWindow SysWindowTable[SYSWINDOW_COUNT];
SysWindow* SysWindowShown = nullptr;
int (*SysWindowSound)(uint32_t id) = SoundPlay;

namespace {
// Shift-JIS lead bytes. The gap 0xA0 to 0xDF holds the single-byte katakana, so 0x82 starts a pair
// while 0xB1 stands alone.
bool LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFB); }

// Puts glyphs and cursor a fixed step from the frame: at size 20 they get 1 + 238/256, the borders
// 1 + 236/256 and the body 1 + 235/256.
float SpriteDepth(const SysWindow* w) { return float(258 - w->size) / 256.0f + 1.0f; }

void Sound(uint32_t flags, uint32_t id) {
    if (!(flags & SYSWIN_SEL_SILENT) && SysWindowSound) SysWindowSound(id);
}

// A glyph's screen position is the sum of window, line and glyph offsets. Sprites hold the result,
// so this must run again whenever a line moves.
void PlaceGlyph(const SysWindow* w, const SysWindowGlyph& g) {
    if (!g.sprite) return;
    const SysWindowLine& l = w->line[g.line];
    g.sprite->x = w->x + l.x + g.x;
    g.sprite->y = w->y + l.y + g.y;
}

// A new line below the current one; false when all 32 are used.
bool NewLine(SysWindow* w) {
    // Tested before the increment, so a refused line leaves lineIndex at 31 and the window
    // unchanged.
    if (w->lineIndex + 1 >= SYSWINDOW_LINES) return false;
    const SysWindowLine prev = w->line[w->lineIndex];
    w->line[++w->lineIndex] = {prev.x, prev.y + SYSWINDOW_LINE_STEP, 0, 0};
    return true;
}

// Takes the first free record and appends to the current line. The glyph's x is the line width
// before advance is added.
void AddGlyph(SysWindow* w, uint32_t code, int advance) {
    SysWindowGlyph* g = nullptr;
    for (auto& r : w->glyph)
        if (!r.used) {
            g = &r;
            break;
        }
    if (!g) FatalStop();
    SysWindowLine& l = w->line[w->lineIndex];
    *g = SysWindowGlyph{1, nullptr, code, l.width, 0, w->lineIndex};
    // Takes one use of the glyph, which SysWindowClear releases by code. A newly drawn glyph
    // reaches the texture only with the TgaFontFlush at the end of the layout.
    const int index = TgaFontGlyphGet(code);
    g->sprite = TgaFontGlyphSprite(index, 0, 0, 1);
    // Without a sprite the record stays in use, so its cached glyph is still released later and
    // the line still advances.
    if (g->sprite) {
        g->sprite->z = SpriteDepth(w);
        g->sprite->flags |= KRSP_OVERLAY | KRSP_DISP;
    }
    PlaceGlyph(w, *g);
    ++w->glyphCount;
    l.width += advance;
}

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

SysWindow* SysWindowOpen(int x, int y, int width, int height, int size) {
    for (auto& w : SysWindowTable) {
        if (w.inUse) continue;
        Sound(0, SYSWIN_SE_OPEN);
        // SysWindowClose destroys the sprites before it clears inUse, so wiping the old pointers
        // here loses none. Choices, tick and endButtons start at zero too.
        std::memset(&w, 0, sizeof w);
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
        w.size = size;
        w.colour = 7;
        w.inUse = 1;
        const uint8_t body[4] = {0, 96, 0, 255}, border[4] = {200, 200, 200, 255};
        std::memcpy(w.body, body, 4);
        std::memcpy(w.border, border, 4);
        w.frame = SysWindowFrameDraw;
        w.frameOn = 1;
        return &w;
    }
    return nullptr;
}

int SysWindowLayoutText(int x, int y, SysWindow* w, const char* text, int textSize) {
    if (!w || !text) return -1;
    int result = 0;
    // Placement needs both coordinates; if either is -1 the text continues where the last call
    // stopped.
    if (x != -1 && y != -1) {
        // A line that is still empty is reused, so placing text at once after opening does not use
        // up a line.
        if (w->line[w->lineIndex].width != 0 && !NewLine(w)) return -1;
        w->line[w->lineIndex] = {x, y, 0, 0};
    }
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; s[i]; ++i) {
        const uint8_t b = s[i];
        if (b >= 33) {
            if (LeadByte(b)) {
                if (!s[i + 1]) break;  // a lead byte without its trail ends the text
                // The pair becomes one 16-bit code, 0x82 0xA0 giving 0x82A0, and advances by the
                // full text size: 18 pixels at size 18, against 9 for a single byte.
                AddGlyph(w, uint32_t(b) << 8 | s[i + 1], textSize);
                ++i;
            } else {
                AddGlyph(w, b, textSize / 2);
            }
        } else if (b == 3) {
            if (!s[i + 1]) break;
            // The byte after a 3 is consumed even when it is no hexadecimal digit; the colour then
            // stays as it was.
            const int d = HexDigit(s[++i]);
            if (d >= 0) w->colour = d;
        } else if (b == 7) {
            // A choice records the line and the width reached so far, so it follows the line when
            // that is centred. Marks beyond the sixteenth are ignored and the text goes on.
            if (w->choiceCount < SYSWINDOW_CHOICES)
                w->choice[w->choiceCount++] = {w->line[w->lineIndex].width, w->lineIndex};
        } else if (b == 10) {
            if (!NewLine(w)) {
                result = -1;
                break;
            }
        } else if (b == 32) {
            w->line[w->lineIndex].width += textSize / 2;
        }
    }
    // Also reached when the lines run out, so the glyphs laid out up to then are still uploaded.
    TgaFontFlush();
    return result;
}

// Run once per layout: x is assigned but y is added to, so a second run would push the lines down
// again.
void SysWindowCenterText(SysWindow* w) {
    if (!w) return;
    for (int i = 0; i <= w->lineIndex; ++i) {
        SysWindowLine& l = w->line[i];
        if (l.width == 0) continue;
        l.x = (w->width - l.width) / 2;
        // The block height counts the steps between lines. Three lines in a height of 345 move
        // down by (345 - 48) / 2 = 148.
        l.y += (w->height - w->lineIndex * SYSWINDOW_LINE_STEP) / 2;
    }
    for (const auto& g : w->glyph)
        if (g.used) PlaceGlyph(w, g);
}

int SysWindowSelect(uint32_t flags, SysWindow* w, int start) {
    if (!w) return -1;
    KRSPRITE* cursor = krSpriteCreate();
    void* anim = nullptr;
    if (cursor) {
        cursor->flags |= KRSP_OVERLAY | KRSP_DISP;
        cursor->z = SpriteDepth(w);
        krSpriteTextureGetByName(cursor, FID_WINDOW_CURSOR);
        anim = krFileMeMOpenByID(FileId(FID_WINDOW_CURSOR_ANIM));
        if (anim) krSpAnimSetData(cursor, anim, 1);
        // Parked outside the picture until a choice gives it a place; without choices it stays
        // there.
        cursor->x = cursor->y = -64;
    }
    const int count = w->choiceCount;
    // With no choices start is kept as given, and it is what a decide then returns.
    int choice = (count > 0 && (start < 0 || start >= count)) ? 0 : start;
    w->choiceCurrent = choice;
    int shown = -1;
    int result;
    for (;;) {
        // Yielding first on every pass means the pads are read only after other tasks have had a
        // turn, and that the loop cannot hold up the frame.
        krTaskYield();
        // Tested before the pads, so -2 wins over a button pressed in the same frame.
        if (w->tick && w->tick(w, w->tickArg)) {
            result = -2;
            break;
        }
        uint32_t pressed = 0;
        for (int p = 0; p < KRPAD_PLAYERS; ++p) pressed |= krPad[p].trigger & krPadEnableMask[p];
        if ((flags & SYSWIN_SEL_CANCEL) && (pressed & SYSWIN_BUTTONS_CANCEL)) {
            Sound(flags, SYSWIN_SE_CANCEL);
            result = -1;
            break;
        }
        bool decided = false;
        if (count == 0) {
            decided = (flags & SYSWIN_SEL_NOCHOICE) && (pressed & SYSWIN_BUTTONS_DECIDE);
        } else {
            const uint32_t forward = (flags & SYSWIN_SEL_HORIZONTAL) ? KRPAD_RIGHT : KRPAD_DOWN;
            const uint32_t back = (flags & SYSWIN_SEL_HORIZONTAL) ? KRPAD_LEFT : KRPAD_UP;
            // A move takes precedence over a decide in the same frame, and forward over back.
            const int move = (pressed & forward) ? 1 : (pressed & back) ? -1 : 0;
            if (move) {
                // Adding count keeps the left side from going negative: with three choices, back
                // from 0 gives (0 - 1 + 3) % 3 = 2.
                choice = (choice + move + count) % count;
                w->choiceCurrent = choice;
                Sound(flags, SYSWIN_SE_MOVE);
                if (flags & SYSWIN_SEL_MOVEEND) {
                    // The new index is already in choiceCurrent, where the caller can read it,
                    // since -3 itself does not tell it.
                    result = -3;
                    break;
                }
            } else if (flags & SYSWIN_SEL_ANYKEY) {
                if (pressed & SYSWIN_BUTTONS_ANY) {
                    w->endButtons = pressed & SYSWIN_BUTTONS_ANY;
                    decided = true;
                }
            } else {
                decided = (pressed & SYSWIN_BUTTONS_DECIDE) != 0;
            }
        }
        if (decided) {
            Sound(flags, SYSWIN_SE_DECIDE);
            result = choice;
            break;
        }
        // shown starts at -1, which forces the first placement; after that the cursor moves only
        // when the choice changes.
        if (count > 0 && choice != shown && cursor) {
            const SysWindowChoice& c = w->choice[choice];
            const SysWindowLine& l = w->line[c.line];
            cursor->x = l.x + c.x + w->x - 14;
            cursor->y = l.y + w->y + 12;
            shown = choice;
        }
    }
    w->choiceCurrent = choice;
    if (cursor) krSpriteDestroy(cursor);
    if (anim) krFileMemClose(anim);
    return result;
}

void SysWindowClear(SysWindow* w) {
    if (!w) return;
    for (auto& g : w->glyph) {
        if (!g.used) continue;
        if (g.sprite) krSpriteDestroy(g.sprite);
        // One release for each record, matching the one get in AddGlyph. The sprite goes first,
        // because a released cell may be redrawn with another character.
        TgaFontGlyphRelease(g.code);
        g = SysWindowGlyph{};
    }
    w->glyphCount = 0;
    for (auto& l : w->line) l = SysWindowLine{};
    w->lineIndex = 0;
    w->choiceCount = 0;
    w->choiceCurrent = 0;
}

void SysWindowClose(SysWindow* w) {
    if (!w) return;
    SysWindowClear(w);
    w->frame = nullptr;
    w->frameOn = 0;
    w->inUse = 0;
    // Drops the pointer so that it does not go on naming a slot which the next SysWindowOpen may
    // hand out.
    if (SysWindowShown == w) SysWindowShown = nullptr;
}

SysWindow* SysWindowShowText(int large, const char* text, const char* second) {
    SysWindow* w = large ? SysWindowOpen(82, 67, 475, 345, 20) : SysWindowOpen(280, 224, 80, 32, 20);
    if (!w) return nullptr;
    SysWindowLayoutText(-1, -1, w, text, 18);
    // Continues on the line where text ended, unless a new line byte separates the two.
    if (second) SysWindowLayoutText(-1, -1, w, second, 18);
    SysWindowCenterText(w);
    SysWindowShown = w;
    return w;
}

void SysWindowUpdateAll() {
    // Drawn in table order, which need not be the order of opening because closed slots are
    // reused.
    for (auto& w : SysWindowTable)
        if (w.inUse && w.frameOn && w.frame) w.frame(&w);
}

void SysWindowRect(int red, int height, int x, int y, int width, int size, int green, int blue, int alpha,
                   int gradient) {
    const float z = float(256 - size) / 256.0f + 1.0f;
    // Divides the colour channels but not alpha: a green of 96 becomes 48 at two corners and 12 at
    // the last.
    auto argb = [&](int div) {
        return uint32_t(alpha & 0xFF) << 24 | uint32_t((red / div) & 0xFF) << 16 | uint32_t((green / div) & 0xFF) << 8 |
               uint32_t((blue / div) & 0xFF);
    };
    const uint32_t full = argb(1);
    const uint32_t c[4] = {full, gradient ? argb(2) : full, gradient ? argb(2) : full, gradient ? argb(8) : full};
    const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
    const KRPRIMVERTEX v[4] = {{x0, y0, z, 0, 0, c[0]}, {x1, y0, z, 0, 0, c[1]}, {x0, y1, z, 0, 0, c[2]},
                               {x1, y1, z, 0, 0, c[3]}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_TRISTRIP | KRPD_VERTEXCOLOUR);
}

void SysWindowFrameDraw(SysWindow* w) {
    if (!w) return;
    // The blend mode is saved and put back, while the overlay and depth words are set to 0 at the
    // end whatever they held before.
    const uint32_t blend = gPacketBlendMode;
    gPacketBlendMode = 0;
    gPacketOverlayWord = PACKET_OVERLAY;
    if (w->size < 4) gPacketDepthOffWord = PACKET_DEPTHOFF;
    const int x = w->x, y = w->y, wd = w->width, h = w->height;
    const uint8_t* b = w->body;
    SysWindowRect(b[0], h, x, y, wd, w->size + 1, b[1], b[2], b[3], 1);
    const uint8_t* e = w->border;
    // Offsets and sizes of top, right, bottom and left. Each strip starts where its neighbour
    // stops, so corners neither overlap nor gap: at width 475 the top covers x 2 to 471 and the
    // right side 471 to 473.
    const int r[4][4] = {{2, 2, wd - 6, 2}, {wd - 4, 2, 2, h - 6}, {4, h - 4, wd - 6, 2}, {2, 4, 2, h - 6}};
    for (const auto& q : r) SysWindowRect(e[0], q[3], x + q[0], y + q[1], q[2], w->size, e[1], e[2], e[3], 0);
    gPacketOverlayWord = 0;
    gPacketDepthOffWord = 0;
    gPacketBlendMode = blend;
}
