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
constexpr size_t PACKET_BUFFER_SIZE = 770048;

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

// ---- current draw state read by the builders ----
extern uint32_t gPacketBlendMode;     // 0..3
extern uint32_t gPacketFogWord;       // 0 or PACKET_FOG
extern uint32_t gPacketOverlayWord;   // 0 or PACKET_OVERLAY
extern uint32_t gPacketDepthOffWord;  // 0 or PACKET_DEPTHOFF
extern uint32_t gPacketCullWord;      // 0 or PACKET_CULL (set while a chunk model draws)
extern int32_t gPacketTexture;        // current texture handle for the textured builders
extern int32_t gPacketModelTexture;   // texture handle of the model builders
extern int gPacketLinkMode;           // 0 opaque, 1 translucent, 2 decide
extern float gRenderFov;              // radians
extern int32_t gRenderFovAngle;       // 1/65536 turns
extern float gRenderFocal;            // pixels
extern uint32_t gPacketLineColour;
extern uint32_t gRenderMatDiffuse;    // -1 (0xFFFFFFFF): use the vertex colours
extern uint32_t gRenderMatAmbient;
extern uint32_t gRenderMatSpecular;
extern uint32_t gLightSetCount;       // the next free light set of this step (1 after reset)
extern int gPacketDepthBias;          // added to the depth before the key is taken
extern int gPacketDrawFlag;           // the step's draw flag as PacketBufferReset stored it
// The chunk-model drawer's words, cleared by PacketBufferReset: the light set of the lit
// chunk strips that follow (0: none), and the colour-override word (0x810 while a model
// colour applies).
extern uint32_t gPacketLightSet;
extern uint32_t gPacketColourOverride;

// Called when a packet does not fit the buffer. FatalStop by default; tests replace it.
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
// for `vertices` payload vertices (stopping through gPacketFullStop, with nothing written,
// when it would not fit), fills the head from the current state and returns the payload.
PacketVertex* PacketBegin(uint32_t prim, uint32_t flags, int32_t texture, int vertices);
// Submits the packet begun last with `used` vertices written. Returns the bucket it went
// into, or -1 when it was drawn at once.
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
