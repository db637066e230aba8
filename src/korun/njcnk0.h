// Chunk files and the chunk-model interpreter.
//
// A chunk file is a run of chunks, little-endian:
//   0  4     tag, four ASCII letters ("NJCM", "NJTL", "NMDM", ...)
//   4  u32   data size in bytes
//   8  size  data
// Every chunk the engine uses is followed directly by its pointer list, a "POF0" chunk whose
// data is a byte string of entries; each entry is the distance in 4-byte words from the
// previous pointer to the next (the first from the start of the owning chunk's data), its
// length given by the top two bits of its first byte: 00 one byte of padding (skipped), 01 one
// byte (6 bits), 10 two bytes (14 bits, high byte first), 11 four bytes (30 bits, high first).
// A pointer word holds an offset from the start of its chunk's data; 0 is null.
//
// A 64-bit program cannot fix pointers up inside 32-bit words, so nothing is patched in place:
// the readers below take the file apart field by field, check every offset against the chunk
// and every pointer word against the chunk's pointer list, and build native records in one
// immovable handle-heap block. A file that breaks any rule is refused whole (soft assertion,
// null), never read past its end.
//
// "NJCM" (model tree), each node 56 bytes:
//   0  u32 evaluation flags (NJD_EVAL_*)     4  model pointer or 0
//   8  position x, y, z (floats)             20 rotation quaternion x, y, z
//   32 scale x, y, z                         44 first child pointer   48 next sibling pointer
//   52 rotation quaternion w
// Node model, 24 bytes: vertex list pointer | polygon list pointer | bounding sphere centre
// x, y, z | radius. The model tree starts at the chunk data's first byte.
// Vertex list (32-bit words): chunks whose first word's low byte is the type: 0 (one word),
// 34 / 35 / 41 / 42 (then u16 first slot, u16 count, count vertices of 3 / 4 / 6 / 7 words),
// 255 the end. Polygon list (16-bit words, type in the low byte of the first word, chunk flags
// in its high byte): 0-7 one word, 8-15 two words, 16-31 and 56-127 two words plus the size in
// the second word, 32-55 two words plus the size in the third word, 255 the end; types
// 128-254 are not allowed. The native copies of both lists end with a 255 chunk; a list is
// copied up to the first chunk the drawer does not know.
// "NJTL" (texture list): name array pointer | u32 count; each name entry 12 bytes: name
// pointer (0-terminated, no extension) | u32 attributes | u32 texture word.
#pragma once
#include <cstdint>

constexpr uint32_t NJ_TAG(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}
constexpr uint32_t NJ_TAG_NJCM = NJ_TAG('N', 'J', 'C', 'M'), NJ_TAG_NJTL = NJ_TAG('N', 'J', 'T', 'L'),
                   NJ_TAG_NMDM = NJ_TAG('N', 'M', 'D', 'M'), NJ_TAG_NCAM = NJ_TAG('N', 'C', 'A', 'M'),
                   NJ_TAG_POF0 = NJ_TAG('P', 'O', 'F', '0'), NJ_TAG_UNKNOWN = 0x2A2A2A2Au;

constexpr uint32_t NJD_EVAL_UNIT_POS = 0x1, NJD_EVAL_UNIT_ANG = 0x2, NJD_EVAL_UNIT_SCL = 0x4,
                   NJD_EVAL_HIDE = 0x8, NJD_EVAL_BREAK = 0x10, NJD_EVAL_QUATERNION = 0x400,
                   NJD_EVAL_ENVELOPE = 0x2000;

constexpr int NJ_VERTEX_SLOTS = 4096;
constexpr int NJ_NODE_MAX = 4096;   // nodes a model file may hold
constexpr int NJ_DEPTH_MAX = 256;   // child levels a model file may hold

// One chunk as krChunkNext found it: its data and the bytes of its pointer list (none when
// the chunk has no "POF0" after it or the no-fix-up flag was given).
struct KRCHUNK {
    const uint8_t* data;
    uint32_t size;
    const uint8_t* pof;
    uint32_t pofSize;
};

// Reads the chunk head at base + *offset (the image being size bytes long) and advances the
// offset by 8. A recognised tag comes back as the big-endian number of its letters, the chunk
// is described in *chunk and the offset moves past the data and past a following "POF0"
// chunk (whose list is described unless noFixup). An unrecognised tag comes back as
// NJ_TAG_UNKNOWN with the offset just after the head. Returns 0 (soft assertion, offset
// unchanged) for a head or data that does not fit the image.
uint32_t krChunkNext(uint32_t* tag, const uint8_t* base, uint32_t size, uint32_t* offset, KRCHUNK* chunk,
                     int noFixup);

// The pointer list as a word bitmap: bit i of word i / 8 set when the chunk's data word i is a
// pointer. Returns 0 for a list that names a word outside the data. words must hold
// (chunk->size / 4 + 7) / 8 bytes.
int krChunkPointerMap(const KRCHUNK* chunk, uint8_t* words);

// ---- native records ----
struct NJS_CNK_MODEL {
    const uint32_t* vlist;  // native copy ending with type 255, or null
    const uint16_t* plist;  // native copy ending with type 255, or null (4-byte aligned)
    float centre[3];
    float radius;
};
struct NJS_CNK_OBJECT {
    uint32_t evalflags;
    NJS_CNK_MODEL* model;
    float pos[3];
    float quat[3];  // x, y, z
    float scale[3];
    NJS_CNK_OBJECT* child;
    NJS_CNK_OBJECT* sibling;
    float qw;
};
struct NJS_TEXNAME {
    const char* filename;
    uint32_t attr;
    uint32_t texaddr;
};
struct NJS_TEXLIST {
    NJS_TEXNAME* textures;
    uint32_t nbTexture;
};
// The native form of a model file: one immovable handle-heap block ("Model File"), freed with
// krMemFree. root and texlist are null when the file has no such chunk.
struct NJMODELFILE {
    NJS_CNK_OBJECT* root;
    NJS_TEXLIST* texlist;
    int32_t nodeCount;
};

// Builds the native form of a model file image ("NJTL" and "NJCM" chunks, each with its
// pointer list; other chunks are skipped by their size). Null (soft assertion) when the image
// breaks a rule above. The image is not used after the call returns.
NJMODELFILE* njCnkModelFileRead(const uint8_t* image, uint32_t size);

// ---- drawing ----
// The model vertex buffer shared by all models.
struct PacketChunkVertex;
extern PacketChunkVertex njCnkVertexBuffer[NJ_VERTEX_SLOTS];
// The drawer's state for the lists it walks: the light mode of the model being drawn (5: the
// strips with texture coordinates carry no normals), the two-sided word (4096 on), the model
// colour word (lit vertices without colour), and the current texture number.
extern int njCnkLightMode;
extern int njCnkTwoSided;
extern uint32_t njCnkModelColour;
extern int njCnkTextureNumber;
// Transforms a model's vertex list into the vertex buffer by the current matrix. Slots beyond
// the buffer stop the program.
void njCnkVertexList(const uint32_t* vlist);
// Emits the packets of a model's polygon list (texture, material and strip chunks).
void njCnkPolygonList(const uint16_t* plist);
// Both lists of one node model.
void njCnkModelDraw(const NJS_CNK_MODEL* model);
// Draws a node, its children (unless NJD_EVAL_BREAK) and its following siblings, each with its
// own transform in front of the current matrix. Models are drawn only while the step's
// drawing is on; the transforms always run.
void njCnkObjectDraw(const NJS_CNK_OBJECT* node);
