// The placeholder data builder's framework, shared by its generators.
//
// The content of the media tree lives in the tables under src/media/ (entries.def and the
// table files it includes; archives.def). Each row names a kind; a kind is a function that
// makes the row's bytes from its "key=value" parameters. Adding data is a new row; adding a new
// kind of data is one MKMEDIA_KIND in a source file of its own under tools/mkmedia/. Data that
// is not an archive entry or a single loose file (sound banks, music folders, ...) comes from a
// whole-tree generator, MKMEDIA_GENERATOR, also in a file of its own.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mkmedia {

using Bytes = std::vector<uint8_t>;

// ---- the rows of the tables ----
struct Row {
    const char* symbol;
    const char* archive;  // archive file name; null for a loose file
    const char* name;     // entry name, or the loose file's path below media/ ('\' or '/')
    uint32_t id;          // 0 for a loose file
    const char* kind;
    const char* params;
};

// The "key=value" words of a row's parameters. Values hold no blanks; a value may be quoted
// with '"' to hold blanks (label="two words").
class Params {
public:
    explicit Params(const char* text);
    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    std::string Str(const std::string& key, const std::string& fallback = "") const;
    int Int(const std::string& key, int fallback = 0) const;
    uint32_t Rgb(const std::string& key, uint32_t fallback) const;  // "rrggbb" -> 0xRRGGBB

private:
    std::map<std::string, std::string> values_;
};

// Makes the bytes of one row; on failure prints why and returns false.
using KindFn = bool (*)(const Row& row, const Params& params, Bytes* out);
struct KindRegistrar {
    KindRegistrar(const char* kind, KindFn fn);
};
#define MKMEDIA_KIND(kind, fn) static const ::mkmedia::KindRegistrar mkmediaKind_##fn(kind, fn)

// Writes whatever it makes below root (the media/ folder); returns false on failure.
using GeneratorFn = bool (*)(const std::string& root);
struct GeneratorRegistrar {
    GeneratorRegistrar(const char* name, GeneratorFn fn);
};
#define MKMEDIA_GENERATOR(name, fn) static const ::mkmedia::GeneratorRegistrar mkmediaGen_##fn(name, fn)

// The row of the tables with the symbol, or null; and the bytes a row makes (false when its
// kind fails), for generators that build on other rows' data (the gallery paints the models).
const Row* RowFind(const std::string& symbol);
bool RowMake(const Row& row, Bytes* out);

// ---- helpers ----
void PutU8(Bytes& b, uint32_t v);
void PutU16(Bytes& b, uint32_t v);
void PutU32(Bytes& b, uint32_t v);
void PutBytes(Bytes& b, const void* data, size_t size);

// Raw DEFLATE (no wrapper) at the best compression.
Bytes DeflateRaw(const Bytes& data);
// Writes a whole file, making its folders; '\' in the path counts as '/'.
bool WriteFile(const std::string& path, const Bytes& data);

// ---- archives ----
struct ArchiveEntry {
    std::string name;  // as the game asks for it, e.g. "title.kpt"
    uint32_t id;       // bit 31: stored as u32 unpacked size + raw DEFLATE
    Bytes data;        // unpacked
};
// The 12-byte 8.3 form of a name (lower case): base padded to 8, '.', extension padded to 12.
std::string NameForm83(const std::string& name);
// The name hash of hashed directories: 101 x length + the sum of the bytes as signed 8-bit.
uint16_t NameHash(const std::string& key);
// A whole ".kar" image with the given header flags (KAR_NAMED, KAR_HASHED, KAR_LOWER).
Bytes ArchiveBuild(uint32_t flags, const std::vector<ArchiveEntry>& entries);

// ---- pictures ----
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;  // row by row from the top
    Image() = default;
    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), argb(size_t(width) * height, fill) {}
    uint32_t& At(int x, int y) { return argb[size_t(y) * w + x]; }
};
struct Bound {
    int16_t x, y, w, h;
};
// Fills a shape ("rect", "disc", "diamond", "ring", "frame") of an ARGB colour into the rectangle.
void DrawShape(Image& img, const std::string& shape, int x, int y, int w, int h, uint32_t argb);
// Draws UTF-8 text with the IPA Gothic font, white with a dark outline, its top-left corner at
// (x, y), px pixels high. Returns the width drawn (0 when the font cannot be loaded).
int DrawText(Image& img, int x, int y, int px, const std::string& utf8, uint32_t argb = 0xFFFFFFFF);
// Measures text as DrawText would draw it.
int TextWidth(int px, const std::string& utf8);
// Draws the text centred in the rectangle at the largest size up to maxPx that fits.
void DrawLabel(Image& img, int x, int y, int w, int h, const std::string& utf8, int maxPx);
// A 32-bit uncompressed TGA (top-left origin, 8 alpha bits) with the 26-byte TGA footer.
Bytes TgaWrite32(const Image& img);
// An 8-bit colour-mapped TGA (type 1) with a 256-entry 32-bit colour map and the footer.
Bytes TgaWrite8(int w, int h, const std::vector<uint8_t>& index, const std::vector<uint32_t>& palette);
// A ".kpt" picture: header, one bounds block of id -1 when bounds are given, then the image.
Bytes KptBuild(const std::vector<Bound>& bounds, const Bytes& image);
// The placeholder art of a picture row: shape and label as its parameters say.
Image PictureArt(const Row& row, const Params& params, std::vector<Bound>* bounds);

}  // namespace mkmedia
