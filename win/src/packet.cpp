#include "win/api/packet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "win/api/font.h"
#include "win/src/frame.h"
#include "win/api/render.h"
#include "win/api/sidepanel.h"
#include "win/api/texture.h"
#include "win/api/transform.h"


DrawState gDrawState;

namespace {
[[noreturn]] void DefaultFullStop() { FatalStop(); }
}  // namespace
void (*gPacketFullStop)() = DefaultFullStop;

namespace {
// The buffer holds packets back to back, each head 8-byte aligned.
alignas(16) uint8_t sBuffer[PACKET_BUFFER_SIZE];
size_t sWrite = 0;          // start of the next packet
size_t sPeak = 0;           // the most one step filled
Packet* sCurrent = nullptr; // the packet begun last
// Once a step's records fill the buffer, every further record of that step is built into
// this scratch area and dropped at its submit, so the step goes on with what it drew so far.
alignas(16) uint8_t sSink[PACKET_BUFFER_SIZE];
bool sStepFull = false;     // the step has dropped a record
uint64_t sDropped = 0;      // records dropped since the program started
Packet* sTable[OT_BUCKETS + 1];

constexpr size_t kHead = sizeof(Packet);
static_assert(kHead % 8 == 0);

PacketVertex* Payload(Packet* p) { return reinterpret_cast<PacketVertex*>(reinterpret_cast<uint8_t*>(p) + kHead); }

[[noreturn]] void Full() {
    gPacketFullStop();
    // The stop never comes back; should a replacement return, end here rather than write past the end.
    FatalStop();
}

bool IsDropped(const Packet* p) { return reinterpret_cast<const uint8_t*>(p) == sSink; }

// Reserves room for a head and `bytes` of payload; the test comes before anything is written.
// A record that does not fit (and every later one of the step) goes to the sink; one larger
// than the whole buffer cannot be built anywhere and stops.
Packet* Reserve(size_t bytes) {
    size_t need = kHead + ((bytes + 7) & ~size_t(7));
    if (bytes > PACKET_BUFFER_SIZE || need > PACKET_BUFFER_SIZE) Full();
    if (sStepFull || sWrite > PACKET_BUFFER_SIZE || need > PACKET_BUFFER_SIZE - sWrite) {
        if (!sStepFull && sDropped == 0)
            std::fprintf(stderr, "draw records: the buffer of one step is full; further records of a full step are "
                                 "dropped\n");
        sStepFull = true;
        sCurrent = reinterpret_cast<Packet*>(sSink);
        return sCurrent;
    }
    Packet* p = reinterpret_cast<Packet*>(sBuffer + sWrite);
    sWrite += need;
    sCurrent = p;
    return p;
}

void FillHead(Packet* p, uint32_t prim, uint32_t flags, int32_t texture) {
    p->next = nullptr;
    p->key = 0;
    p->prim = prim;
    p->flags = flags | gDrawState.blendMode | gDrawState.fogWord | gDrawState.overlayWord | gDrawState.depthOffWord;
    p->lightSet = 0;
    p->texture = texture;
    p->ambient = p->diffuse = p->specular = 0;
    p->fov = gDrawState.fov;
    p->count = 0;
}

int32_t CurrentTexture() { return gDrawState.texture < 0 ? 0 : gDrawState.texture; }

const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

float ScreenZ(float z) { return z == 0.0f ? 0.0f : -1.0f / z; }

// (x, y, z, 1) x M.
void Transform(const float* m, float x, float y, float z, float* out) {
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}
void TransformNormal(const float* m, float x, float y, float z, float* out) {
    out[0] = x * m[0] + y * m[4] + z * m[8];
    out[1] = x * m[1] + y * m[5] + z * m[9];
    out[2] = x * m[2] + y * m[6] + z * m[10];
}

void SetVertex(PacketVertex* o, float x, float y, float z, float u, float v, uint32_t c) {
    o->x = x; o->y = y; o->z = z;
    o->nx = o->ny = o->nz = 0.0f;
    o->u = u; o->v = v;
    o->colour = c;
}

void StripTex(int count, const PacketTexVertex* v, bool world) {
    if (count <= 0 || !v) return;
    PacketVertex* o = PacketBegin(PACKET_PRIM_TRISTRIP, world ? PACKET_WORLD : 0, CurrentTexture(), count);
    for (int i = 0; i < count; ++i) {
        if (world) {
            float p[3];
            Transform(gTransformMatrix, v[i].x, v[i].y, v[i].z, p);
            SetVertex(&o[i], p[0], p[1], p[2], v[i].u, v[i].v, v[i].colour);
        } else {
            SetVertex(&o[i], v[i].x, v[i].y, ScreenZ(v[i].z), v[i].u, v[i].v, v[i].colour);
        }
    }
    PacketSubmit(gDrawState.linkMode, count);
}

void ColourPrim(uint32_t prim, const PacketColVertex* v, int count, bool world, int linkMode) {
    if (count <= 0 || !v) return;
    PacketVertex* o = PacketBegin(prim, world ? PACKET_WORLD : 0, -1, count);
    for (int i = 0; i < count; ++i) {
        if (world) {
            float p[3];
            Transform(gTransformMatrix, v[i].x, v[i].y, v[i].z, p);
            SetVertex(&o[i], p[0], p[1], p[2], 0, 0, v[i].colour);
        } else {
            SetVertex(&o[i], v[i].x, v[i].y, ScreenZ(v[i].z), 0, 0, v[i].colour);
        }
    }
    PacketSubmit(linkMode, count);
}

// The model strips: the first vertex's flag byte joins the flags; lit strips take the light
// set in force and the material words.
enum class ChunkKind { Indexed, UvNormal, Uv, UvBack };
void ChunkStrip(ChunkKind kind, const uint16_t* indices, const PacketUvIndex* t,
                const PacketChunkVertex* mv, int count, uint32_t flags, int linkMode) {
    if (count <= 0 || !mv || (kind == ChunkKind::Indexed ? !indices : !t)) return;
    const PacketChunkVertex& first = mv[kind == ChunkKind::Indexed ? indices[0] : t[0].index];
    uint32_t f = flags | first.flags | PACKET_WORLD | gDrawState.cullWord;
    if (kind == ChunkKind::UvBack) f ^= PACKET_CULL_CCW;
    PacketVertex* o = PacketBegin(PACKET_PRIM_TRISTRIP, f, gDrawState.modelTexture, count);
    Packet* p = sCurrent;
    bool lit = (p->flags & PACKET_LIT) != 0;
    if (lit) {
        p->lightSet = gDrawState.lightSet;
        p->ambient = gDrawState.matAmbient;
        p->diffuse = gDrawState.matDiffuse;
        p->specular = gDrawState.matSpecular;
    }
    const float* m = gTransformMatrix;
    // The model drawer hands over vertices it has already placed, with the identity in force:
    // they are taken as the identity gives every finite vertex (x + 0: a -0 becomes 0, as
    // there), without the products.
    const bool identity = std::memcmp(m, kIdentityMatrix, sizeof kIdentityMatrix) == 0;
    for (int i = 0; i < count; ++i) {
        const PacketChunkVertex& s = mv[kind == ChunkKind::Indexed ? indices[i] : t[i].index];
        float pos[3], nrm[3] = {0, 0, 0};
        if (identity) {
            pos[0] = s.x + 0.0f;
            pos[1] = s.y + 0.0f;
            pos[2] = s.z + 0.0f;
            if (kind != ChunkKind::Uv) {
                const float k = kind == ChunkKind::UvBack ? -1.0f : 1.0f;
                const float nx = k * s.nx, ny = k * s.ny, nz = k * s.nz;
                nrm[0] = nx + ny * 0.0f + nz * 0.0f;
                nrm[1] = nx * 0.0f + ny + nz * 0.0f;
                nrm[2] = nx * 0.0f + ny * 0.0f + nz;
            }
        } else {
            Transform(m, s.x, s.y, s.z, pos);
            if (kind == ChunkKind::Indexed || kind == ChunkKind::UvNormal) TransformNormal(m, s.nx, s.ny, s.nz, nrm);
            if (kind == ChunkKind::UvBack) TransformNormal(m, -s.nx, -s.ny, -s.nz, nrm);
        }
        uint32_t c = s.colour;
        if (kind == ChunkKind::Indexed && gDrawState.matDiffuse != 0xFFFFFFFFu) c = gDrawState.matDiffuse;
        float u = 0, v = 0;
        if (kind != ChunkKind::Indexed) { u = t[i].u / 256.0f; v = t[i].v / 256.0f; }
        o[i] = PacketVertex{pos[0], pos[1], pos[2], nrm[0], nrm[1], nrm[2], u, v, c};
    }
    PacketSubmit(linkMode, count);
}
}  // namespace

namespace {
// A z of 0 or above (behind the eye, or a screen depth of 0) and NaN give key 0; anything
// nearer than the key can say gives 0x1FFFF.
uint32_t KeyOf(float z) {
    if (!(z < 0.0f)) return 0;
    float k = -65536.0f / z;
    if (!(k < float(PACKET_KEY_MAX))) return PACKET_KEY_MAX;
    return uint32_t(k);
}
}  // namespace

uint32_t PacketDepthKey(float z) { return KeyOf(z + float(gDrawState.depthBias)); }

PacketVertex* PacketBegin(uint32_t prim, uint32_t flags, int32_t texture, int vertices) {
    if (vertices < 0) vertices = 0;
    Packet* p = Reserve(size_t(vertices) * sizeof(PacketVertex));
    FillHead(p, prim, flags, texture);
    return Payload(p);
}

int PacketSubmit(int linkMode, int used) {
    Packet* p = sCurrent;
    if (!p) return -1;
    sCurrent = nullptr;
    if (IsDropped(p)) {
        ++sDropped;
        return -1;
    }
    if (p->flags & PACKET_MODEL) {
        used = 0;
    }
    p->count = uint32_t(used);
    // Give back the room the builder reserved but did not use.
    size_t end = size_t(reinterpret_cast<uint8_t*>(p) - sBuffer) + kHead +
                 (((p->flags & PACKET_MODEL) ? sizeof(PacketModelData) : size_t(used) * sizeof(PacketVertex) + 7) & ~size_t(7));
    if (end < sWrite) sWrite = end;

    const PacketVertex* v = Payload(p);
    const PacketModelData* md = reinterpret_cast<const PacketModelData*>(v);

    if (p->flags & PACKET_OVERLAY) {
        float z = (p->flags & PACKET_MODEL) ? md->m[14] : (used > 0 ? v[0].z : 0.0f);
        p->key = PACKET_KEY_OVERLAY + (KeyOf(z) >> 9);
    } else {
        bool translucent;
        if (linkMode == 0) {
            translucent = false;
            p->flags &= ~PACKET_BLEND_MASK;
        } else if (linkMode == 1) {
            translucent = true;
        } else {
            translucent = p->texture >= 0 && TextureHasAlpha(p->texture) != 0;
            if (!translucent) {
                if (p->flags & PACKET_MODEL) {
                    const PacketModelEntry* e = md->block;
                    int n = e ? reinterpret_cast<const uint16_t*>(e)[-1] : 0;
                    for (int i = 1; i < n && !translucent; ++i) translucent = (e[i].colour >> 24) < 254;
                } else {
                    for (int i = 0; i < used && !translucent; ++i) translucent = (v[i].colour >> 24) < 254;
                }
            }
        }
        if (!translucent && gDrawState.blendMode == 0) {
            DrawPacket(p);
            return -1;
        }
        float z;
        if (p->flags & PACKET_MODEL) {
            z = md->m[14];  // the model's origin
        } else {
            double sum = 0;
            for (int i = 0; i < used; ++i) sum += v[i].z;
            z = used > 0 ? float(sum / used) : 0.0f;
        }
        p->key = PacketDepthKey(z);
    }
    int bucket = int(p->key >> 8);
    p->next = sTable[bucket];
    sTable[bucket] = p;
    return bucket;
}

// ---- builders ----
void PacketStrip3DTex(int count, const PacketTexVertex* v) { StripTex(count, v, true); }
void PacketStrip2DTex(int count, const PacketTexVertex* v) { StripTex(count, v, false); }
void PacketStrip2DTexSprite(int count, const PacketTexVertex* v) { StripTex(count, v, false); }
void PacketStrip2DColour(int count, const PacketColVertex* v) {
    ColourPrim(PACKET_PRIM_TRISTRIP, v, count, false, gDrawState.linkMode);
}
void PacketStrip3DColour(const PacketColVertex* v, int count) {
    ColourPrim(PACKET_PRIM_TRISTRIP, v, count, true, gDrawState.linkMode);
}
void PacketFan3DColour(const PacketColVertex* v, int count, int linkMode) {
    ColourPrim(PACKET_PRIM_TRIFAN, v, count, true, linkMode);
}
void PacketFan2DColour(const PacketColVertex* v, int count, int linkMode) {
    ColourPrim(PACKET_PRIM_TRIFAN, v, count, false, linkMode);
}

void PacketLines3D(int count, const float* positions) {
    if (count <= 0 || !positions) return;
    PacketVertex* o = PacketBegin(PACKET_PRIM_LINELIST, PACKET_WORLD, -1, count);
    for (int i = 0; i < count; ++i) {
        float p[3];
        Transform(gTransformMatrix, positions[3 * i], positions[3 * i + 1], positions[3 * i + 2], p);
        SetVertex(&o[i], p[0], p[1], p[2], 0, 0, gDrawState.lineColour);
    }
    PacketSubmit(gDrawState.linkMode, count);
}

void PacketLineStrip2D(int count, const float* points, float depth) {
    if (count <= 0 || !points) return;
    PacketVertex* o = PacketBegin(PACKET_PRIM_LINESTRIP, 0, -1, count);
    float z = ScreenZ(depth);
    for (int i = 0; i < count; ++i) SetVertex(&o[i], points[2 * i], points[2 * i + 1], z, 0, 0, gDrawState.lineColour);
    PacketSubmit(gDrawState.linkMode, count);
}

void PacketChunkStrip(const uint16_t* indices, const PacketChunkVertex* mv, int count, uint32_t flags) {
    ChunkStrip(ChunkKind::Indexed, indices, nullptr, mv, count, flags, 2);
}
void PacketChunkStripUvNormal(const PacketUvIndex* t, const PacketChunkVertex* mv, int count, uint32_t flags,
                              int linkMode) {
    ChunkStrip(ChunkKind::UvNormal, nullptr, t, mv, count, flags, linkMode);
}
void PacketChunkStripUv(const PacketUvIndex* t, const PacketChunkVertex* mv, int count, uint32_t flags,
                        int linkMode) {
    ChunkStrip(ChunkKind::Uv, nullptr, t, mv, count, flags, linkMode);
}
void PacketChunkStripUvBack(uint32_t flags, const PacketUvIndex* t, const PacketChunkVertex* mv, int count,
                            int linkMode) {
    ChunkStrip(ChunkKind::UvBack, nullptr, t, mv, count, flags, linkMode);
}

void PacketModel(const PacketModelEntry* block, int linkMode) {
    if (!block) return;
    Packet* p = Reserve(sizeof(PacketModelData));
    FillHead(p, PACKET_PRIM_TRISTRIP, PACKET_MODEL | PACKET_WORLD, gDrawState.modelTexture);
    auto* md = reinterpret_cast<PacketModelData*>(Payload(p));
    std::memcpy(md->m, gTransformMatrix, sizeof md->m);
    md->block = block;
    PacketSubmit(linkMode, 0);
}

// ---- material and field of view ----
void RenderSetMaterial(int srcBlend, int dstBlend, uint32_t diffuse, uint32_t ambient, uint32_t specular) {
    if (srcBlend == 1 && dstBlend == 1) gDrawState.blendMode = 1;
    else if (dstBlend == 4) gDrawState.blendMode = srcBlend == 1 ? 1 : srcBlend == 0 ? 3 : 0;
    else gDrawState.blendMode = 0;
    gDrawState.matDiffuse = diffuse;
    gDrawState.matAmbient = ambient;
    gDrawState.matSpecular = specular;
}

void RenderSetFov(int32_t angle) {
    if (angle <= 0) return;
    // Asked for by every model draw, nearly always with the angle of the one before.
    static int32_t lastAngle = 0;
    static float lastFov = 0.0f, lastFocal = 0.0f;
    if (angle != lastAngle) {
        lastFov = float(double(angle) * 2.0 * M_PI / 65536.0);
        lastFocal = float(640.0 / (2.0 * std::tan(double(lastFov) / 2.0)));
        lastAngle = angle;
    }
    gDrawState.fovAngle = angle;
    gDrawState.fov = lastFov;
    gDrawState.focal = lastFocal;
}

// ---- per step ----
void PacketBufferReset(int drawFlag) {
    gDrawState.packetDrawFlag = drawFlag;
    std::memset(gLightSets, 0, sizeof gLightSets);
    gDrawState.lightSetCount = 1;
    gDrawState.lightSet = 0;
    gDrawState.colourOverride = 0;
    gDrawState.cullWord = 0;
    for (auto& b : sTable) b = nullptr;
    gDrawState.overlayWord = 0;
    gDrawState.depthOffWord = 0;
    if (sWrite > sPeak) sPeak = sWrite;
    sWrite = 0;
    sCurrent = nullptr;
    sStepFull = false;
}

int DrawPacketList(Packet* list) {
    Packet* sub[256];
    for (auto& s : sub) s = nullptr;
    // The bucket list runs newest first; pushing each at the head of its sub-list restores
    // submission order within equal keys.
    for (Packet* p = list; p;) {
        Packet* n = p->next;
        unsigned k = p->key & 0xFF;
        p->next = sub[k];
        sub[k] = p;
        p = n;
    }
    int drawn = 0;
    for (auto* s : sub) {
        for (Packet* p = s; p;) {
            Packet* n = p->next;
            // Sorted packets lie scattered in the buffer: the next one's head and first
            // vertices are fetched while this one draws.
            if (n) {
                __builtin_prefetch(n);
                __builtin_prefetch(reinterpret_cast<const uint8_t*>(n) + 64);
                __builtin_prefetch(reinterpret_cast<const uint8_t*>(n) + 128);
            }
            DrawPacket(p);
            ++drawn;
            p = n;
        }
    }
    return drawn;
}

void DrawFrameOutput() {
    if (!gDrawState.packetDrawFlag) return;
    int mode = gDrawState.projMode;
    for (int b = 0; b < OT_BUCKETS; ++b)
        if (sTable[b]) DrawPacketList(sTable[b]);
    gDrawState.projMode = 2;
    DrawBatchFlush();
    SidePanelsDraw();
    DrawBatchFlush();
    if (sTable[OT_BUCKETS]) DrawPacketList(sTable[OT_BUCKETS]);
    DrawBatchFlush();
    DebugOverlay();
    DrawBatchFlush();
    TextQueueFlush();
    DrawBatchFlush();
    gDrawState.projMode = mode;
}

Packet* OrderingTableBucket(int bucket) {
    return (bucket >= 0 && bucket <= OT_BUCKETS) ? sTable[bucket] : nullptr;
}
size_t PacketBufferUsed() { return sWrite; }
size_t PacketBufferPeak() { return sWrite > sPeak ? sWrite : sPeak; }
uint64_t PacketBufferDropped() { return sDropped; }
