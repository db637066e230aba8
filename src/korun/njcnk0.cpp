/*
 * Turns a chunk file image into native model records and draws them. njCnkModelFileRead steps
 * through the image with krChunkNext, checks the node tree and texture list into staging vectors,
 * then copies those into a single heap block. Drawing puts a node's transform on the current
 * matrix, fills the shared vertex buffer from its vertex list, then emits packets that index that
 * buffer. The list walkers do not know how long a list is, so they depend on the reader's checks
 * and on the end chunk it appends.
 */
#include "src/korun/njcnk0.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krbytes.h"
#include "src/korun/krmem.h"
#include "src/korun/njmat0.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/texture.h"
#include "win/api/transform.h"

PacketChunkVertex njCnkVertexBuffer[NJ_VERTEX_SLOTS];
int njCnkLightMode = 5;
int njCnkTwoSided = 0;
uint32_t njCnkModelColour = 0xFFFFFFFFu;
int njCnkTextureNumber = 0;

namespace {

// POF0 is absent from the table, so a pointer list that follows a skipped chunk is itself reported
// as unknown and skipped by its size.
bool Recognised(uint32_t tag) {
    static const uint32_t kTags[] = {NJ_TAG_NJCM, NJ_TAG('N', 'J', 'B', 'M'), NJ_TAG_NJTL, NJ_TAG_NMDM, NJ_TAG_NCAM,
                                     NJ_TAG('N', 'J', 'C', 'A'), NJ_TAG('N', 'J', 'L', 'I'), NJ_TAG('N', 'J', 'I', 'N'),
                                     NJ_TAG('N', 'L', 'I', 'M'), NJ_TAG('N', 'S', 'S', 'M')};
    for (uint32_t t : kTags)
        if (t == tag) return true;
    return false;
}
uint32_t TagOf(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

uint32_t krChunkNext(uint32_t* tag, const uint8_t* base, uint32_t size, uint32_t* offset, KRCHUNK* chunk,
                     int noFixup) {
    uint32_t at = *offset;
    KRASSERT(at <= size && size - at >= 8);
    // The assertion is soft, so the test is made again to leave. Subtracting once at <= size is
    // known avoids a sum that could wrap.
    if (at > size || size - at < 8) return 0;
    const uint32_t t = TagOf(base + at);
    if (!Recognised(t)) {
        *tag = NJ_TAG_UNKNOWN;
        *offset = at + 8;
        return NJ_TAG_UNKNOWN;
    }
    const uint32_t len = krLeU32(base + at + 4);
    KRASSERT(len <= size - at - 8);
    if (len > size - at - 8) return 0;
    *chunk = KRCHUNK{base + at + 8, len, nullptr, 0};
    uint32_t next = at + 8 + len;
    if (size - next >= 8 && TagOf(base + next) == NJ_TAG_POF0) {
        const uint32_t plen = krLeU32(base + next + 4);
        KRASSERT(plen <= size - next - 8);
        if (plen > size - next - 8) return 0;
        // noFixup hides the list, but next still moves past it; otherwise the following call would
        // take the POF0 head for a chunk of its own.
        if (!noFixup) {
            chunk->pof = base + next + 8;
            chunk->pofSize = plen;
        }
        next += 8 + plen;
    }
    *tag = t;
    *offset = next;
    return t;
}

// Walks the entries with a running word index and sets a bit per pointer. Bytes 0x41 0x42 are
// distances 1 and 2, so words 1 and 3 are marked and words[0] becomes 0x0A. Without a list the map
// stays zero, and the readers then accept nothing but null pointers.
int krChunkPointerMap(const KRCHUNK* chunk, uint8_t* words) {
    const uint32_t nwords = chunk->size / 4;
    if (nwords > 0) std::memset(words, 0, (nwords + 7) / 8);  // a chunk of no words may pass no map
    uint64_t at = 0;  // word index of the previous pointer
    const uint8_t* p = chunk->pof;
    const uint8_t* end = p ? p + chunk->pofSize : p;
    while (p && p < end) {
        const uint8_t b = *p;
        uint32_t dist;
        int len;
        switch (b >> 6) {
            case 0: ++p; continue;
            case 1: dist = b & 0x3F; len = 1; break;
            case 2: dist = uint32_t(b & 0x3F) << 8; len = 2; break;
            default: dist = uint32_t(b & 0x3F) << 24; len = 4; break;
        }
        if (end - p < len) return 0;
        // For 0x81 0x02 dist starts as 0x100 and gains 2, a distance of 258 words.
        for (int i = 1; i < len; ++i) dist |= uint32_t(p[i]) << (8 * (len - 1 - i));
        p += len;
        at += dist;
        if (at >= nwords) return 0;
        words[at / 8] |= uint8_t(1u << (at % 8));
    }
    return 1;
}

// ---- the model file reader ----
namespace {
struct StageModel {
    std::vector<uint32_t> vlist;
    std::vector<uint16_t> plist;
    bool hasV = false, hasP = false;
    float centre[3], radius;
};
// Links are indices, since a push_back can move the elements and leave pointers dangling. They
// become pointers when the block is laid out.
struct StageNode {
    uint32_t flags;
    int model;  // -1 none
    float pos[3], quat[3], scale[3], qw;
    int child = -1, sibling = -1;
};

// Reads the tree of one chunk. Ok() has to run before Node(), because it fills the bitmap that Ptr
// consults; until then non-null pointers are refused. The chunk is held by reference and must
// outlive the reader.
class ModelReader {
public:
    ModelReader(const KRCHUNK& c) : c_(c), map_((c.size / 4 + 7) / 8) {}
    bool Ok() { return krChunkPointerMap(&c_, map_.data()) != 0; }
    // The target of the pointer word at off: true with 0 for null, true with the offset for a
    // listed pointer into the data, false otherwise.
    bool Ptr(uint32_t off, uint32_t* target) const {
        if (off % 4 || off > c_.size || c_.size - off < 4) return false;
        const uint32_t v = krLeU32(c_.data + off);
        *target = v;
        if (v == 0) return true;
        const uint32_t w = off / 4;
        // A target is known to have just its first byte inside the data, so callers still need
        // Fits for the record that starts there.
        return (map_[w / 8] >> (w % 8) & 1) && v < c_.size;
    }
    bool Fits(uint32_t off, uint32_t len) const { return off <= c_.size && c_.size - off >= len; }
    const uint8_t* At(uint32_t off) const { return c_.data + off; }

    std::vector<StageNode> nodes;
    std::vector<StageModel> models;

    // The node tree from off; -1 for a broken tree.
    int Node(uint32_t off, int depth) {
        // Siblings are followed by the loop and children by recursion, so depth counts child
        // levels and a long sibling chain costs no stack.
        if (depth > NJ_DEPTH_MAX) return -1;
        int first = -1, prev = -1;
        while (true) {
            // An offset met twice is refused, so cycles and subtrees shared by two parents both
            // fail.
            if (!Fits(off, 56) || seen_.count(off) || int(nodes.size()) >= NJ_NODE_MAX) return -1;
            seen_[off] = 1;
            const uint8_t* p = At(off);
            StageNode n{};
            n.flags = krLeU32(p);
            for (int i = 0; i < 3; ++i) {
                n.pos[i] = krLeF32(p + 8 + 4 * i);
                n.quat[i] = krLeF32(p + 20 + 4 * i);
                n.scale[i] = krLeF32(p + 32 + 4 * i);
            }
            n.qw = krLeF32(p + 52);
            uint32_t m, child, sib;
            if (!Ptr(off + 4, &m) || !Ptr(off + 44, &child) || !Ptr(off + 48, &sib)) return -1;
            n.model = -1;
            if (m && (n.model = Model(m)) < 0) return -1;
            // The index is taken before the children are read, so parents are stored ahead of
            // their children and the root gets index 0, which njCnkModelFileRead tests for.
            const int idx = int(nodes.size());
            nodes.push_back(n);
            if (first < 0) first = idx;
            if (prev >= 0) nodes[size_t(prev)].sibling = idx;
            if (child) {
                const int ci = Node(child, depth + 1);
                if (ci < 0) return -1;
                // Looked up again by index, because the recursive call may have moved the vector's
                // elements.
                nodes[size_t(idx)].child = ci;
            }
            prev = idx;
            if (!sib) return first;
            off = sib;
        }
    }

private:
    // Nodes that point at the same offset share one model index, so the lists of a shared model
    // are copied once.
    int Model(uint32_t off) {
        auto it = modelAt_.find(off);
        if (it != modelAt_.end()) return it->second;
        if (!Fits(off, 24)) return -1;
        StageModel m{};
        uint32_t v, pl;
        if (!Ptr(off, &v) || !Ptr(off + 4, &pl)) return -1;
        for (int i = 0; i < 3; ++i) m.centre[i] = krLeF32(At(off + 8 + 4 * i));
        m.radius = krLeF32(At(off + 20));
        if (v && !(m.hasV = VertexList(v, &m.vlist))) return -1;
        if (pl && !(m.hasP = PolygonList(pl, &m.plist))) return -1;
        models.push_back(std::move(m));
        return modelAt_[off] = int(models.size() - 1);
    }

    // Copies chunks until a type it does not handle, which it replaces with a plain 0xFF. stride
    // is the words per vertex: type 41 with 3 vertices takes 2 + 3 * 6 = 20 words, 80 bytes.
    bool VertexList(uint32_t off, std::vector<uint32_t>* out) {
        while (true) {
            if (!Fits(off, 4)) return false;
            const uint32_t head = krLeU32(At(off));
            const int type = int(head & 0xFF);
            int stride = 0;
            switch (type) {
                case 0: out->push_back(head); off += 4; continue;
                case 34: stride = 3; break;
                case 35: stride = 4; break;
                case 41: stride = 6; break;
                case 42: stride = 7; break;
                default: out->push_back(0xFF); return true;  // the end, or a chunk the drawer stops at
            }
            if (!Fits(off, 8)) return false;
            const uint32_t first = krLeU16(At(off + 4)), count = krLeU16(At(off + 6));
            // The drawer makes the same test but stops the program, so such a list is refused here
            // while the file can still be rejected.
            if (first + count >= uint32_t(NJ_VERTEX_SLOTS)) return false;
            const uint32_t words = 2 + count * uint32_t(stride);
            if (!Fits(off, words * 4)) return false;
            for (uint32_t i = 0; i < words; ++i) out->push_back(krLeU32(At(off + 4 * i)));
            off += words * 4;
        }
    }

    // Copies the chunks the walkers know; a prepared vertex block gets a null chunk in front
    // when that keeps its floats 4-byte aligned.
    bool PolygonList(uint32_t off, std::vector<uint16_t>* out) {
        while (true) {
            if (!Fits(off, 2)) return false;
            const uint16_t head = krLeU16(At(off));
            const int type = head & 0xFF;
            // Length of the whole chunk, head included: a strip chunk with 9 in its size word is
            // 11 words, 22 bytes. Where the size must be read first, Fits covers the words up to
            // it.
            uint32_t words;
            if (type == 255 || type >= 128) {
                out->push_back(0xFF);
                return true;
            } else if (type < 8) {
                words = 1;
            } else if (type < 16) {
                words = 2;
            } else if (type >= 32 && type < 56) {
                if (!Fits(off, 6)) return false;
                words = 2u + krLeU16(At(off + 4));
            } else {
                if (!Fits(off, 4)) return false;
                words = 2u + krLeU16(At(off + 2));
            }
            if (!Fits(off, words * 2)) return false;
            // A material holds a colour (two words) for each of its bits: diffuse, ambient, specular.
            if (type >= 17 && type <= 23 && words < 2u + 2u * uint32_t(__builtin_popcount(unsigned(type - 16))))
                return false;
            if (type == 66 || type == 69) {
                // A count of n needs exactly 4 + 12n words, 28 for n = 2, because the drawer steps
                // by the count and not by the size. Testing words < 4 first ensures the count word
                // lies in the chunk.
                if (words < 4 || 4u + 12u * krLeU16(At(off + 6)) != words) return false;
                // With 5 words already out the block would start at byte 10; the null chunk moves
                // it to 12, and its 8-byte head puts the entries at 20.
                if (out->size() % 2) out->push_back(0);
            }
            for (uint32_t i = 0; i < words; ++i) out->push_back(krLeU16(At(off + 2 * i)));
            off += words * 2;
        }
    }

    const KRCHUNK& c_;
    std::vector<uint8_t> map_;
    std::map<uint32_t, int> seen_;
    std::map<uint32_t, int> modelAt_;
};

struct StageTexList {
    // Tells a list of zero names from a file without a list, and makes later NJTL chunks be passed
    // over.
    bool present = false;
    std::vector<std::string> names;
    std::vector<uint32_t> attrs;
};

bool ReadTexList(const KRCHUNK& c, StageTexList* out) {
    std::vector<uint8_t> map((c.size / 4 + 7) / 8);
    if (!krChunkPointerMap(&c, map.data())) return false;
    auto ptr = [&](uint32_t off, uint32_t* t) {
        if (off % 4 || off > c.size || c.size - off < 4) return false;
        *t = krLeU32(c.data + off);
        const uint32_t w = off / 4;
        return *t == 0 || ((map[w / 8] >> (w % 8) & 1) && *t < c.size);
    };
    uint32_t names;
    if (!ptr(0, &names) || c.size < 8) return false;
    const uint32_t count = krLeU32(c.data + 4);
    if (count > uint32_t(TEXTURE_TABLE_SIZE)) return false;
    // The sum is done in 64 bits so that a large names offset cannot wrap it past the check.
    if (count && (!names || uint64_t(names) + 12ull * count > c.size)) return false;
    out->present = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name;
        if (!ptr(names + 12 * i, &name)) return false;
        std::string s;
        if (name) {
            // The search is held to the rest of the chunk, so a name without a terminator is
            // refused.
            const uint8_t* z = static_cast<const uint8_t*>(std::memchr(c.data + name, 0, c.size - name));
            if (!z) return false;
            s.assign(reinterpret_cast<const char*>(c.data + name), size_t(z - (c.data + name)));
        }
        out->names.push_back(s);
        out->attrs.push_back(krLeU32(c.data + names + 12 * i + 4));
    }
    return true;
}

// A bump allocator over the native block.
struct Arena {
    uint8_t* base;
    size_t used, cap;
    // Rounds used up to a multiple of 8, then hands out n elements: after 13 bytes the next record
    // starts at 16. used grows even when the block is too small, which the assertion closing the
    // layout relies on.
    template <typename T>
    T* Take(size_t n) {
        used = (used + 7) & ~size_t(7);
        T* p = reinterpret_cast<T*>(base + used);
        used += sizeof(T) * n;
        return used <= cap ? p : nullptr;
    }
};
}  // namespace

// The first NJTL and the first NJCM chunk are used and later ones passed over. An empty image is
// no error: it gives a block with null root and texlist and a nodeCount of 0.
NJMODELFILE* njCnkModelFileRead(const uint8_t* image, uint32_t size) {
    KRASSERT(image != nullptr || size == 0);
    if (!image && size) return nullptr;
    std::vector<StageNode> nodes;
    std::vector<StageModel> models;
    StageTexList tex;
    bool haveTree = false;
    uint32_t off = 0;
    while (off < size) {
        uint32_t tag = 0;
        KRCHUNK c{};
        if (!krChunkNext(&tag, image, size, &off, &c, 0)) return nullptr;
        if (tag == NJ_TAG_UNKNOWN) {
            // Not ours: skip the data by the size in its head.
            const uint32_t len = krLeU32(image + off - 4);
            KRASSERT(len <= size - off);
            if (len > size - off) return nullptr;
            // off already stands after the 8-byte head, so just the data length is added.
            off += len;
        } else if (tag == NJ_TAG_NJTL && !tex.present) {
            const bool ok = ReadTexList(c, &tex);
            KRASSERT(ok);
            if (!ok) return nullptr;
        } else if (tag == NJ_TAG_NJCM && !haveTree) {
            ModelReader r(c);
            const bool ok = r.Ok() && r.Node(0, 0) == 0;
            KRASSERT(ok);
            if (!ok) return nullptr;
            nodes = std::move(r.nodes);
            models = std::move(r.models);
            haveTree = true;
        }
    }
    // Lay the native records out in one block.
    size_t need = sizeof(NJMODELFILE) + 64;
    // The extra bytes cover Take's rounding, at most 7 per call: a model makes up to three calls,
    // hence 24. A 5-letter name takes 6 bytes plus 7, the 5 + 8 reserved below. A new Take needs
    // its own share here, because the results are used without a null test.
    need += nodes.size() * (sizeof(NJS_CNK_OBJECT) + 8) + models.size() * (sizeof(NJS_CNK_MODEL) + 24);
    for (const StageModel& m : models) need += m.vlist.size() * 4 + m.plist.size() * 2;
    need += sizeof(NJS_TEXLIST) + 8 + tex.names.size() * (sizeof(NJS_TEXNAME) + 8);
    for (const std::string& s : tex.names) need += s.size() + 8;
    auto* block = static_cast<uint8_t*>(kr_mem_alloc(krMemHeap, nullptr, need, 0));
    KRASSERT(block != nullptr);
    if (!block) return nullptr;
    krMemSetName(block, "Model File");
    Arena a{block, 0, need};
    auto* f = a.Take<NJMODELFILE>(1);
    *f = NJMODELFILE{nullptr, nullptr, int32_t(nodes.size())};
    std::vector<NJS_CNK_MODEL*> nm(models.size());
    for (size_t i = 0; i < models.size(); ++i) {
        const StageModel& s = models[i];
        NJS_CNK_MODEL* m = nm[i] = a.Take<NJS_CNK_MODEL>(1);
        *m = NJS_CNK_MODEL{nullptr, nullptr, {s.centre[0], s.centre[1], s.centre[2]}, s.radius};
        if (s.hasV) {
            auto* v = a.Take<uint32_t>(s.vlist.size());
            std::memcpy(v, s.vlist.data(), s.vlist.size() * 4);
            m->vlist = v;
        }
        if (s.hasP) {
            auto* p = a.Take<uint16_t>(s.plist.size());
            std::memcpy(p, s.plist.data(), s.plist.size() * 2);
            m->plist = p;
        }
    }
    // The array is taken whole before links are set, so a child or sibling with a higher index
    // already has its address.
    auto* no = nodes.empty() ? nullptr : a.Take<NJS_CNK_OBJECT>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const StageNode& s = nodes[i];
        NJS_CNK_OBJECT& n = no[i];
        n.evalflags = s.flags;
        n.model = s.model >= 0 ? nm[size_t(s.model)] : nullptr;
        for (int k = 0; k < 3; ++k) {
            n.pos[k] = s.pos[k];
            n.quat[k] = s.quat[k];
            n.scale[k] = s.scale[k];
        }
        n.qw = s.qw;
        n.child = s.child >= 0 ? &no[s.child] : nullptr;
        n.sibling = s.sibling >= 0 ? &no[s.sibling] : nullptr;
    }
    f->root = no;
    if (tex.present) {
        NJS_TEXLIST* tl = f->texlist = a.Take<NJS_TEXLIST>(1);
        tl->nbTexture = uint32_t(tex.names.size());
        tl->textures = tex.names.empty() ? nullptr : a.Take<NJS_TEXNAME>(tex.names.size());
        for (size_t i = 0; i < tex.names.size(); ++i) {
            char* s = a.Take<char>(tex.names[i].size() + 1);
            std::memcpy(s, tex.names[i].c_str(), tex.names[i].size() + 1);
            tl->textures[i] = NJS_TEXNAME{s, tex.attrs[i], 0};
        }
    }
    KRASSERT(a.used <= a.cap);
    return f;
}

// ---- drawing ----
namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

float Fw(const uint32_t* w) {
    float f;
    std::memcpy(&f, w, 4);
    return f;
}

// Multiplies row vectors by the matrix, so the translation sits in m[12] to m[14]. Normals leave
// it out and are not brought back to unit length, so a scaling matrix gives scaled normals.
void Vertices(const uint32_t* in, int first, int count, int stride, bool normals, bool colour) {
    const float* m = &krMatrixCurrent.m[0][0];
    for (int i = 0; i < count; ++i, in += stride) {
        PacketChunkVertex& o = njCnkVertexBuffer[first + i];
        const float x = Fw(in), y = Fw(in + 1), z = Fw(in + 2);
        o.x = x * m[0] + y * m[4] + z * m[8] + m[12];
        o.y = x * m[1] + y * m[5] + z * m[9] + m[13];
        o.z = x * m[2] + y * m[6] + z * m[10] + m[14];
        if (normals) {
            const float nx = Fw(in + 3), ny = Fw(in + 4), nz = Fw(in + 5);
            o.nx = nx * m[0] + ny * m[4] + nz * m[8];
            o.ny = nx * m[1] + ny * m[5] + nz * m[9];
            o.nz = nx * m[2] + ny * m[6] + nz * m[10];
        } else {
            o.nx = o.ny = o.nz = 0.0f;
        }
        // The colour comes after the position at word 3, or after the normal at word 6.
        o.colour = colour ? in[normals ? 6 : 3] : 0xFFFFFFFFu;
        o.flags = 0;
    }
}

uint32_t Word32(const uint16_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 16; }

int LinkMode(int chunkFlags) { return (chunkFlags & 0x8) ? 1 : 2; }

// The strips of a strip chunk: [size, count, strips...] within end. A strip that names a slot
// beyond the buffer or runs past the chunk ends the chunk.
void Strips(const uint16_t* p, const uint16_t* end, int chunkFlags, bool uv) {
    const int per = uv ? 3 : 1;
    while (p < end) {
        const int16_t n = int16_t(*p++);
        // The sign picks the cull flag: -5 is a strip of 5 corners drawn with PACKET_CULL_CCW.
        if (n == 0) return;
        const int len = n < 0 ? -n : n;
        // The length must be known to fit before the loop below reads the slots, and the slots are
        // checked before the strip is emitted. A bad strip is therefore dropped whole, while those
        // before it stay drawn.
        if (end - p < len * per) return;
        for (int i = 0; i < len; ++i)
            if (p[i * per] >= NJ_VERTEX_SLOTS) return;
        const uint32_t flags = n < 0 ? PACKET_CULL_CCW : 0;
        const float* saved = gTransformMatrix;
        gTransformMatrix = kIdentity;  // the buffer already holds view-space vertices
        if (!uv) {
            PacketChunkStrip(p, njCnkVertexBuffer, len, flags);
        } else {
            auto* t = reinterpret_cast<const PacketUvIndex*>(p);
            if (njCnkLightMode == 5) {
                PacketChunkStripUv(t, njCnkVertexBuffer, len, flags, LinkMode(chunkFlags));
            } else {
                PacketChunkStripUvNormal(t, njCnkVertexBuffer, len, flags, LinkMode(chunkFlags));
                if ((chunkFlags & 0x10) && njCnkTwoSided)
                    PacketChunkStripUvBack(flags, t, njCnkVertexBuffer, len, LinkMode(chunkFlags));
            }
        }
        gTransformMatrix = saved;
        p += len * per;
    }
}
}  // namespace

void njCnkVertexList(const uint32_t* v) {
    if (!v) return;
    while (true) {
        const int type = int(v[0] & 0xFF);
        int stride;
        switch (type) {
            case 0: ++v; continue;
            case 34: stride = 3; break;
            case 35: stride = 4; break;
            case 41: stride = 6; break;
            case 42: stride = 7; break;
            default: return;
        }
        // Both fields share a word in the native copy: 0x0003000A is first slot 10, count 3.
        const int first = int(v[1] & 0xFFFF), count = int(v[1] >> 16);
        if (first + count >= NJ_VERTEX_SLOTS) FatalStop();
        Vertices(v + 2, first, count, stride, type >= 41, type == 35 || type == 42);
        // Has to follow Vertices, which has just written white and cleared the flags. Type 42
        // brings its own colour and is not marked as lit.
        if (type == 41)
            for (int i = 0; i < count; ++i) {
                njCnkVertexBuffer[first + i].colour = njCnkModelColour;
                njCnkVertexBuffer[first + i].flags = uint8_t(PACKET_LIT);
            }
        v += 2 + count * stride;
    }
}

void njCnkPolygonList(const uint16_t* p) {
    if (!p) return;
    while (true) {
        const int type = p[0] & 0xFF, cflags = p[0] >> 8;
        if (type == 0) {
            ++p;
        } else if (type == 8) {
            njCnkTextureNumber = p[1] & 0x1FFF;
            if (gTextureList && njCnkTextureNumber < gTextureListCount) {
                const int32_t h = gTextureList[njCnkTextureNumber];
                // A handle of 0 or less leaves the previous model texture in force, as does a
                // number outside the list.
                gPacketModelTexture = h > 0 ? h : gPacketModelTexture;
            }
            p += 2;
        } else if (type == 17 || type == 18 || type == 19 || type == 20 || type == 23) {
            // These values stand in for colours the chunk lacks. Those present are packed in the
            // order diffuse, ambient, specular, so c moves on after a colour is read.
            uint32_t d = 0xFFFFFFFFu, a = 0, s = 0x0F000000u;
            const uint16_t* c = p + 2;
            if (type == 17 || type == 19 || type == 23) { d = Word32(c); c += 2; }
            if (type == 18 || type == 19 || type == 23) { a = Word32(c); c += 2; }
            if (type == 20 || type == 23) s = Word32(c);
            RenderSetMaterial(cflags & 7, (cflags >> 3) & 7, d, a, s);
            p += 2 + p[1];
        } else if (type == 64 || type == 65) {
            const uint16_t* end = p + 2 + p[1];
            // Skips the head, the size and a third word that is not used. With a size of 0 the
            // start is already past end and nothing is drawn.
            Strips(p + 3, end, cflags, type == 65);
            p = end;
        } else if (type == 66 || type == 69) {
            const int n = p[3];
            const float* saved = gTransformMatrix;
            // These entries bypass the vertex buffer and so have not been transformed yet, unlike
            // strips, which get the identity.
            gTransformMatrix = &krMatrixCurrent.m[0][0];
            if (n > 0) PacketModel(reinterpret_cast<const PacketModelEntry*>(p + 4), LinkMode(cflags));
            gTransformMatrix = saved;
            p += 4 + 12 * n;
        } else {
            return;  // the end, or a chunk this drawer does not draw
        }
    }
}

void njCnkModelDraw(const NJS_CNK_MODEL* model) {
    if (!model) return;
    // Must come first, since strips index the slots it fills. Slots it does not touch keep what an
    // earlier model left there.
    njCnkVertexList(model->vlist);
    njCnkPolygonList(model->plist);
}

// Children are drawn before the matrix is restored and so inherit this node's transform; the next
// sibling starts from the parent's matrix again.
void njCnkObjectDraw(const NJS_CNK_OBJECT* node) {
    for (; node; node = node->sibling) {
        const KRMATRIX outer = krMatrixCurrent;
        const int pushed = njPushMatrixEx();
        const uint32_t f = node->evalflags;
        // njTranslate moves along the matrix's present axis rows, so it runs before this node's
        // rotation and scale change them; later, the position would be turned and scaled too.
        if (!(f & NJD_EVAL_UNIT_POS)) njTranslate(node->pos[0], node->pos[1], node->pos[2]);
        if (!(f & NJD_EVAL_UNIT_ANG)) {
            if (f & NJD_EVAL_QUATERNION) njRotateQuat(node->quat[0], node->quat[1], node->quat[2], node->qw);
            else krAssertFailed("0", __func__, "njcnk0", __LINE__);
        }
        if (!(f & NJD_EVAL_UNIT_SCL)) njScale(node->scale[0], node->scale[1], node->scale[2]);
        // Hiding affects this node's model alone; its children are still walked.
        if (node->model && !(f & NJD_EVAL_HIDE) && gPacketDrawFlag) njCnkModelDraw(node->model);
        if (!(f & NJD_EVAL_BREAK) && node->child) njCnkObjectDraw(node->child);
        // A refused push has nothing on the stack to give back: restore the copy instead.
        if (pushed) njPopMatrixEx();
        else krMatrixCurrent = outer;
    }
}
