// Contract: the draw records. Every builder and the draw state are for the engine and the game;
// PacketBufferReset, DrawFrameOutput and the inspection calls are the frame driver's and the tests'.
//
// Draw records ("packets"): the one way the engine and the game draw.
//
// Builders read the current draw state below, write one packet into the per-step packet
// buffer and submit it: an opaque packet drawn with normal blending joins the renderer's
// running batch at once, every other packet is linked into the ordering table (512 depth
// buckets and one overlay bucket) that DrawFrameOutput draws back to front after the step.
// Nothing here allocates; the buffer and the table are fixed and reused every game step.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- packet record ----
constexpr uint32_t PACKET_PRIM_LINELIST = 2;
constexpr uint32_t PACKET_PRIM_LINESTRIP = 3;
constexpr uint32_t PACKET_PRIM_TRISTRIP = 5;
constexpr uint32_t PACKET_PRIM_TRIFAN = 6;
constexpr uint32_t PACKET_PRIM_NONE = 7;  // draws nothing

constexpr uint32_t PACKET_BLEND_MASK = 0x3;  // 0 alpha, 1 additive, 2 alpha without depth writes, 3 depth test off
constexpr uint32_t PACKET_LIT = 0x10;
constexpr uint32_t PACKET_FOG = 0x100;
constexpr uint32_t PACKET_DEPTHOFF = 0x200;
constexpr uint32_t PACKET_CULL = 0x1000;
constexpr uint32_t PACKET_CULL_CCW = 0x2000;
constexpr uint32_t PACKET_WORLD = 0x4000;
constexpr uint32_t PACKET_NOMERGE = 0x8000;
constexpr uint32_t PACKET_OVERLAY = 0x10000;
constexpr uint32_t PACKET_MODEL = 0x20000;

constexpr uint32_t PACKET_KEY_MAX = 0x1FFFF;
constexpr uint32_t PACKET_KEY_OVERLAY = 0x20000;
constexpr int OT_BUCKETS = 512;          // depth buckets; bucket OT_BUCKETS holds the overlay packets
// One step's draw records. Twice the 770,048 bytes the records were first budgeted at: the
// effects a boss death or a block cascade makes (point bursts of up to 1,024 points, one record
// per point) over a full field and scenery filled the smaller buffer in ordinary play. When a
// step fills it all the same, that step's further records are dropped (built, then not drawn)
// and counted, and the game goes on; the headless runner reports the peak (PacketBufferPeak)
// and the count (PacketBufferDropped).
constexpr size_t PACKET_BUFFER_SIZE = 2 * 770048;

// The head of a packet; its payload follows directly (vertices, or a PacketModelData).
struct Packet {
    Packet* next;       // next packet of the same bucket
    uint32_t key;       // depth key 0..0x1FFFF; overlay packets 0x20000 + (key >> 9)
    uint32_t prim;      // PACKET_PRIM_*
    uint32_t flags;     // PACKET_* bits
    uint32_t lightSet;  // light set index of lit packets (0 none)
    int32_t texture;    // texture handle, -1 none
    uint32_t ambient;   // ARGB, lit packets: 64 per channel = 1.0
    uint32_t diffuse;   // ARGB, lit packets: 128 per channel = 1.0
    uint32_t specular;  // ARGB, lit packets: 128 per channel = 1.0
    float fov;          // field of view in force when built (radians)
    uint32_t count;     // vertex count, set by PacketSubmit
};

// The payload vertex of every builder but the model packet (36 bytes, the batch format too).
struct PacketVertex {
    float x, y, z, nx, ny, nz, u, v;
    uint32_t colour;  // ARGB
};
static_assert(sizeof(PacketVertex) == 36);

// Builder inputs.
struct PacketTexVertex { float x, y, z, u, v; uint32_t colour; };     // 24 bytes
struct PacketColVertex { float x, y, z; uint32_t colour; };           // 16 bytes
struct PacketChunkVertex {                                            // 32 bytes, model vertex
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    uint8_t flags;  // ORed into the packet flags from a strip's first vertex (0x10: lit)
    uint8_t pad[3];
};
struct PacketUvIndex { uint16_t index, u, v; };  // u and v in 1/256
// A prepared model vertex (24 bytes); a block of them is preceded by a uint16 entry count n,
// and entries 1..n-1 are drawn as one strip.
struct PacketModelEntry { float x, y, z; uint32_t colour; float u, v; };
// Model packet payload: the matrix in force and the block (address of its first entry).
struct PacketModelData {
    float m[16];
    const PacketModelEntry* block;
};

// ---- the draw state ----
// Draw calls of the renderer (win/api/render.h) in the step drawn last.
struct RenderStats { int calls, prims, largest; };

// Everything the builders and the renderer read besides their arguments, in one record: the
// engine and the game set it between builder calls; PacketBufferReset, RenderInit and
// RenderStepBegin reset their parts.
struct DrawState {
    // Packet words, ORed into every packet built.
    uint32_t blendMode = 0;      // 0..3
    uint32_t fogWord = 0;        // 0 or PACKET_FOG
    uint32_t overlayWord = 0;    // 0 or PACKET_OVERLAY
    uint32_t depthOffWord = 0;   // 0 or PACKET_DEPTHOFF
    uint32_t cullWord = 0;       // 0 or PACKET_CULL (set while a chunk model draws)
    int32_t texture = -1;        // current texture handle for the textured builders
    int32_t modelTexture = -1;   // texture handle of the model builders
    int linkMode = 2;            // 0 opaque, 1 translucent, 2 decide
    float fov = 0.7853982f;      // radians
    int32_t fovAngle = 16384;    // 1/65536 turns
    float focal = 500.0f;        // pixels
    uint32_t lineColour = 0xFFFFFFFFu;
    uint32_t matDiffuse = 0xFFFFFFFFu;  // -1 (0xFFFFFFFF): use the vertex colours
    uint32_t matAmbient = 0;
    uint32_t matSpecular = 0;
    uint32_t lightSetCount = 1;  // the next free light set of this step (1 after reset)
    int depthBias = 0;           // added to the depth before the key is taken
    int packetDrawFlag = 0;      // the step's draw flag as PacketBufferReset stored it
    // The chunk-model drawer's words, cleared by PacketBufferReset: the light set of the lit
    // chunk strips that follow (0: none), and the colour-override word (0x810 while a model
    // colour applies).
    uint32_t lightSet = 0;
    uint32_t colourOverride = 0;

    // Renderer: screen orientation (set by the game's screen-mode switch).
    int projMode = 0;                     // 0 normal, 1 turned 90 degrees, 2 plain screen
    float axisSign[2] = {1.0f, 1.0f};     // mode 0
    float rotSign[2] = {1.0f, 1.0f};      // mode 1
    int gameScreenMode = 4;  // the game's screen mode 0..5 (0-3 turned: border boxes, side panels)
    // Renderer: frame and step.
    uint32_t clearColour = 0xFF000000u;  // ARGB
    int drawFlag = 0;                    // 1 only on the draw step
    RenderStats stats{};
    // Off: every packet is drawn by a device draw of its own (for comparing pictures); on:
    // opaque strips of one state join the running batch.
    bool joinPackets = true;
};
extern DrawState gDrawState;

// The names the engine and the game have used for these words; each is the field itself.
inline uint32_t& gPacketBlendMode = gDrawState.blendMode;
inline uint32_t& gPacketFogWord = gDrawState.fogWord;
inline uint32_t& gPacketOverlayWord = gDrawState.overlayWord;
inline uint32_t& gPacketDepthOffWord = gDrawState.depthOffWord;
inline uint32_t& gPacketCullWord = gDrawState.cullWord;
inline int32_t& gPacketTexture = gDrawState.texture;
inline int32_t& gPacketModelTexture = gDrawState.modelTexture;
inline int& gPacketLinkMode = gDrawState.linkMode;
inline float& gRenderFov = gDrawState.fov;
inline int32_t& gRenderFovAngle = gDrawState.fovAngle;
inline float& gRenderFocal = gDrawState.focal;
inline uint32_t& gPacketLineColour = gDrawState.lineColour;
inline uint32_t& gRenderMatDiffuse = gDrawState.matDiffuse;
inline uint32_t& gRenderMatAmbient = gDrawState.matAmbient;
inline uint32_t& gRenderMatSpecular = gDrawState.matSpecular;
inline uint32_t& gLightSetCount = gDrawState.lightSetCount;
inline int& gPacketDepthBias = gDrawState.depthBias;
inline int& gPacketDrawFlag = gDrawState.packetDrawFlag;
inline uint32_t& gPacketLightSet = gDrawState.lightSet;
inline uint32_t& gPacketColourOverride = gDrawState.colourOverride;
inline int& gRenderProjMode = gDrawState.projMode;
inline float (&gRenderAxisSign)[2] = gDrawState.axisSign;
inline float (&gRenderRotSign)[2] = gDrawState.rotSign;
inline int& gGameScreenMode = gDrawState.gameScreenMode;
inline uint32_t& gRenderClearColour = gDrawState.clearColour;
inline int& gRenderDrawFlag = gDrawState.drawFlag;
inline RenderStats& gRenderStats = gDrawState.stats;

// Called when one packet is larger than the whole buffer (no step could hold it; a packet that
// only does not fit what is left is dropped instead). FatalStop by default; tests replace it.
// It must not return.
extern void (*gPacketFullStop)();

// ---- builders ----
void PacketStrip3DTex(int count, const PacketTexVertex* v);
void PacketStrip2DTex(int count, const PacketTexVertex* v);
void PacketStrip2DTexSprite(int count, const PacketTexVertex* v);
void PacketStrip2DColour(int count, const PacketColVertex* v);
void PacketStrip3DColour(const PacketColVertex* v, int count);
void PacketLines3D(int count, const float* positions);            // count positions, xyz each
void PacketLineStrip2D(int count, const float* points, float depth);  // count (x, y) pairs
void PacketFan3DColour(const PacketColVertex* v, int count, int linkMode);
void PacketFan2DColour(const PacketColVertex* v, int count, int linkMode);
void PacketChunkStrip(const uint16_t* indices, const PacketChunkVertex* mv, int count, uint32_t flags);
void PacketChunkStripUvNormal(const PacketUvIndex* t, const PacketChunkVertex* mv, int count,
                              uint32_t flags, int linkMode);
void PacketChunkStripUv(const PacketUvIndex* t, const PacketChunkVertex* mv, int count,
                        uint32_t flags, int linkMode);
void PacketChunkStripUvBack(uint32_t flags, const PacketUvIndex* t, const PacketChunkVertex* mv,
                            int count, int linkMode);
void PacketModel(const PacketModelEntry* block, int linkMode);  // block: first entry, count before it

// Lower-level access for the platform's own drawers: PacketBegin reserves a packet with room
// for `vertices` payload vertices, fills the head from the current state and returns the
// payload, always writable: once the step's buffer is full the packet is made in a scratch
// area and its PacketSubmit drops it (counted by PacketBufferDropped).
PacketVertex* PacketBegin(uint32_t prim, uint32_t flags, int32_t texture, int vertices);
// Submits the packet begun last with `used` vertices written. Returns the bucket it went
// into, or -1 when it was drawn at once or dropped.
int PacketSubmit(int linkMode, int used);

// The depth key of a z (as stored in a packet) plus the depth bias: 0 for z >= 0 (and NaN),
// 0x1FFFF for anything nearer than the key can say.
uint32_t PacketDepthKey(float z);

// ---- material and field of view ----
void RenderSetMaterial(int srcBlend, int dstBlend, uint32_t diffuse, uint32_t ambient, uint32_t specular);
void RenderSetFov(int32_t angle);

// ---- per step ----
// At the start of every game step: store the draw flag, reset the light sets, clear the
// ordering table and the per-step words, rewind the buffer.
void PacketBufferReset(int drawFlag);
// After the game has run, on the draw step only: sorted packets back to front, side panels,
// overlay packets, then the FPS text and the text queue (win/api/font.h).
void DrawFrameOutput();
// Draws one bucket list in key order (low byte), equal keys in submission order; returns the
// number of packets drawn.
int DrawPacketList(Packet* list);

// Inspection for tests and the benchmark.
Packet* OrderingTableBucket(int bucket);
size_t PacketBufferUsed();
// The most bytes one step has filled since the program started.
size_t PacketBufferPeak();
// The records dropped since the program started because their step had filled the buffer.
uint64_t PacketBufferDropped();
