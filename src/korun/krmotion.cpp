#include "src/korun/krmotion.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmem.h"

namespace {
constexpr uint16_t kModelLink = 0x4C4D;

int16_t I16(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int32_t I32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
float F32(const uint8_t* p) {
    uint32_t u = uint32_t(I32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

KRMOTION_HEADER* HeaderOf(const KROBJECT* obj) {
    const KRMOTION* m = krMotionOf(obj);
    return m ? m->header : nullptr;
}

template <typename F>
void ForRing(KROBJECT* obj, F f) {
    f(obj);
    if (!(obj->flags & KROB_FLAG_RINGHEAD)) return;
    for (KROBJECT* o = obj->ring; o && o != obj; o = o->ring) f(o);
}

// ---- the generic channels ----
void Position(KROBJECT* o, float x, float y, float z) {
    o->pos[0] = x;
    o->pos[1] = y;
    o->pos[2] = z;
}
void Scale(KROBJECT* o, float x, float y, float z) {
    o->scale[0] = x;
    o->scale[1] = y;
    o->scale[2] = z;
}
void Floats3(const uint8_t* k0, const uint8_t* k1, int at, float t, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = Lerp(F32(k0 + at + 4 * i), F32(k1 + at + 4 * i), t);
}

void Ch1(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    const KRMOTION_HEADER* h = HeaderOf(o);
    for (int i = 0; i < 3; ++i)
        o->pos[i] = Lerp(float(I16(k0 + 2 + 2 * i)), float(I16(k1 + 2 + 2 * i)), t) * h->scale + h->offset[i];
}
void Ch2(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(o, c, &t);
    KRMOTION_HEADER* h = HeaderOf(o);
    for (int i = 0; i < 3; ++i) h->offset[i] = F32(c->cursor + 2 + 4 * i);
}
void Ch3(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(o, c, &t);
    HeaderOf(o)->scale = F32(c->cursor + 2);
}
void Ch4(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    KRQUATERNION a{I16(k0 + 2) / 32000.0f, I16(k0 + 4) / 32000.0f, I16(k0 + 6) / 32000.0f, I16(k0 + 8) / 32000.0f};
    KRQUATERNION b{I16(k1 + 2) / 32000.0f, I16(k1 + 4) / 32000.0f, I16(k1 + 6) / 32000.0f, I16(k1 + 8) / 32000.0f};
    krQuatSlerp(&a, &b, &o->quat, t);
}
void Ch5(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    for (int i = 0; i < 3; ++i) o->scale[i] = Lerp(I16(k0 + 2 + 2 * i) / 4096.0f, I16(k1 + 2 + 2 * i) / 4096.0f, t);
}
void Ch6(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    for (int i = 0; i < 2; ++i) o->pos[i] = Lerp(float(I16(k0 + 2 + 2 * i)), float(I16(k1 + 2 + 2 * i)), t);
}
void Ch7(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    auto q = [](const uint8_t* k) {
        const double a = I16(k + 2) * 2.0 * M_PI / 65536.0;
        return KRQUATERNION{0, 0, float(std::sin(a / 2)), float(std::cos(a / 2))};
    };
    KRQUATERNION a = q(c->cursor), b = q(k1);
    krQuatSlerp(&a, &b, &o->quat, t);
}
void Ch8(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    for (int i = 0; i < 2; ++i) o->scale[i] = Lerp(I16(k0 + 2 + 2 * i) / 4096.0f, I16(k1 + 2 + 2 * i) / 4096.0f, t);
}
void Ch11(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(o, c, &t);
    const int prio = I16(c->cursor + 2);
    if (prio != o->prio) krObjectDrawPrioSet(o, prio);
}
void Ch12(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 2, t, v);
    Position(o, v[0], v[1], v[2]);
}
void Ch13(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 2, t, v);
    Scale(o, v[0], v[1], v[2]);
}
void Ch14(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    auto q = [](const uint8_t* k) { return KRQUATERNION{F32(k + 4), F32(k + 8), F32(k + 12), F32(k + 16)}; };
    const KRQUATERNION a = q(k0), b = q(k1);
    const int f0 = I16(k0), f1 = I16(k1);
    if (f0 == f1) {
        o->quat = a;
        return;
    }
    const KRMOTION* m = krMotionOf(o);
    const float u = float((m->frame >> 16) - f0) / float(f1 - f0);
    const int angle = uint16_t(I16(k1 + 2));
    float wa, wb;
    if (angle >= 200) {
        const double k = 2.0 * M_PI / 65536.0;
        const int au = int(float(angle) * u);
        const double s = std::sin(angle * k);
        wa = float(std::sin((angle - au) * k) / s);
        wb = float(std::sin(au * k) / s);
    } else {
        wa = 1.0f - u;
        wb = u;
    }
    o->quat = KRQUATERNION{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}
void Ch15(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const int v = int(Lerp(float(I16(c->cursor + 2)), float(I16(k1 + 2)), t));
    krObjectHideSet(o, v != 0);
}
void Ch16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    float p0[3], c0[3], c1[3], p1[3];
    for (int i = 0; i < 3; ++i) {
        p0[i] = F32(k0 + 2 + 4 * i);
        c0[i] = F32(k0 + 26 + 4 * i);
        c1[i] = F32(k1 + 14 + 4 * i);
        p1[i] = F32(k1 + 2 + 4 * i);
    }
    const bool straight = p0[0] == c0[0] && p0[1] == c0[1] && p0[2] == c0[2];
    const bool still = p0[0] == p1[0] && p0[1] == p1[1] && p0[2] == p1[2];
    for (int i = 0; i < 3; ++i) {
        if (straight) o->pos[i] = p0[i] + t * (p1[i] - p0[i]);
        else if (still) o->pos[i] = p0[i];
        else {
            const float s = 1.0f - t;
            o->pos[i] = s * s * s * p0[i] + 3 * s * s * t * c0[i] + 3 * s * t * t * c1[i] + t * t * t * p1[i];
        }
    }
}
void Ch20(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 4, t, v);
    Position(o, v[0], v[1], v[2]);
}
void Ch21(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 4, t, v);
    Scale(o, v[0], v[1], v[2]);
}

KRMOTION_HANDLER EngineHandler(int kind) {
    switch (kind) {
        case 1: return Ch1;
        case 2: return Ch2;
        case 3: return Ch3;
        case 4: return Ch4;
        case 5: return Ch5;
        case 6: return Ch6;
        case 7: return Ch7;
        case 8: return Ch8;
        case 11: return Ch11;
        case 12: return Ch12;
        case 13: return Ch13;
        case 14: return Ch14;
        case 15: return Ch15;
        case 16: return Ch16;
        case 20: return Ch20;
        case 21: return Ch21;
        default: return krCallbackNull;
    }
}

// The handler of a channel kind for an object: the engine's below 32, the object type's
// getter for 32..127, the empty one otherwise (and for kinds whose keys this reader does not
// know the size of).
KRMOTION_HANDLER Bind(const KROBJECT* obj, int kind) {
    if (krChannelKeySize(kind) == 0) return krCallbackNull;
    if (kind < 32) return EngineHandler(kind);
    if (kind < 128) {
        const KROBJTYPE* t = krObjTypeFind(obj->objtype);
        if (t && t->channel)
            if (void* h = t->channel(kind)) return reinterpret_cast<KRMOTION_HANDLER>(h);
    }
    return krCallbackNull;
}

KROBJECT* LinkTarget(KROBJECT* o) {
    return (o->objtype == kModelLink && o->typeData && o->typeData != o) ? static_cast<KROBJECT*>(o->typeData) : nullptr;
}
void PlayFlag(KROBJECT* o, bool on, int depth) {
    if (!o || depth > 16) return;
    if (on) o->flags |= KROB_FLAG_MOTION;
    else o->flags &= uint16_t(~KROB_FLAG_MOTION);
    PlayFlag(LinkTarget(o), on, depth + 1);
}
void PlayAll(KROBJECT* obj, bool on) {
    if (!obj) return;
    PlayFlag(obj, on, 0);
    if (!(obj->flags & KROB_FLAG_RINGHEAD)) return;
    for (KROBJECT* o = obj->ring; o && o != obj; o = o->ring)
        if (!(o->flags & KROB_FLAG_NORINGMOTION)) PlayFlag(o, on, 0);
}

void Wrap(KRMOTION* m, bool stopAtEnd) {
    const int32_t end = int32_t(m->header->endFrame) << 16;
    if (m->frame >= end) m->frame = stopAtEnd ? (end | (m->frame & 0xFFFF)) : (m->frame & 0xFFFF);
    else if (m->frame < 0) m->frame = stopAtEnd ? (m->frame & 0xFFFF) : (end | (m->frame & 0xFFFF));
}

void RunChannels(KROBJECT* obj, KRMOTION* m) {
    for (int i = 0; i < m->count; ++i) m->channel[i].handler(obj, nullptr, &m->channel[i]);
}

// The object's motion for frame queries: its own, or a ring member's.
KRMOTION* QueryMotion(KROBJECT* obj) {
    if (!obj) return nullptr;
    KRMOTION* own = krMotionOf(obj);
    if (!(obj->flags & KROB_FLAG_RINGHEAD)) return own;
    if (own) {
        if ((obj->flags & KROB_FLAG_GROUPSTOP) && obj->ring && krMotionOf(obj->ring)) return krMotionOf(obj->ring);
        return own;
    }
    for (KROBJECT* o = obj->ring; o && o != obj; o = o->ring)
        if (KRMOTION* m = krMotionOf(o)) return m;
    return nullptr;
}

void SavePose(const KROBJECT* o, float* pose) {
    for (int i = 0; i < 4; ++i) pose[i] = o->pos[i];
    pose[4] = o->quat.x;
    pose[5] = o->quat.y;
    pose[6] = o->quat.z;
    pose[7] = o->quat.w;
}
void PutPose(KROBJECT* o, const float* pose) {
    for (int i = 0; i < 4; ++i) o->pos[i] = pose[i];
    o->quat = KRQUATERNION{pose[4], pose[5], pose[6], pose[7]};
}
}  // namespace

// ---- shared parts ----
void krCallbackNull(KROBJECT*, void*, KRCHANNEL*) {}

int krChannelKeySize(int kind) {
    static const int8_t kWords[22] = {0, 4, 7, 3, 5, 4, 3, 2, 3, 0, 0, 2, 7, 7, 10, 2, 19, 0, 0, 0, 8, 8};
    if (kind >= 0 && kind < 22) return 2 * kWords[kind];
    if (kind == 41 || kind == 48) return 4;
    return 0;
}

const uint8_t* krChannelPlace(KROBJECT* obj, KRCHANNEL* c, float* t) {
    *t = 0.0f;
    const KRMOTION* m = krMotionOf(obj);
    const int ks = c->keySize;
    if (!m || ks <= 0 || c->end - c->begin < ks) return c->cursor;
    const int frame = m->frame >> 16;
    const int endFrame = m->header->endFrame;
    while (c->cursor > c->begin && frame < I16(c->cursor)) c->cursor -= ks;
    while (c->end - c->cursor >= 2 * ks) {
        const int nf = I16(c->cursor + ks);
        if (nf > frame || nf == endFrame) break;
        c->cursor += ks;
    }
    const uint8_t* next = (c->end - c->cursor >= 2 * ks) ? c->cursor + ks : c->cursor;
    const int f0 = I16(c->cursor), f1 = I16(next);
    if (f1 != f0) *t = (float(m->frame) / 65536.0f - float(f0)) / float(f1 - f0);
    return next;
}

void krQuatSlerp(const KRQUATERNION* a0, const KRQUATERNION* b0, KRQUATERNION* out, float t) {
    KRQUATERNION a, b;
    krQuatNormalize(a0, &a);
    krQuatNormalize(b0, &b);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        d = -d;
        b = KRQUATERNION{-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t, wb = t;
    if (d < 0.95f) {
        const float angle = std::acos(d), s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    *out = KRQUATERNION{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// ---- life cycle ----
void krMotionInit() {
    krObjectMotionStep = krMotionStep;
    krObjectMotionRelease = krMotionRelease;
    krMotionBuilderReset();
}

void krMotionRelease(KROBJECT* obj) {
    KRMOTION* m = krMotionOf(obj);
    if (!m) return;
    obj->motion = nullptr;
    if (m->shared) {
        if (--*m->shared <= 0) krMemFree(m->shared);
    } else {
        if (m->own) krMemFree(m->own);
        krMemFree(m);
    }
}

namespace {
struct Entry {
    uint32_t at, size;
};

// Reads the motion set in image onto obj; -1 when refused.
int LoadSet(KROBJECT* obj, const uint8_t* img, uint32_t size) {
    KRASSERT(size >= 8);
    if (size < 8) return -1;
    const int e = img[4], flags = img[5];
    KRASSERT(8u + 2u * uint32_t(e) <= size);
    if (8u + 2u * uint32_t(e) > size) return -1;
    std::vector<Entry> entries(static_cast<size_t>(e));
    uint32_t at = e ? U16(img + 8) : 0;
    for (int i = 0; i < e; ++i) {
        uint32_t start, stop;
        if (flags & 0x80) {
            start = at;
            stop = i + 1 < e ? start + U16(img + 8 + 2 * (i + 1)) : size;
            at = stop;
        } else {
            start = U16(img + 8 + 2 * i);
            stop = i + 1 < e ? U16(img + 8 + 2 * (i + 1)) : size;
        }
        const bool ok = start <= stop && stop <= size && stop - start >= 10;
        KRASSERT(ok);
        if (!ok) return -1;
        entries[size_t(i)] = {start, stop - start};
    }
    // Check every entry and count its channels before anything is allocated.
    size_t channels = 0;
    for (const Entry& en : entries) {
        const uint8_t* p = img + en.at;
        const uint32_t n = p[8], mi = p[9];
        bool ok = 10u + 2u * (n + mi) <= en.size;
        for (uint32_t k = 0; ok && k < n + mi; ++k) {
            const uint32_t off = U16(p + 10 + 2 * k);
            ok = off >= 10u + 2u * (n + mi) && off + 2u <= en.size;
            if (ok && k >= n) ok = off + 2u + p[off + 1] <= en.size;
        }
        KRASSERT(ok);
        if (!ok) return -1;
        channels += n;
    }
    // One block: the use count, the entries behind a 16-byte prefix each, the motions.
    size_t need = 16;
    for (const Entry& en : entries) need += (en.size + 15) & ~size_t(15);
    need += (entries.size() + 1) * (sizeof(KRMOTION) + sizeof(KRMOTION_HEADER) + 32) + channels * sizeof(KRCHANNEL);
    auto* block = static_cast<uint8_t*>(kr_mem_alloc(krMemHeap, nullptr, need, 0));
    KRASSERT(block != nullptr);
    if (!block) return -1;
    krMemSetName(block, "Motion Data");
    auto* uses = reinterpret_cast<int32_t*>(block);
    *uses = 1;  // held while loading, so a replaced motion of this block cannot free it
    if (flags & 1) obj->flags |= KROB_FLAG_MOTIONSTOP;
    else obj->flags &= uint16_t(~KROB_FLAG_MOTIONSTOP);
    size_t used = 16;
    const KRMOTION_HEADER* longest = nullptr;
    for (const Entry& en : entries) {
        uint8_t* raw = block + used;
        std::memcpy(raw, img + en.at, en.size);
        used += (en.size + 15) & ~size_t(15);
        const int32_t node = I32(raw);
        KROBJECT* target = krObjectSearchByID(obj, uint32_t(node));  // the object, then its ring
        if (!target) continue;
        const uint32_t n = raw[8], mi = raw[9];
        auto* m = reinterpret_cast<KRMOTION*>(block + used);
        used += (sizeof(KRMOTION) + sizeof(KRCHANNEL) * (n ? n - 1 : 0) + 15) & ~size_t(15);
        std::memset(m, 0, sizeof(KRMOTION));
        if (KRMOTION* old = krMotionOf(target)) {
            std::memcpy(m->start, old->start, sizeof m->start);
            krMotionRelease(target);
        }
        // The header lives in the motion record's own words: native fields, read from the entry.
        auto* h = reinterpret_cast<KRMOTION_HEADER*>(block + used);
        used += (sizeof(KRMOTION_HEADER) + 15) & ~size_t(15);
        *h = KRMOTION_HEADER{{0, 0, 0}, 0.0001f, node, U16(raw + 4), I16(raw + 6), uint8_t(n), uint8_t(mi)};
        m->header = h;
        m->speed = h->speed;
        m->shared = uses;
        ++*uses;
        m->count = int32_t(n);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t off = U16(raw + 10 + 2 * k);
            uint32_t stop = en.size;
            for (uint32_t j = 0; j < n + mi; ++j) {
                const uint32_t o2 = U16(raw + 10 + 2 * j);
                if (o2 > off && o2 < stop) stop = o2;
            }
            KRCHANNEL& c = m->channel[k];
            c.kind = raw[off];
            c.keySize = krChannelKeySize(c.kind);
            c.begin = c.cursor = raw + off + 2;
            const uint32_t bytes = stop - off - 2;
            c.end = c.begin + (c.keySize ? bytes / uint32_t(c.keySize) * uint32_t(c.keySize) : 0);
            c.handler = c.end > c.begin ? Bind(target, c.kind) : krCallbackNull;
        }
        target->motion = m;
        // Initialisers: the value held from frame 0 to the end frame.
        for (uint32_t k = n; k < n + mi; ++k) {
            const uint32_t off = U16(raw + 10 + 2 * k);
            const int kind = raw[off], len = raw[off + 1];
            const int ks = krChannelKeySize(kind);
            KRMOTION_HANDLER hd = Bind(target, kind);
            if (hd == krCallbackNull || ks <= 2) continue;
            uint8_t keys[2 * 40] = {};
            const int vlen = len < ks - 2 ? len : ks - 2;
            std::memcpy(keys + 2, raw + off + 2, size_t(vlen));
            std::memcpy(keys + ks, keys, size_t(ks));
            keys[ks] = uint8_t(h->endFrame);
            keys[ks + 1] = uint8_t(h->endFrame >> 8);
            KRCHANNEL tmp{hd, keys, keys, keys + 2 * ks, kind, ks};
            const int32_t frame = m->frame;
            hd(target, nullptr, &tmp);
            m->frame = frame;
        }
        if (!longest || h->endFrame > longest->endFrame) longest = h;
    }
    KRMOTION* own = krMotionOf(obj);
    if (!own) {
        // An empty motion of its own so the object still carries the set's length.
        auto* m = reinterpret_cast<KRMOTION*>(block + used);
        used += (sizeof(KRMOTION) + 15) & ~size_t(15);
        auto* h = reinterpret_cast<KRMOTION_HEADER*>(block + used);
        used += (sizeof(KRMOTION_HEADER) + 15) & ~size_t(15);
        std::memset(m, 0, sizeof *m);
        *h = KRMOTION_HEADER{{0, 0, 0}, 0.0001f, int32_t(obj->id), 0, 4096, 0, 0};
        m->header = h;
        m->shared = uses;
        ++*uses;
        obj->motion = own = m;
    }
    KRASSERT(used <= need);
    if (--*uses == 0) krMemFree(block);
    const int speed = longest && longest->endFrame ? longest->speed : 4096;
    if (longest) {
        own->header->endFrame = longest->endFrame;
        own->header->speed = longest->speed;
    } else {
        own->header->speed = 4096;
    }
    own->speed = int16_t(speed);
    return speed;
}
}  // namespace

int krMotionLoad(KROBJECT* obj, int file) {
    if (!obj || file < 0) return -1;
    const int32_t size = krFileSizeGet(file);
    if (size < 4) return -1;
    std::vector<uint8_t> img((size_t(size) + 3) & ~size_t(3), 0);
    krFileSeek(file, 0);
    krFileRead(file, img.data(), size);
    if (std::memcmp(img.data(), "NMDM", 4) == 0 || std::memcmp(img.data(), "NCAM", 4) == 0) {
        // Chunk motions are converted from model nodes' motion files; not read here.
        KRASSERT(!"chunk motion");
        return -1;
    }
    return LoadSet(obj, img.data(), uint32_t(img.size()));
}

int krMotionLoadByID(uint32_t id, KROBJECT* obj) {
    if (!obj) return 0;
    const int fh = krFileOpenByID(obj->motionBase + id);
    if (fh == -1) return 0;
    krMotionLoad(obj, fh);
    krFileClose(fh);
    return 1;
}

// ---- play state ----
void krMotionPlay(KROBJECT* obj) { PlayAll(obj, true); }
void krMotionStop(KROBJECT* obj) { PlayAll(obj, false); }

int32_t krMotionFrameGet(KROBJECT* obj) {
    const KRMOTION* m = QueryMotion(obj);
    return m ? m->frame : 0;
}
uint32_t krMotionBlendGet(KROBJECT* obj) {
    const KRMOTION* m = QueryMotion(obj);
    return m ? m->blendPos : 0;
}

void krMotionFrameSet(int32_t frame, KROBJECT* obj) {
    if (!obj) return;
    const bool stop = (obj->flags & KROB_FLAG_MOTIONSTOP) != 0;
    ForRing(obj, [&](KROBJECT* o) {
        if (KRMOTION* m = krMotionOf(o)) {
            m->frame = frame;
            Wrap(m, stop);
        }
    });
}

namespace {
// speed x factor truncated, held to the range of the speed field (a product beyond it would
// be undefined as a conversion); a factor that is not a number gives 0.
int16_t SpeedScaled(int32_t speed, float factor) {
    const float v = float(speed) * factor;
    if (!(v == v)) return 0;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return int16_t(v);
}
}  // namespace

void krMotionSpeedSet(KROBJECT* obj, float factor) {
    if (!obj) return;
    ForRing(obj, [&](KROBJECT* o) {
        if (KRMOTION* m = krMotionOf(o)) m->speed = SpeedScaled(m->header->speed, factor);
    });
}

void krMotionFrameBlendSet(KROBJECT* obj, int32_t frame, int frames) {
    if (!obj || frames < 1) return;
    ForRing(obj, [&](KROBJECT* o) {
        if (KRMOTION* m = krMotionOf(o)) SavePose(o, m->start);
    });
    krMotionFrameSet(frame, obj);
    ForRing(obj, [&](KROBJECT* o) {
        KRMOTION* m = krMotionOf(o);
        if (!m) return;
        m->blendPos = 0;
        RunChannels(o, m);
        SavePose(o, m->target);
        PutPose(o, m->start);
        m->blendStep = uint16_t(65536 / frames);
        m->blendPos = uint16_t(-(frames - 1) * int(m->blendStep));
    });
}

void krMotionStep(KROBJECT* obj) {
    KRMOTION* m = krMotionOf(obj);
    if (!m || !m->header) return;
    if (m->blendPos) {
        const float t = float(m->blendPos) / 65536.0f;
        for (int i = 0; i < 3; ++i) obj->pos[i] = m->start[i] + (m->target[i] - m->start[i]) * t;
        const KRQUATERNION a{m->start[4], m->start[5], m->start[6], m->start[7]};
        const KRQUATERNION b{m->target[4], m->target[5], m->target[6], m->target[7]};
        krQuatSlerp(&a, &b, &obj->quat, t);
        if (obj->flags & KROB_FLAG_MOTION) m->blendPos = uint16_t(m->blendPos + m->blendStep);
        return;
    }
    RunChannels(obj, m);
    if (!(obj->flags & KROB_FLAG_MOTION) || m->header->endFrame == 0) return;
    m->frame += int32_t(m->speed) * 16;
    const int32_t end = int32_t(m->header->endFrame) << 16;
    const bool stop = (obj->flags & KROB_FLAG_MOTIONSTOP) != 0;
    if (m->frame >= end) {
        if (stop) {
            m->frame = end;
            krMotionStop(obj);
        } else {
            m->frame = m->frame & 0xFFFF;
        }
    } else if (m->frame < 0) {
        if (stop) {
            m->frame = 0;
            krMotionStop(obj);
        } else {
            m->frame += end;
        }
    }
}

// ---- the run-time builder ----
namespace {
constexpr int kBuildWords = 32768;
constexpr int kBuildChannels = 16;
struct Builder {
    int channels;
    int kind;
    int highest;
    int write;  // words written
    int start[kBuildChannels];
    int kinds[kBuildChannels];
    uint16_t keys[kBuildWords];
    KRQUATERNION lastQuat;
} sBuild;

bool Open(int kind, int words) {
    if (sBuild.kind != kind || sBuild.channels == 0) {
        KRASSERT(sBuild.channels < kBuildChannels);
        if (sBuild.channels >= kBuildChannels) return false;
        sBuild.start[sBuild.channels] = sBuild.write;
        sBuild.kinds[sBuild.channels] = kind;
        ++sBuild.channels;
        sBuild.kind = kind;
    }
    KRASSERT(sBuild.write + words <= kBuildWords);
    return sBuild.write + words <= kBuildWords;
}
void W16(int v) { sBuild.keys[sBuild.write++] = uint16_t(v); }
void WF(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    W16(int(u & 0xFFFF));
    W16(int(u >> 16));
}
void Frame(int frame) {
    W16(frame);
    if (frame > sBuild.highest) sBuild.highest = frame;
}
bool FirstOfChannel() { return sBuild.write == sBuild.start[sBuild.channels - 1]; }
}  // namespace

void krMotionBuilderReset() {
    sBuild.channels = 0;
    sBuild.kind = -1;
    sBuild.highest = 0;
    sBuild.write = 0;
}

void krMotionKeyPositionAdd(int frame, float x, float y, float z) {
    if (!Open(20, 8)) return;
    Frame(frame);
    W16(0);
    WF(x);
    WF(y);
    WF(z);
}

void krMotionKeyScaleAdd(KROBJECT* obj, int frame, float x, float y, float z) {
    if (!Open(21, 24)) return;
    if (FirstOfChannel() && frame > 0 && obj) {
        // Hold the object's scale until the first key.
        Frame(0);
        W16(0);
        for (int i = 0; i < 3; ++i) WF(obj->scale[i]);
        if (frame > 1) {
            Frame(frame - 1);
            W16(0);
            for (int i = 0; i < 3; ++i) WF(obj->scale[i]);
        }
    }
    Frame(frame);
    W16(0);
    WF(x);
    WF(y);
    WF(z);
}

void krMotionKeyQuatAdd(const KRQUATERNION* q, int frame) {
    if (!q || !Open(14, 10)) return;
    KRQUATERNION n;
    krQuatNormalize(q, &n);
    int angle = 0;
    if (!FirstOfChannel()) {
        const KRQUATERNION& p = sBuild.lastQuat;
        float d = p.x * n.x + p.y * n.y + p.z * n.z + p.w * n.w;
        if (d < 0) {
            n = KRQUATERNION{-n.x, -n.y, -n.z, -n.w};
            d = -d;
        }
        angle = int(std::acos(std::fmin(d, 1.0f)) * 10430.378f);
    }
    sBuild.lastQuat = n;
    Frame(frame);
    W16(angle);
    WF(n.x);
    WF(n.y);
    WF(n.z);
    WF(n.w);
}

void krMotionKeyCameraAdd(int frame, int value) {
    if (!Open(41, 2)) return;
    Frame(frame);
    W16(value);
}

int krMotionBuild(KROBJECT* obj) {
    if (!obj) return 0;
    const size_t keyBytes = size_t(sBuild.write) * 2;
    auto* hb = static_cast<uint8_t*>(kr_mem_alloc(krMemHeap, nullptr, sizeof(KRMOTION_HEADER) + keyBytes, 0));
    const int n = sBuild.channels;
    auto* m = static_cast<KRMOTION*>(
        kr_mem_alloc(krMemHeap, nullptr, sizeof(KRMOTION) + sizeof(KRCHANNEL) * size_t(n ? n - 1 : 0), 0));
    KRASSERT(hb && m);
    if (!hb || !m) {
        if (hb) krMemFree(hb);
        if (m) krMemFree(m);
        return 0;
    }
    krMemSetName(hb, "Motion Header");
    krMemSetName(m, "Motion Data");
    auto* h = reinterpret_cast<KRMOTION_HEADER*>(hb);
    *h = KRMOTION_HEADER{{0, 0, 0}, 0, int32_t(obj->id), uint16_t(sBuild.highest), 4096, uint8_t(n), 0};
    uint8_t* keys = hb + sizeof(KRMOTION_HEADER);
    std::memcpy(keys, sBuild.keys, keyBytes);
    std::memset(m, 0, sizeof(KRMOTION));
    m->speed = 4096;
    m->header = h;
    m->own = hb;
    m->count = n;
    for (int i = 0; i < n; ++i) {
        KRCHANNEL& c = m->channel[i];
        const int stop = i + 1 < n ? sBuild.start[i + 1] : sBuild.write;
        c.kind = sBuild.kinds[i];
        c.keySize = krChannelKeySize(c.kind);
        c.begin = c.cursor = keys + 2 * sBuild.start[i];
        c.end = keys + 2 * stop;
        c.handler = c.kind == 41 ? krCameraFovChannel : Bind(obj, c.kind);
    }
    if (KRMOTION* old = krMotionOf(obj)) {
        std::memcpy(m->start, old->start, sizeof m->start);
        krMotionRelease(obj);
    }
    obj->motion = m;
    krMotionBuilderReset();
    return 1;
}
