/*
 * Shows formatted text as one sprite per printable character and keeps the records in a linked
 * chain until they are destroyed. ConsolePrintf formats and cleans the text, links a record and
 * passes it to ConsoleTextSet, which allocates the items; ConsoleLayout then makes the sprites
 * with their pen offsets, and ConsoleMove turns offsets into screen positions. A text change frees
 * the old sprites and takes the same path again. Priority, scale and layer flags live in the
 * record and carry over to the new sprites, while colour, fade, hiding and alignment touch only
 * the present ones and must be set again.
 */
#include "src/game/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "src/korun/krassert.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmalloc.h"

#include "src/korun/krdeterm.h"

namespace {
constexpr char kTag[] = "console";
constexpr int kChainOutLine = 105;  // the line the chain-out check reports

constexpr int8_t IdentityEntry(int i) { return int8_t(i); }
}  // namespace

// Covers characters 32 to 127, each mapped to its code minus 32, so 'A' (65) is glyph 33. A
// negative entry in a font's map means that the character has no glyph.
const int8_t ConsoleFontIdentityMap[CONSOLE_MAP_SIZE] = {
#define C8(i) IdentityEntry(i), IdentityEntry(i + 1), IdentityEntry(i + 2), IdentityEntry(i + 3), \
              IdentityEntry(i + 4), IdentityEntry(i + 5), IdentityEntry(i + 6), IdentityEntry(i + 7)
    C8(0), C8(8), C8(16), C8(24), C8(32), C8(40), C8(48), C8(56), C8(64), C8(72), C8(80), C8(88),
#undef C8
};

ConsoleFont ConsoleFontDefault = {5, 18, nullptr, ConsoleFontIdentityMap};
ConsoleText* ConsoleChain = nullptr;

namespace {
// The space is left out: it moves the pen but gets no item and no sprite.
bool Printable(unsigned char c) { return c >= '!' && c <= '~'; }

// The sprite flags a record's layer bits give its glyphs.
uint32_t GlyphLayer(uint32_t flags) {
    // CONSOLE_SCREEN wins when both bits are set, and it switches the depth test off as well.
    return (flags & CONSOLE_SCREEN) ? KRSP_OVERLAY | KRSP_DEPTHOFF : (flags & CONSOLE_NODEPTH) ? KRSP_DEPTHOFF : 0;
}

// The glyph index of a character in the font, or -1.
int GlyphOf(const ConsoleFont* font, unsigned char c) {
    // The range test guards the map index. Bytes above 127 get no glyph either.
    if (!font || !font->map || c < 32 || c > 127) return -1;
    return font->map[c - 32];
}

int GlyphWidth(const ConsoleFont* font, int glyph) {
    // Without a texture the glyphs have no width, so neighbouring ones share a pen position.
    if (!font->texture) return 0;
    return krTextureBoundWidthGet(font->texture, glyph);
}

// The pen advance of one character at a scale: a drawn glyph its width x scale (truncated), any
// other character the font's advance (unscaled).
int Advance(const ConsoleFont* font, unsigned char c, float scale) {
    // Must step as ConsoleLayout does, or aligned lines would be spaced differently. A glyph 9
    // wide at scale 1.5 advances 13, while a space keeps the font's advance at any scale.
    int g = GlyphOf(font, c);
    if (Printable(c) && g >= 0) return int(float(GlyphWidth(font, g)) * scale);
    return font->advance;
}

// Formats into a record-sized buffer; a longer text is cut at 511 characters.
void Format(char* out, const char* format, va_list args) {
    int n = std::vsnprintf(out, CONSOLE_TEXT_SIZE, format, args);
    if (n < 0) out[0] = '\0';
}

// Re-lays every line from its start offset as the alignment asks (divisor 2 centre, 1 right).
void Align(ConsoleText* r, int divisor) {
    if (!r || !r->font) return;
    const ConsoleFont* f = r->font;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(r->text);
    // Runs on across lines and counts characters by the test ConsoleLayout uses, so each item
    // meets the character it was made for.
    int item = 0;
    for (size_t start = 0; t[start] != '\0';) {
        size_t end = start;
        int width = 0;
        for (; t[end] != '\0' && t[end] != '\n'; ++end) width += Advance(f, t[end], r->scale);
        int pen = divisor == 2 ? -width / 2 : -width;
        for (size_t i = start; i < end; ++i) {
            if (Printable(t[i]) && GlyphOf(f, t[i]) >= 0 && item < r->itemCount) r->items[item++].dx = pen;
            pen += Advance(f, t[i], r->scale);
        }
        start = t[end] == '\n' ? end + 1 : end;
    }
    // The loop changed only the offsets; this carries them over to the sprites.
    ConsoleMove(r->y, r->x, r);
}
}  // namespace

// A higher priority gives a smaller z: 0 gives 2.0, 128 gives 1.5 and 256 gives 1.0.
float ConsoleDepth(int priority) { return 1.0f + float(256 - priority) / 256.0f; }

void ConsoleTextSanitize(char* text, const ConsoleFont* font) {
    if (!text) return;
    if (std::strlen(text) > size_t(CONSOLE_TEXT_MAX)) text[CONSOLE_TEXT_MAX] = '\0';
    for (char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') continue;
        bool control = c < 32 || c == 127;
        // Blanking characters that have no glyph keeps ConsoleCountPrintable in step with the
        // number of sprites ConsoleLayout makes.
        if (control || GlyphOf(font, c) < 0) *p = ' ';
    }
}

int ConsoleCountPrintable(const char* text) {
    int n = 0;
    if (text)
        for (const char* p = text; *p; ++p) n += Printable(static_cast<unsigned char>(*p));
    return n;
}

ConsoleItem* ConsoleItemsAlloc(int count) {
    // A text without printable characters still gets a one-byte block, so a null result always
    // means that the allocation failed.
    size_t size = count > 0 ? size_t(count) * sizeof(ConsoleItem) : 1;
    auto* items = static_cast<ConsoleItem*>(krMallocMalloc(kTag, size, __LINE__));
    // Zeroed, so an item that is never filled has a null sprite, which the other functions skip.
    if (items) std::memset(items, 0, size);
    return items;
}

void ConsoleLayout(const char* text, ConsoleText* r) {
    if (!r || !text || !r->font) return;
    const ConsoleFont* f = r->font;
    int penX = 0, penY = 0, item = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (c == '\n') {
            penY += f->lineHeight;
            penX = 0;
            continue;
        }
        int g = GlyphOf(f, c);
        if (Printable(c) && g >= 0 && item < r->itemCount && r->items) {
            KRSPRITE* s = krSpriteCreate();
            if (s) {
                s->flags |= KRSP_DISP;
                if (f->texture) {
                    krMaterialTextureSet(f->texture, s->mat);
                    krMaterialBoundSet(g, s->mat);
                }
                s->z = ConsoleDepth(r->priority);
                s->scaleX = s->scaleY = r->scale;
                if ((r->flags & CONSOLE_ADDITIVE) && s->mat) s->mat->blend = 2;
                s->flags |= GlyphLayer(r->flags);
            }
            // The item is filled even when no sprite could be made, so the glyphs after it keep
            // their places and their item numbers.
            r->items[item] = {s, penX, penY};
            ++item;
            penX += int(float(GlyphWidth(f, g)) * r->scale);
        } else {
            penX += f->advance;
        }
    }
}

void ConsoleMove(int y, int x, ConsoleText* r) {
    if (!r) return;
    r->x = x;
    r->y = y;
    for (int i = 0; i < r->itemCount && r->items; ++i) {
        KRSPRITE* s = r->items[i].sprite;
        if (!s) continue;
        if (r->flags & CONSOLE_UPRIGHT) {
            s->x = x + r->items[i].dx;
            s->y = y + r->items[i].dy;
            s->angle = 0;
        } else {
            // In the turned layout, lines run down the screen and follow one another leftwards
            // from x = 640. With x 100, y 20 and offsets dx 10, dy 18, the sprite goes to (602,
            // 110).
            s->x = 640 - (y + r->items[i].dy);
            s->y = x + r->items[i].dx;
            s->angle = CONSOLE_TURNED_ANGLE;
        }
    }
}

void ConsoleTextSet(const char* text, ConsoleText* r, int x, int y) {
    if (!r) return;
    // The copy lets text be the record's own buffer, cuts a long text to fit and turns null into
    // an empty string. Nothing is sanitized here; the printf functions do that before they call.
    char copy[CONSOLE_TEXT_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text ? text : "");
    // A record that still has glyphs gives them up first, so that none is left behind.
    ConsoleClear(r);
    std::memcpy(r->text, copy, sizeof copy);
    int count = ConsoleCountPrintable(r->text);
    r->items = ConsoleItemsAlloc(count);
    // If the allocation failed, the count drops to 0 and the record stays usable, only without
    // glyphs.
    r->itemCount = r->items ? count : 0;
    r->x = x;
    r->y = y;
    ConsoleLayout(r->text, r);
    ConsoleMove(y, x, r);
}

ConsoleText* ConsolePrintf(int x, int y, const char* format, ...) {
    char text[CONSOLE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    Format(text, format, args);
    va_end(args);
    auto* r = static_cast<ConsoleText*>(krMallocMalloc(kTag, sizeof(ConsoleText), __LINE__));
    if (!r) return nullptr;
    // The zeroes matter at once: ConsoleTextSet clears the record first and must find no items in
    // it.
    std::memset(r, 0, sizeof *r);
    r->next = ConsoleChain;
    ConsoleChain = r;
    // Priority, font and scale have to be in place before ConsoleTextSet, because the layout reads
    // them.
    r->priority = CONSOLE_PRIORITY_DEFAULT;
    r->font = &ConsoleFontDefault;
    r->scale = 1.0f;
    ConsoleTextSanitize(text, r->font);
    ConsoleTextSet(text, r, x, y);
    return r;
}

void ConsolePrintfUpdate(ConsoleText* r, const char* format, ...) {
    if (!r) return;
    char text[CONSOLE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    Format(text, format, args);
    va_end(args);
    ConsoleTextSanitize(text, r->font);
    // Compared after sanitizing, since the stored text was sanitized too. Unchanged text keeps its
    // sprites, and with them their colour, fade and alignment.
    if (std::strcmp(text, r->text) == 0) return;
    ConsoleClear(r);
    ConsoleTextSet(text, r, r->x, r->y);
}

// Rebuilds even when the text is the same, so a changed font or scale takes effect.
void ConsolePrintfReplace(ConsoleText* r, const char* format, ...) {
    if (!r) return;
    char text[CONSOLE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    Format(text, format, args);
    va_end(args);
    ConsoleTextSanitize(text, r->font);
    ConsoleClear(r);
    ConsoleTextSet(text, r, r->x, r->y);
}

void ConsoleShow(ConsoleText* r, int visible) {
    if (!r || !r->items) return;
    for (int i = 0; i < r->itemCount; ++i) {
        KRSPRITE* s = r->items[i].sprite;
        if (!s) continue;
        if (visible) s->flags = (s->flags | KRSP_DISP) & ~CONSOLE_GLYPH_HIDDEN;
        else s->flags = (s->flags & ~KRSP_DISP) | CONSOLE_GLYPH_HIDDEN;
    }
}

void ConsoleLayerSet(ConsoleText* r, uint32_t layer) {
    if (!r) return;
    // Bits are only added: passing 0 does not take a record back to its earlier layer. Flags
    // outside the two layer bits are masked off.
    r->flags |= layer & (CONSOLE_SCREEN | CONSOLE_NODEPTH);
    for (int i = 0; i < r->itemCount && r->items; ++i)
        if (KRSPRITE* s = r->items[i].sprite) s->flags |= GlyphLayer(r->flags);
}

void ConsolePrioritySet(ConsoleText* r, int priority) {
    if (!r) return;
    r->priority = priority;
    for (int i = 0; i < r->itemCount && r->items; ++i)
        if (KRSPRITE* s = r->items[i].sprite) s->z = ConsoleDepth(priority);
}

void ConsoleAlphaSet(ConsoleText* r, int fade) {
    if (!r) return;
    for (int i = 0; i < r->itemCount && r->items; ++i) {
        KRSPRITE* s = r->items[i].sprite;
        if (!s || !s->mat) continue;
        // fade runs from 0 (value 128) to 256 (value 0); 64 gives 96. Resetting the blend below
        // also ends an additive look.
        s->mat->colour[3] = uint8_t((256 - fade) / 2);
        s->mat->blend = 0;
    }
}

void ConsoleColorSet(ConsoleText* r, uint32_t colour) {
    if (!r) return;
    for (int i = 0; i < r->itemCount && r->items; ++i) {
        KRSPRITE* s = r->items[i].sprite;
        if (!s || !s->mat) continue;
        // The lowest byte goes first: 0x80FF4020 stores 20, 40, FF, 80. The last is the byte
        // ConsoleAlphaSet writes, so whichever call comes later decides it.
        for (int b = 0; b < 4; ++b) s->mat->colour[b] = uint8_t(colour >> (8 * b));
    }
}

void ConsoleAlignCenter(ConsoleText* r) { Align(r, 2); }
void ConsoleAlignRight(ConsoleText* r) { Align(r, 1); }

void ConsoleSpritesFree(ConsoleText* r) {
    if (!r || !r->items) return;
    for (int i = 0; i < r->itemCount; ++i) {
        if (r->items[i].sprite) krSpriteDestroy(r->items[i].sprite);
        // Items and offsets stay allocated; the null pointer keeps a second call from destroying
        // the sprite twice.
        r->items[i].sprite = nullptr;
    }
}

void ConsoleClear(ConsoleText* r) {
    if (!r) return;
    // The sprites go first, because the item array holds the only pointers to them here. The
    // record's text is kept.
    ConsoleSpritesFree(r);
    if (r->items) krMallocFree(r->items);
    r->items = nullptr;
    r->itemCount = 0;
}

void ConsoleChainOut(ConsoleText* r) {
    // Walks the links and not the records, so taking out the first record needs no special case. A
    // null or unlinked record runs to the end and is reported.
    ConsoleText** link = &ConsoleChain;
    while (*link && *link != r) link = &(*link)->next;
    if (!r || !*link) {
        krAssertFailed("0", __func__, kTag, kChainOutLine);
        return;
    }
    *link = r->next;
    r->next = nullptr;
}

void ConsoleDestroy(ConsoleText* r) {
    if (!r) return;
    ConsoleClear(r);
    // Must come before the record is freed, since unlinking reads its next pointer.
    ConsoleChainOut(r);
    krMallocFree(r);
}
