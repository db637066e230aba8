/*
 * Plays keyframed motions on engine objects and builds them from files or from keys added at run
 * time. A motion is a list of channels, runs of fixed-size keys with a cursor; krMotionStep calls
 * the channel handlers, which find their key pair through krChannelPlace and write the
 * interpolated value to the object, and then advances the 16.16 frame. LoadSet puts a whole motion
 * set into one use-counted block, while the builder collects keys in the single static sBuild
 * until krMotionBuild turns them into a motion with blocks of its own. Chunk motions pass through
 * that same builder node by node, either straight from the files or from keys prepared earlier as
 * KRMOTION_KEYS, so one build has to finish before another starts.
 */
#include "src/korun/krmotion.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "src/korun/krassert.h"
#include "src/korun/krbytes.h"
#include "src/korun/krcamera.h"
#include "src/korun/krmem.h"
#include "src/korun/krmodel.h"

namespace {
// The object type whose typeData is itself an object; LinkTarget follows it.
constexpr uint16_t kModelLink = 0x4C4D;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Null when the object carries no motion. The channel handlers use the result without a test, so
// the motion has to be attached to the object before a handler is called for it.
KRMOTION_HEADER* HeaderOf(const KROBJECT* obj) {
    const KRMOTION* m = krMotionOf(obj);
    return m ? m->header : nullptr;
}

// Visits obj first and the rest of the ring only when obj is the ring head. The next pointer is
// read after f returns, so f must not take its object out of the ring.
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
// The argument at is the byte offset of the first float in a key: 2 when the values follow the
// frame word directly, 4 when the key head has a second word.
void Floats3(const uint8_t* k0, const uint8_t* k1, int at, float t, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = Lerp(krLeF32(k0 + at + 4 * i), krLeF32(k1 + at + 4 * i), t);
}

// Channel 1: position, 16-bit keys x the motion scale + offset.
void ChPositionScaled16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    // krChannelPlace moves c->cursor, so the earlier key has to be read from the cursor after this
    // call, here and in the other handlers.
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    // Scale and offset belong to the motion header and can be changed by channels 2 and 3 of the
    // same motion. With the scale of 0.0001 that LoadSet sets and no offset, a key value of 10000
    // gives position 1.0.
    const KRMOTION_HEADER* h = HeaderOf(o);
    for (int i = 0; i < 3; ++i)
        o->pos[i] = Lerp(float(krLeS16(k0 + 2 + 2 * i)), float(krLeS16(k1 + 2 + 2 * i)), t) * h->scale + h->offset[i];
}
// Channel 2: sets the motion offset (three floats).
void ChMotionOffset(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(o, c, &t);
    // The key under the cursor is taken as it is, without interpolation. It goes into the header,
    // so it applies to channel 1 handlers that run later in this step and stays until the next
    // write.
    KRMOTION_HEADER* h = HeaderOf(o);
    for (int i = 0; i < 3; ++i) h->offset[i] = krLeF32(c->cursor + 2 + 4 * i);
}
// Channel 3: sets the motion scale (a float).
void ChMotionScale(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(o, c, &t);
    HeaderOf(o)->scale = krLeF32(c->cursor + 2);
}
// Channel 4: rotation, 16-bit quaternion keys (1/32000), slerped.
void ChQuaternion16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    // A stored 32000 stands for 1.0. Rounding of the 16-bit parts does not disturb the result's
    // length much, because krQuatSlerp normalizes both inputs.
    KRQUATERNION a{krLeS16(k0 + 2) / 32000.0f, krLeS16(k0 + 4) / 32000.0f, krLeS16(k0 + 6) / 32000.0f, krLeS16(k0 + 8) / 32000.0f};
    KRQUATERNION b{krLeS16(k1 + 2) / 32000.0f, krLeS16(k1 + 4) / 32000.0f, krLeS16(k1 + 6) / 32000.0f, krLeS16(k1 + 8) / 32000.0f};
    krQuatSlerp(&a, &b, &o->quat, t);
}
// Channel 5: scale, 16-bit keys in 1/4096.
void ChScale16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    // A key value of 4096 is scale 1.0 and 2048 is 0.5.
    for (int i = 0; i < 3; ++i) o->scale[i] = Lerp(krLeS16(k0 + 2 + 2 * i) / 4096.0f, krLeS16(k1 + 2 + 2 * i) / 4096.0f, t);
}
// Channel 6: x and y, 16-bit keys.
void ChPosition2D16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    // Unlike channel 1 the keys are used as whole units, without the motion scale and offset, and
    // z keeps its value.
    for (int i = 0; i < 2; ++i) o->pos[i] = Lerp(float(krLeS16(k0 + 2 + 2 * i)), float(krLeS16(k1 + 2 + 2 * i)), t);
}
// Channel 7: rotation about z, a 16-bit angle (1/65536 turn).
void ChAngleZ16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    // Builds the quaternion from the half angle. The word is signed: 16384 is a quarter turn and
    // gives about (0, 0, 0.707, 0.707), and 0xC000 is a quarter turn the other way. The slerp
    // below takes the shorter arc between two keys, so a longer turn needs keys in between.
    auto q = [](const uint8_t* k) {
        const double a = krLeS16(k + 2) * 2.0 * M_PI / 65536.0;
        return KRQUATERNION{0, 0, float(std::sin(a / 2)), float(std::cos(a / 2))};
    };
    KRQUATERNION a = q(c->cursor), b = q(k1);
    krQuatSlerp(&a, &b, &o->quat, t);
}
// Channel 8: x and y scale, 16-bit keys in 1/4096.
void ChScale2D16(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    for (int i = 0; i < 2; ++i) o->scale[i] = Lerp(krLeS16(k0 + 2 + 2 * i) / 4096.0f, krLeS16(k1 + 2 + 2 * i) / 4096.0f, t);
}
// Channel 11: draw priority.
void ChDrawPriority(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    krChannelPlace(o, c, &t);
    const int prio = krLeS16(c->cursor + 2);
    // The setter is called only on a change, so a held key does not set the same priority again in
    // later steps.
    if (prio != o->prio) krObjectDrawPrioSet(o, prio);
}
// Channel 12: position, float keys.
void ChPositionFloat(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 2, t, v);
    Position(o, v[0], v[1], v[2]);
}
// Channel 13: scale, float keys.
void ChScaleFloat(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 2, t, v);
    Scale(o, v[0], v[1], v[2]);
}
// Channel 14: rotation, float quaternion keys with an arc angle.
void ChQuaternionFloat(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    // Key layout in bytes: frame at 0, arc angle at 2, then x, y, z, w as floats from 4, 20 bytes
    // in total.
    auto q = [](const uint8_t* k) { return KRQUATERNION{krLeF32(k + 4), krLeF32(k + 8), krLeF32(k + 12), krLeF32(k + 16)}; };
    const KRQUATERNION a = q(k0), b = q(k1);
    const int f0 = krLeS16(k0), f1 = krLeS16(k1);
    // Equal frames mean that krChannelPlace found no later key, or that two keys share a frame.
    // The division below would then be by zero, so the earlier key is taken as it is.
    if (f0 == f1) {
        o->quat = a;
        return;
    }
    const KRMOTION* m = krMotionOf(o);
    // This uses the whole frame and drops the fraction that t carries. At speed 2048, which is
    // half a frame a step, the rotation therefore changes on every second step.
    const float u = float((m->frame >> 16) - f0) / float(f1 - f0);
    // The angle stored in the later key is the arc from the key before it, in 1/65536 turn, as
    // krMotionKeyQuatAdd writes it. Reading it unsigned keeps arcs from 32768 up positive.
    const int angle = uint16_t(krLeS16(k1 + 2));
    float wa, wb;
    // Below 200 units, about 1.1 degrees, the sine used as divisor gets close to zero, so plain
    // linear weights are taken. Above it, an angle of 16384 with u at 0.5 gives au 8192 and both
    // weights about 0.707.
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
// Channel 15: hidden while the key value is not 0.
void ChHide(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    // The conversion truncates, so a value between 0 and 1 counts as 0. From a key of 0 to a key
    // of 1 the object stays visible until the second key is reached; from 1 to 0 it shows again as
    // soon as the first key is left.
    const int v = int(Lerp(float(krLeS16(c->cursor + 2)), float(krLeS16(k1 + 2)), t));
    krObjectHideSet(o, v != 0);
}
// Channel 16: position on a cubic Bezier path between keys.
void ChPositionBezier(KROBJECT* o, void*, KRCHANNEL* c) {
    float t;
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    const uint8_t* k0 = c->cursor;
    float p0[3], c0[3], c1[3], p1[3];
    // Key layout in bytes: frame at 0, the point at 2, the control point used when arriving at 14,
    // the one used when leaving at 26. A segment takes the leaving one of its first key and the
    // arriving one of its second.
    for (int i = 0; i < 3; ++i) {
        p0[i] = krLeF32(k0 + 2 + 4 * i);
        c0[i] = krLeF32(k0 + 26 + 4 * i);
        c1[i] = krLeF32(k1 + 14 + 4 * i);
        p1[i] = krLeF32(k1 + 2 + 4 * i);
    }
    // A leaving control point equal to the key's own point marks the segment as a straight line,
    // and the second key's control point is then ignored. This is tested before the still case;
    // both compare floats exactly.
    const bool straight = p0[0] == c0[0] && p0[1] == c0[1] && p0[2] == c0[2];
    // With equal end points the object rests there, even where the control points would describe a
    // loop.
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
// Channel 20: position, float keys after a 4-byte key head.
void ChPositionFloatWide(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 4, t, v);
    Position(o, v[0], v[1], v[2]);
}
// Channel 21: scale, float keys after a 4-byte key head.
void ChScaleFloatWide(KROBJECT* o, void*, KRCHANNEL* c) {
    float t, v[3];
    const uint8_t* k1 = krChannelPlace(o, c, &t);
    Floats3(c->cursor, k1, 4, t, v);
    Scale(o, v[0], v[1], v[2]);
}

KRMOTION_HANDLER EngineHandler(int kind) {
    switch (kind) {
        case 1: return ChPositionScaled16;
        case 2: return ChMotionOffset;
        case 3: return ChMotionScale;
        case 4: return ChQuaternion16;
        case 5: return ChScale16;
        case 6: return ChPosition2D16;
        case 7: return ChAngleZ16;
        case 8: return ChScale2D16;
        case 11: return ChDrawPriority;
        case 12: return ChPositionFloat;
        case 13: return ChScaleFloat;
        case 14: return ChQuaternionFloat;
        case 15: return ChHide;
        case 16: return ChPositionBezier;
        case 20: return ChPositionFloatWide;
        case 21: return ChScaleFloatWide;
        default: return krCallbackNull;
    }
}

// The handler of a channel kind for an object: the engine's below 32, the object type's
// getter for 32..127, the empty one otherwise (and for kinds whose keys this reader does not
// know the size of).
KRMOTION_HANDLER Bind(const KROBJECT* obj, int kind) {
    // A kind without a key size must not reach a real handler, since krChannelPlace could not step
    // through its keys.
    if (krChannelKeySize(kind) == 0) return krCallbackNull;
    if (kind < 32) return EngineHandler(kind);
    if (kind < 128) {
        const KROBJTYPE* t = krObjTypeFind(obj->objtype);
        if (t && t->channel)
            if (void* h = t->channel(kind)) return reinterpret_cast<KRMOTION_HANDLER>(h);
    }
    // RunChannels calls the handler without a null test, so a kind that nobody handles still needs
    // a function it can call.
    return krCallbackNull;
}

// Gives the object that a link object stands for, or null. An object that names itself is not
// followed.
KROBJECT* LinkTarget(KROBJECT* o) {
    return (o->objtype == kModelLink && o->typeData && o->typeData != o) ? static_cast<KROBJECT*>(o->typeData) : nullptr;
}
// Sets or clears the motion flag on the object and along its chain of links. Depth 0 to 16 allows
// 17 objects, which also ends a chain that leads back to itself.
void PlayFlag(KROBJECT* o, bool on, int depth) {
    if (!o || depth > 16) return;
    if (on) o->flags |= KROB_FLAG_MOTION;
    else o->flags &= uint16_t(~KROB_FLAG_MOTION);
    PlayFlag(LinkTarget(o), on, depth + 1);
}
// The object asked for is switched whatever its own flags say. Ring members marked
// KROB_FLAG_NORINGMOTION keep their state here and have to be played or stopped by themselves.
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

// Channels run in stored order, so when two of them write the same field the later one wins.
void RunChannels(KROBJECT* obj, KRMOTION* m) {
    for (int i = 0; i < m->count; ++i) m->channel[i].handler(obj, nullptr, &m->channel[i]);
}

// The object's motion for frame queries: its own, or a ring member's.
KRMOTION* QueryMotion(KROBJECT* obj) {
    if (!obj) return nullptr;
    KRMOTION* own = krMotionOf(obj);
    if (!(obj->flags & KROB_FLAG_RINGHEAD)) return own;
    if (own) {
        // A ring head marked KROB_FLAG_GROUPSTOP answers with the motion of the next object in its
        // ring, if that has one, instead of its own.
        if ((obj->flags & KROB_FLAG_GROUPSTOP) && obj->ring && krMotionOf(obj->ring)) return krMotionOf(obj->ring);
        return own;
    }
    // A head without a motion answers with the first one found along the ring.
    for (KROBJECT* o = obj->ring; o && o != obj; o = o->ring)
        if (KRMOTION* m = krMotionOf(o)) return m;
    return nullptr;
}

// A pose is eight floats: the four of pos, then the quaternion as x, y, z, w from index 4.
// krMotionStep and NodeMotionFinish index start and target by this layout. Scale is not part of
// it, so blends leave scale alone.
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
    // Key sizes in 16-bit words, the frame word included; 0 marks a kind that cannot be read. Kind
    // 14 has 10 words, so 20 bytes. The largest, kind 16 with 38 bytes, has to fit twice into the
    // key buffer of the initialisers in LoadSet.
    static const int8_t kWords[22] = {0, 4, 7, 3, 5, 4, 3, 2, 3, 0, 0, 2, 7, 7, 10, 2, 19, 0, 0, 0, 8, 8};
    if (kind >= 0 && kind < 22) return 2 * kWords[kind];
    if (kind == 41 || kind == 48) return 4;
    return 0;
}

// Moves the cursor to the key in force at the motion's frame and returns the key after it, with t
// the fraction between the two. Because the cursor is kept from call to call, steady play moves it
// by few keys; the first loop brings it back after a wrap. With keys at 0, 10 and 30, frame 15
// leaves the cursor on 10, returns 30 and gives t 0.25.
const uint8_t* krChannelPlace(KROBJECT* obj, KRCHANNEL* c, float* t) {
    *t = 0.0f;
    const KRMOTION* m = krMotionOf(obj);
    const int ks = c->keySize;
    // Without a motion or one complete key there is nothing to search. The cursor comes back with
    // t at 0.
    if (!m || ks <= 0 || c->end - c->begin < ks) return c->cursor;
    const int frame = m->frame >> 16;
    const int endFrame = m->header->endFrame;
    while (c->cursor > c->begin && frame < krLeS16(c->cursor)) c->cursor -= ks;
    while (c->end - c->cursor >= 2 * ks) {
        const int nf = krLeS16(c->cursor + ks);
        // The cursor does not step onto a key at the end frame. At that frame the pair is still
        // the last two keys with t at 1, so the last value is reached through interpolation.
        if (nf > frame || nf == endFrame) break;
        c->cursor += ks;
    }
    // On the last key the next one is the key itself. The frames are then equal, t stays 0 and the
    // value is held.
    const uint8_t* next = (c->end - c->cursor >= 2 * ks) ? c->cursor + ks : c->cursor;
    const int f0 = krLeS16(c->cursor), f1 = krLeS16(next);
    // The key pair was chosen by whole frame, but t includes the 16 fraction bits, so the movement
    // is smooth at speeds below one frame a step.
    if (f1 != f0) *t = (float(m->frame) / 65536.0f - float(f0)) / float(f1 - f0);
    return next;
}

// Both inputs are copied and normalized first, so they need not have unit length and out may be
// one of them.
void krQuatSlerp(const KRQUATERNION* a0, const KRQUATERNION* b0, KRQUATERNION* out, float t) {
    KRQUATERNION a, b;
    krQuatNormalize(a0, &a);
    krQuatNormalize(b0, &b);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation. Turning b round when the dot product is
    // negative makes the path take the shorter arc.
    if (d < 0) {
        d = -d;
        b = KRQUATERNION{-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t, wb = t;
    // From 0.95 up, an arc of about 18 degrees or less, linear weights are close enough and avoid
    // dividing by a small sine. At a dot product of 0 and t 0.5 the arc is 90 degrees and both
    // weights are about 0.707.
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
    // Detached before the memory goes, so the object does not point at a freed motion. Does
    // nothing when the object has none.
    obj->motion = nullptr;
    if (m->shared) {
        // The use count is the first word of the block that LoadSet allocated, and the motion, its
        // header and its keys lie in the same block. Freeing the count therefore frees the whole
        // set, once its last motion is released.
        if (--*m->shared <= 0) krMemFree(m->shared);
    } else {
        // A built motion has two blocks: the header with the keys behind it, and the motion
        // record.
        if (m->own) krMemFree(m->own);
        krMemFree(m);
    }
}

namespace {
// Place and size of one entry in the file image, in bytes.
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
    uint32_t at = e ? krLeU16(img + 8) : 0;
    for (int i = 0; i < e; ++i) {
        uint32_t start, stop;
        // With flag 0x80 the first word is the start of entry 0 and each later word the size of
        // the entry before it. Words 14, 40, 60 give entries at 14, 54 and 114, the last one
        // running to the end of the image. Without the flag the words are the start offsets
        // themselves.
        if (flags & 0x80) {
            start = at;
            stop = i + 1 < e ? start + krLeU16(img + 8 + 2 * (i + 1)) : size;
            at = stop;
        } else {
            start = krLeU16(img + 8 + 2 * i);
            stop = i + 1 < e ? krLeU16(img + 8 + 2 * (i + 1)) : size;
        }
        // Ten bytes is the fixed entry head: node id, end frame, speed, channel count and
        // initialiser count.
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
        // The first n offsets belong to channels, the other mi to initialisers. A block starts
        // with a kind byte and a second byte, which for an initialiser is the length of its value,
        // so that value has to lie inside the entry as well.
        for (uint32_t k = 0; ok && k < n + mi; ++k) {
            const uint32_t off = krLeU16(p + 10 + 2 * k);
            ok = off >= 10u + 2u * (n + mi) && off + 2u <= en.size;
            if (ok && k >= n) ok = off + 2u + p[off + 1] <= en.size;
            // A channel's keys run to the next block: none may start inside its two-byte head.
            for (uint32_t j = 0; ok && k < n && j < n + mi; ++j) {
                const uint32_t o2 = krLeU16(p + 10 + 2 * j);
                ok = !(o2 > off && o2 < off + 2u);
            }
        }
        KRASSERT(ok);
        if (!ok) return -1;
        channels += n;
    }
    // One block: the use count, the entries behind a 16-byte prefix each, the motions.
    size_t need = 16;
    for (const Entry& en : entries) need += (en.size + 15) & ~size_t(15);
    // Room for one motion more than there are entries, for the empty motion that obj may need
    // below. The extra 32 bytes cover rounding the motion and its header up to 16 bytes each.
    need += (entries.size() + 1) * (sizeof(KRMOTION) + sizeof(KRMOTION_HEADER) + 32) + channels * sizeof(KRCHANNEL);
    auto* block = static_cast<uint8_t*>(kr_mem_alloc(krMemHeap, nullptr, need, 0));
    KRASSERT(block != nullptr);
    if (!block) return -1;
    krMemSetName(block, "Motion Data");
    auto* uses = reinterpret_cast<int32_t*>(block);
    *uses = 1;  // held while loading, so a replaced motion of this block cannot free it
    // Bit 0 chooses whether the object stops at the end of the motion or loops.
    if (flags & 1) obj->flags |= KROB_FLAG_MOTIONSTOP;
    else obj->flags &= uint16_t(~KROB_FLAG_MOTIONSTOP);
    size_t used = 16;
    const KRMOTION_HEADER* longest = nullptr;
    for (const Entry& en : entries) {
        uint8_t* raw = block + used;
        // The channels keep pointers to their keys, so the entry is copied into the block; the
        // image belongs to the caller and goes away after loading.
        std::memcpy(raw, img + en.at, en.size);
        used += (en.size + 15) & ~size_t(15);
        const int32_t node = krLeS32(raw);
        KROBJECT* target = krObjectSearchByID(obj, uint32_t(node));  // the object, then its ring
        // An entry for a node that this object and its ring do not have is skipped. Its copied
        // bytes stay unused in the block.
        if (!target) continue;
        const uint32_t n = raw[8], mi = raw[9];
        auto* m = reinterpret_cast<KRMOTION*>(block + used);
        // KRMOTION already contains one KRCHANNEL, so space is added for n - 1 more.
        used += (sizeof(KRMOTION) + sizeof(KRCHANNEL) * (n ? n - 1 : 0) + 15) & ~size_t(15);
        std::memset(m, 0, sizeof(KRMOTION));
        if (KRMOTION* old = krMotionOf(target)) {
            std::memcpy(m->start, old->start, sizeof m->start);
            krMotionRelease(target);
        }
        // The header lives in the motion record's own words: native fields, read from the entry.
        auto* h = reinterpret_cast<KRMOTION_HEADER*>(block + used);
        used += (sizeof(KRMOTION_HEADER) + 15) & ~size_t(15);
        *h = KRMOTION_HEADER{{0, 0, 0}, 0.0001f, node, krLeU16(raw + 4), krLeS16(raw + 6), uint8_t(n), uint8_t(mi)};
        m->header = h;
        m->speed = h->speed;
        m->shared = uses;
        ++*uses;
        m->count = int32_t(n);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t off = krLeU16(raw + 10 + 2 * k);
            uint32_t stop = en.size;
            for (uint32_t j = 0; j < n + mi; ++j) {
                // A channel ends at the nearest block that starts after it, or at the end of the
                // entry. The offsets may therefore come in any order.
                const uint32_t o2 = krLeU16(raw + 10 + 2 * j);
                if (o2 > off && o2 < stop) stop = o2;
            }
            KRCHANNEL& c = m->channel[k];
            c.kind = raw[off];
            c.keySize = krChannelKeySize(c.kind);
            c.begin = c.cursor = raw + off + 2;
            const uint32_t bytes = stop - off - 2;
            // Cut down to whole keys, because krChannelPlace steps by key size up to end: 30 bytes
            // of 8-byte keys count as three keys.
            c.end = c.begin + (c.keySize ? bytes / uint32_t(c.keySize) * uint32_t(c.keySize) : 0);
            // A channel without one complete key gets the empty handler, as the others read a key
            // without asking whether there is one.
            c.handler = c.end > c.begin ? Bind(target, c.kind) : krCallbackNull;
        }
        // Has to come before the initialisers, whose handlers reach the frame and the header
        // through the object's motion.
        target->motion = m;
        // Initialisers: the value held from frame 0 to the end frame.
        for (uint32_t k = n; k < n + mi; ++k) {
            const uint32_t off = krLeU16(raw + 10 + 2 * k);
            const int kind = raw[off], len = raw[off + 1];
            const int ks = krChannelKeySize(kind);
            KRMOTION_HANDLER hd = Bind(target, kind);
            // Kinds that nobody handles, or whose key holds nothing but a frame, have no value to
            // set.
            if (hd == krCallbackNull || ks <= 2) continue;
            // A small channel of two equal keys, at frame 0 and at the end frame, lets the
            // ordinary handlers set a fixed value. Two keys of at most 38 bytes fit into the 80.
            uint8_t keys[2 * 40] = {};
            // A value shorter than the key is filled up with zeros, a longer one is cut.
            const int vlen = len < ks - 2 ? len : ks - 2;
            std::memcpy(keys + 2, raw + off + 2, size_t(vlen));
            std::memcpy(keys + ks, keys, size_t(ks));
            // The end frame goes in low byte first, the order in which krLeS16 reads it.
            keys[ks] = uint8_t(h->endFrame);
            keys[ks + 1] = uint8_t(h->endFrame >> 8);
            KRCHANNEL tmp{hd, keys, keys, keys + 2 * ks, kind, ks};
            const int32_t frame = m->frame;
            hd(target, nullptr, &tmp);
            m->frame = frame;
        }
        // The set lasts as long as its longest entry. Among entries of equal length the first one
        // counts.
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
    // Gives up the use held while loading. It reaches 0 only when no entry found its node and obj
    // kept an older motion; longest is null then, so nothing below reads the freed block.
    if (--*uses == 0) krMemFree(block);
    const int speed = longest && longest->endFrame ? longest->speed : 4096;
    if (longest) {
        // Frame queries on obj and its own stepping use this header, so it takes over the length
        // and speed of the longest entry even if obj's own entry is shorter.
        own->header->endFrame = longest->endFrame;
        own->header->speed = longest->speed;
    } else {
        own->header->speed = 4096;
    }
    own->speed = int16_t(speed);
    return speed;
}
}  // namespace

// Takes an open file and does not close it. Returns -1 when it cannot be used, otherwise the speed
// in 1/4096 frame a step; a chunk motion reports 4096.
int krMotionLoad(KROBJECT* obj, int file) {
    if (!obj || file < 0) return -1;
    const int32_t size = krFileSizeGet(file);
    if (size < 4) return -1;
    // Zero-filled up to a multiple of four bytes. LoadSet is given the padded size, so up to three
    // zero bytes can follow the last entry's data.
    std::vector<uint8_t> img((size_t(size) + 3) & ~size_t(3), 0);
    krFileSeek(file, 0);
    krFileRead(file, img.data(), size);
    if (std::memcmp(img.data(), "NMDM", 4) == 0 || std::memcmp(img.data(), "NCAM", 4) == 0) {
        uint32_t tag = 0, at = 0;
        KRCHUNK chunk{};
        if (krChunkNext(&tag, img.data(), uint32_t(size), &at, &chunk, 0) == 0) return -1;
        return krMotionFromChunkMotions(&chunk, obj, 1) ? 4096 : -1;
    }
    return LoadSet(obj, img.data(), uint32_t(img.size()));
}

// The id counts from the object's motionBase. The result tells whether the file could be opened,
// not whether krMotionLoad accepted what is in it.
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
    // The stop flag of obj decides for the whole ring how a frame out of range is treated,
    // whatever the members' own flags are.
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
    // A speed of 4096 with factor 1.5 gives 6144; with factor 10 the product 40960 is held at
    // 32767.
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return int16_t(v);
}
}  // namespace

// Scales the speed in the header, not the current one, so repeated calls do not add up and a
// factor of 1 brings the original speed back.
void krMotionSpeedSet(KROBJECT* obj, float factor) {
    if (!obj) return;
    ForRing(obj, [&](KROBJECT* o) {
        if (KRMOTION* m = krMotionOf(o)) m->speed = SpeedScaled(m->header->speed, factor);
    });
}

// Starts a blend from the present pose to the pose at frame, a 16.16 value, over frames steps. The
// start poses are saved before the frame changes. The channels are then run once at the new frame
// to learn the target, and the start pose is put back for krMotionStep to blend from.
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
        // Channels that set scale, visibility or priority take effect here at once, since PutPose
        // brings back only position and rotation.
        RunChannels(o, m);
        SavePose(o, m->target);
        PutPose(o, m->start);
        m->blendStep = uint16_t(65536 / frames);
        // Chosen so that the 16-bit counter lands on exactly 0 at the end, even when 65536 /
        // frames leaves a remainder. Four frames give a step of 16384 and positions 16384, 32768,
        // 49152, then 0; three give 21845 and 21846, 43691, then 0. One frame gives 0 at once, so
        // no blend.
        m->blendPos = uint16_t(-(frames - 1) * int(m->blendStep));
    });
}

// Applies the motion for one engine step. The channels run before the frame advances, so a frame
// just set is shown before play moves on, and a stopped motion still holds its object at the
// current frame.
void krMotionStep(KROBJECT* obj) {
    KRMOTION* m = krMotionOf(obj);
    if (!m || !m->header) return;
    // While blendPos is not 0 the object moves between start and target, the channels rest and the
    // frame stands still. Once the counter wraps to 0 the next step plays normally.
    if (m->blendPos) {
        const float t = float(m->blendPos) / 65536.0f;
        for (int i = 0; i < 3; ++i) obj->pos[i] = m->start[i] + (m->target[i] - m->start[i]) * t;
        const KRQUATERNION a{m->start[4], m->start[5], m->start[6], m->start[7]};
        const KRQUATERNION b{m->target[4], m->target[5], m->target[6], m->target[7]};
        krQuatSlerp(&a, &b, &obj->quat, t);
        // A stopped object holds its place in the blend.
        if (obj->flags & KROB_FLAG_MOTION) m->blendPos = uint16_t(m->blendPos + m->blendStep);
        return;
    }
    RunChannels(obj, m);
    if (!(obj->flags & KROB_FLAG_MOTION) || m->header->endFrame == 0) return;
    // In 64 bits: a frame set anywhere in the 16.16 range plus a step must not overflow.
    int64_t frame = int64_t(m->frame) + int64_t(m->speed) * 16;
    const int64_t end = int64_t(m->header->endFrame) << 16;
    const bool stop = (obj->flags & KROB_FLAG_MOTIONSTOP) != 0;
    // At the standard speed of 4096 the step is 4096 x 16 = 65536, one frame.
    if (frame >= end) {
        if (stop) {
            frame = end;
            // On a ring head this also stops the members that PlayAll reaches. The frame stays
            // exactly on the end, so the last pose is held.
            krMotionStop(obj);
        } else {
            // Looping keeps the fraction and drops the whole frames: with end frame 30, reaching
            // 30.5 continues at 0.5, and reaching 30 exactly continues at 0.
            frame = frame & 0xFFFF;
        }
    } else if (frame < 0) {
        if (stop) {
            frame = 0;
            krMotionStop(obj);
        } else {
            // Playing backwards wraps by the full length: -0.5 with end frame 30 continues at
            // 29.5.
            frame += end;
            if (frame < 0) frame = 0;  // a frame set further back than one whole motion
        }
    }
    m->frame = int32_t(frame);
}

// ---- the run-time builder ----
namespace {
constexpr int kBuildWords = 32768;
constexpr int kBuildChannels = 16;
// The keys of one motion under construction. The words of the channels lie end to end in keys:
// channel i runs from start[i] to start[i + 1], the last one to write.
struct Builder {
    int channels;
    // Kind of the channel opened last, or -1 after a reset; Open compares against it.
    int kind;
    // Largest key frame so far; krMotionBuild makes it the end frame.
    int highest;
    int write;  // words written
    int start[kBuildChannels];
    int kinds[kBuildChannels];
    uint16_t keys[kBuildWords];
    KRQUATERNION lastQuat;
    // The hold keys a scale channel put before its first key: the word of the first one's
    // frame and how many (0 .. 2), each 8 words with the scale's three floats from word 2.
    int holdAt;
    int holdKeys;
} sBuild;

// Makes sure a channel of this kind is current and has room for the given number of words. Only
// the last channel can grow, so keys of one kind must be added in one go: going back to an earlier
// kind opens a second channel of it. The caller must not write more words than it asked for.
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
    // The low half goes first, which is the order krLeF32 expects when it reads the finished keys.
    std::memcpy(&u, &f, 4);
    W16(int(u & 0xFFFF));
    W16(int(u >> 16));
}
void Frame(int frame) {
    W16(frame);
    if (frame > sBuild.highest) sBuild.highest = frame;
}
// True while the current channel holds no key. Needs a channel, so it may be asked only after Open
// has succeeded.
bool FirstOfChannel() { return sBuild.write == sBuild.start[sBuild.channels - 1]; }
}  // namespace

// The key words and lastQuat keep their old contents: write is 0 again, and krMotionKeyQuatAdd
// ignores lastQuat for the first key of a channel.
void krMotionBuilderReset() {
    sBuild.channels = 0;
    sBuild.kind = -1;
    sBuild.highest = 0;
    sBuild.write = 0;
    sBuild.holdAt = 0;
    sBuild.holdKeys = 0;
}

void krMotionKeyPositionAdd(int frame, float x, float y, float z) {
    // Eight words: frame, a zero word and three floats. Keys must come in rising frame order, here
    // and in the other key functions, because krChannelPlace walks them in sequence.
    if (!Open(20, 8)) return;
    Frame(frame);
    W16(0);
    WF(x);
    WF(y);
    WF(z);
}

namespace {
// A scale key; `hold` (the object's scale, or null for none) is held from frame 0 until a
// channel's first key that comes later.
void ScaleKeyAdd(const float* hold, int frame, float x, float y, float z) {
    // Asks for three keys of eight words, since two hold keys may go in front of the first real
    // one.
    if (!Open(21, 24)) return;
    if (FirstOfChannel() && frame > 0 && hold) {
        sBuild.holdAt = sBuild.write;
        // A first key at frame 10 gets hold keys at 0 and 9, so the old scale stays until frame 9
        // and changes within one frame. A first key at frame 1 needs only the one at 0.
        sBuild.holdKeys = frame > 1 ? 2 : 1;
        Frame(0);
        W16(0);
        for (int i = 0; i < 3; ++i) WF(hold[i]);
        if (frame > 1) {
            Frame(frame - 1);
            W16(0);
            for (int i = 0; i < 3; ++i) WF(hold[i]);
        }
    }
    Frame(frame);
    W16(0);
    WF(x);
    WF(y);
    WF(z);
}
}  // namespace

void krMotionKeyScaleAdd(KROBJECT* obj, int frame, float x, float y, float z) {
    // Without an object there is no scale to hold, and the channel begins with the given key.
    ScaleKeyAdd(obj ? obj->scale : nullptr, frame, x, y, z);
}

void krMotionKeyQuatAdd(const KRQUATERNION* q, int frame) {
    if (!q || !Open(14, 10)) return;
    KRQUATERNION n;
    krQuatNormalize(q, &n);
    int angle = 0;
    if (!FirstOfChannel()) {
        const KRQUATERNION& p = sBuild.lastQuat;
        float d = p.x * n.x + p.y * n.y + p.z * n.z + p.w * n.w;
        // Stored on the same side as the key before it. The handler of channel 14 mixes the two as
        // they are and does not choose the shorter arc itself.
        if (d < 0) {
            n = KRQUATERNION{-n.x, -n.y, -n.z, -n.w};
            d = -d;
        }
        // The factor is 65536 / (2 pi), which turns radians into the handler's units. Two keys 90
        // degrees of rotation apart have a dot product of 0.707 and store about 8192. The fmin
        // keeps a rounding error above 1 away from acos.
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

// Turns the collected keys into a motion on obj and resets the builder. When memory cannot be had
// it returns 0, with the object's old motion and the builder's keys still in place. A builder
// without keys gives a motion without channels.
int krMotionBuild(KROBJECT* obj) {
    if (!obj) return 0;
    const size_t keyBytes = size_t(sBuild.write) * 2;
    // Header and keys share one block, so freeing m->own releases both.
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
        // Kind 41 goes straight to the camera's handler without asking the object's type.
        c.handler = c.kind == 41 ? krCameraFovChannel : Bind(obj, c.kind);
    }
    // The old motion is released only now, when the new one is complete, and its start pose is
    // carried over.
    if (KRMOTION* old = krMotionOf(obj)) {
        std::memcpy(m->start, old->start, sizeof m->start);
        krMotionRelease(obj);
    }
    obj->motion = m;
    krMotionBuilderReset();
    return 1;
}

// ---- chunk motions ----
namespace {
constexpr int kChunkFilesMax = 64;
// Keys in a channel store their frame as a signed 16-bit word, so a run cannot go beyond this.
constexpr int32_t kFrameMax = 32767;


// Bytes of a key in a chunk file: a 32-bit frame, then three floats (16), four floats (20) or one
// 32-bit value (8). A result of 0 marks an element that is not converted here.
int ElementKeySize(uint32_t flag) {
    switch (flag) {
        case NJD_MTYPE_POS:
        case NJD_MTYPE_ANG:
        case NJD_MTYPE_SCL:
        case NJD_MTYPE_VEC:
        case NJD_MTYPE_TARGET: return 16;
        case NJD_MTYPE_QUAT: return 20;
        case NJD_MTYPE_ROLL:
        case NJD_MTYPE_ANGLE: return 8;
        default: return 0;
    }
}

// One key list of one node: its first key and count (null / 0 when the list has no keys).
struct KeyList {
    const uint8_t* keys = nullptr;
    uint32_t count = 0;
    int32_t Frame(uint32_t i) const { return int32_t(krLeU32(keys + size_t(i) * stride)); }
    const uint8_t* Key(uint32_t i) const { return keys + size_t(i) * stride; }
    uint32_t stride = 16;
};

// A chunk motion checked against the rules of the layout (krmotion.h) for nodes records.
class ChunkMotion {
public:
    // Checks the header, the table and the key lists of the elements in used; other elements are
    // not looked at. Keeps the pointer c, so the chunk and its data must outlive this object.
    bool Read(const KRCHUNK* c, int nodes, uint32_t used) {
        c_ = c;
        if (!c || !c->data || c->size < 12) return false;
        // One bit for each 32-bit word of the chunk, rounded up to whole bytes. Ptr consults it
        // before it accepts a word as a pointer.
        map_.assign((c->size / 4 + 7) / 8, 0);
        if (!krChunkPointerMap(c, map_.data())) return false;
        uint32_t table;
        if (!Ptr(0, &table) || table == 0 || table % 4) return false;
        frames_ = krLeU32(c->data + 4);
        flags_ = krLeU16(c->data + 8);
        if (frames_ > uint32_t(kFrameMax)) return false;
        elements_ = 0;
        for (uint32_t f = flags_; f; f &= f - 1) ++elements_;
        // A node's record has a pointer and a count for each element present, 8 bytes together.
        // The table size is worked out in 64 bits so that a large node count cannot wrap past the
        // check.
        const uint64_t record = 8ull * uint64_t(elements_);
        if (uint64_t(table) + record * uint64_t(nodes) > c->size) return false;
        table_ = table;
        // Running the lists through List here is what lets NodeKeysBuild call it later without
        // looking at the result.
        for (int n = 0; n < nodes; ++n)
            for (uint32_t flag = 1; flag <= NJD_MTYPE_QUAT; flag <<= 1)
                if (used & flag & flags_) {
                    KeyList l;
                    if (!List(n, flag, &l)) return false;
                }
        return true;
    }
    // The key list of an element of node n (no keys when the file lacks the element).
    bool List(int n, uint32_t flag, KeyList* out) const {
        *out = KeyList{};
        if (!(flags_ & flag)) return true;
        int slot = 0;
        // Elements lie in the order of their flag bits, so the slot is the number of present
        // elements with a lower bit. With three elements, the one in slot 2 has its pointer at
        // byte 8 of the record and its count at byte 20.
        for (uint32_t f = 1; f < flag; f <<= 1) slot += (flags_ & f) ? 1 : 0;
        const uint32_t rec = table_ + uint32_t(n) * 8u * uint32_t(elements_);
        uint32_t at;
        if (!Ptr(rec + 4u * uint32_t(slot), &at)) return false;
        if (at == 0) return true;
        const uint32_t count = krLeU32(c_->data + rec + 4u * uint32_t(elements_ + slot));
        const uint32_t ks = uint32_t(ElementKeySize(flag));
        // Ptr has already made sure that at lies below the chunk size, so the subtraction cannot
        // wrap.
        if (uint64_t(count) * ks > c_->size - at) return false;
        out->keys = c_->data + at;
        out->count = count;
        out->stride = ks;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t f = krLeU32(out->Key(i));
            if (f >= frames_) return false;
            // Frames may repeat but not go back; Sample and krChannelPlace rely on that order.
            if (i > 0 && f < krLeU32(out->Key(i - 1))) return false;
        }
        return true;
    }
    uint32_t frames() const { return frames_; }
    uint32_t flags() const { return flags_; }

private:
    // Reads the pointer word at off. Zero is a valid null; another value must be marked as a
    // pointer in the map and lie inside the chunk.
    bool Ptr(uint32_t off, uint32_t* target) const {
        if (off % 4 || off > c_->size || c_->size - off < 4) return false;
        const uint32_t v = krLeU32(c_->data + off);
        *target = v;
        if (v == 0) return true;
        const uint32_t w = off / 4;
        return (map_[w / 8] >> (w % 8) & 1) && v < c_->size;
    }
    const KRCHUNK* c_ = nullptr;
    std::vector<uint8_t> map_;
    uint32_t frames_ = 0, flags_ = 0, table_ = 0;
    int elements_ = 0;
};

// Value i of a key, behind its 32-bit frame.
float Fk(const uint8_t* key, int i) { return krLeF32(key + 4 + 4 * i); }

// The value of a float-triple list (or the i32 of an angle list, as float) at a frame,
// interpolated between the keys around it and held beyond them.
void Sample(const KeyList& l, int32_t frame, bool angle, float* out) {
    const int n = angle ? 1 : 3;
    auto value = [&](uint32_t i, int k) { return angle ? float(krLeS32(l.Key(i) + 4)) : Fk(l.Key(i), k); };
    for (int k = 0; k < n; ++k) out[k] = 0.0f;
    if (l.count == 0) return;
    uint32_t i = 0;
    while (i + 1 < l.count && l.Frame(i + 1) <= frame) ++i;
    const uint32_t j = i + 1 < l.count ? i + 1 : i;
    const int32_t f0 = l.Frame(i), f1 = l.Frame(j);
    // Before the first key t is 0, and beyond the last one both keys are the same, so the end
    // values are held. Values 0 at frame 0 and 100 at frame 10 give 50 at frame 5.
    const float t = (f1 > f0 && frame > f0) ? float(frame - f0) / float(f1 - f0) : 0.0f;
    for (int k = 0; k < n; ++k) out[k] = Lerp(value(i, k), value(j, k), frame < f0 ? 0.0f : t);
}

// The node objects of a model (the object alone when it is not one) and their rest nodes.
int NodesOf(KROBJECT* obj, std::vector<KRMODEL_NODE>* out) {
    out->clear();
    if (obj->objtype == KRMO_OBJTYPE && obj->typeData) {
        const auto* m = static_cast<const KRMODEL*>(obj->typeData);
        if (m->nodes)
            for (int i = 0; i < m->nodeCount; ++i) out->push_back(m->nodes[i]);
    }
    // With no rest node NodeMotionFinish takes the object's own pose instead.
    if (out->empty()) out->push_back(KRMODEL_NODE{obj, nullptr});
    return int(out->size());
}
}  // namespace

// Gives the rotation that points local -z along direction, turned by roll in 1/65536 turn. A
// direction of zero length counts as (0, 0, -1), which with roll 0 is no rotation at all.
void krLookQuat(const KRVECTOR* direction, KRQUATERNION* out, int roll) {
    KRVECTOR d = *direction;
    if (krVectorNormalize(&d) == 0.0f) d = KRVECTOR{0, 0, -1};
    const KRVECTOR z{-d.x, -d.y, -d.z};
    KRVECTOR up{0, 1, 0};
    // Looking nearly straight up or down, the usual up vector is almost parallel to z and the
    // cross product would vanish, so another is taken. The next line must follow, as it replaces
    // this choice for the upward case.
    if (std::fabs(d.y) > 0.9999f) up = KRVECTOR{0, 0, -1};
    if (d.y > 0.9999f) up = KRVECTOR{0, 0, 1};
    // Rows of the rotation (row-vector order): the images of local x, y and z.
    KRVECTOR x{up.y * z.z - up.z * z.y, up.z * z.x - up.x * z.z, up.x * z.y - up.y * z.x};
    krVectorNormalize(&x);
    const KRVECTOR y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    const double a = double(roll) * 2.0 * M_PI / 65536.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    KRMATRIX m{};
    // Roll turns x and y about the viewing axis: at 16384, a quarter turn, x becomes the old y and
    // y the old -x.
    const KRVECTOR rx{x.x * c + y.x * s, x.y * c + y.y * s, x.z * c + y.z * s};
    const KRVECTOR ry{y.x * c - x.x * s, y.y * c - x.y * s, y.z * c - x.z * s};
    const KRVECTOR* rows[3] = {&rx, &ry, &z};
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = rows[i]->x;
        m.m[i][1] = rows[i]->y;
        m.m[i][2] = rows[i]->z;
    }
    m.m[3][3] = 1.0f;
    KRQUATERNION q;
    krMatrixToQuat(&m, &q);
    krQuatNormalize(&q, out);
}

namespace {
// Count chunk motions checked for a model of n nodes, with each file's frame offset and the
// run's end frame (krMotionFromChunkMotions); false (soft assertion) when a file is refused or
// the run passes frame 32767.
struct ChunkRun {
    std::vector<ChunkMotion> m;
    std::vector<int32_t> offset;
    int count = 0;
    uint16_t endFrame = 0;
    // The files are referred to, not copied, so they must stay until the keys have been built.
    bool Read(const KRCHUNK* files, int n, int files_) {
        count = files_;
        // Target, roll, vector and angle lists are converted only for a single file; a run of
        // several uses position, scale and rotation.
        const uint32_t used = count == 1 ? (NJD_MTYPE_POS | NJD_MTYPE_TARGET | NJD_MTYPE_ROLL | NJD_MTYPE_SCL |
                                            NJD_MTYPE_VEC | NJD_MTYPE_ANGLE | NJD_MTYPE_QUAT)
                                         : (NJD_MTYPE_POS | NJD_MTYPE_SCL | NJD_MTYPE_QUAT);
        m.assign(size_t(count), ChunkMotion{});
        offset.assign(size_t(count), 0);
        int64_t at = 0;
        for (int k = 0; k < count; ++k) {
            const bool ok = m[size_t(k)].Read(&files[k], n, used);
            KRASSERT(ok);
            if (!ok) return false;
            offset[size_t(k)] = int32_t(at);
            // A file takes up its frame count plus one. Files of 30 and 20 frames get offsets 0
            // and 31, and the run ends at 31 + 20 - 1 = 50.
            at += int64_t(m[size_t(k)].frames()) + 1;
        }
        const int64_t last = offset[size_t(count - 1)] + int64_t(m[size_t(count - 1)].frames()) - 1;
        KRASSERT(last <= kFrameMax);
        if (last > kFrameMax) return false;
        endFrame = uint16_t(last < 0 ? 0 : last);
        return true;
    }
};

// Node i's keys of the run, written into the builder (reset first); `scale` is the node's,
// held before a scale list that starts after frame 0. Reads nothing of the node but that.
void NodeKeysBuild(const ChunkRun& run, int i, const float* scale) {
    const std::vector<ChunkMotion>& m = run.m;
    const int count = run.count;
    krMotionBuilderReset();
    // Goes through all files for one element before the next element begins. That keeps the frames
    // rising and the keys of an element in a single builder channel.
    auto each = [&](uint32_t flag, auto fn) {
        for (int k = 0; k < count; ++k) {
            KeyList l;
            m[size_t(k)].List(i, flag, &l);
            for (uint32_t j = 0; j < l.count; ++j) fn(k, l, j, l.Frame(j) + run.offset[size_t(k)]);
        }
    };
    each(NJD_MTYPE_POS, [&](int, const KeyList& l, uint32_t j, int f) {
        krMotionKeyPositionAdd(f, Fk(l.Key(j), 0), Fk(l.Key(j), 1), Fk(l.Key(j), 2));
    });
    const ChunkMotion& one = m[0];
    KeyList roll;
    // For a run of several files the list stays empty, and Sample gives 0 for an empty list.
    if (count == 1) one.List(i, NJD_MTYPE_ROLL, &roll);
    if (count == 1 && (one.flags() & 0xC1) == 0xC1) {
        KeyList pos;
        one.List(i, NJD_MTYPE_POS, &pos);
        // The rotation keys lie at the target's frames. Position and roll may have keys elsewhere,
        // so both are sampled there before the direction from position to target is taken.
        each(NJD_MTYPE_TARGET, [&](int, const KeyList& l, uint32_t j, int f) {
            float p[3], r;
            Sample(pos, f, false, p);
            Sample(roll, f, true, &r);
            const KRVECTOR dir{Fk(l.Key(j), 0) - p[0], Fk(l.Key(j), 1) - p[1], Fk(l.Key(j), 2) - p[2]};
            KRQUATERNION q;
            krLookQuat(&dir, &q, int(r));
            krMotionKeyQuatAdd(&q, f);
        });
    }
    // One scale channel a node: its hold keys are the only ones (sBuild.holdAt).
    each(NJD_MTYPE_SCL, [&](int, const KeyList& l, uint32_t j, int f) {
        ScaleKeyAdd(scale, f, Fk(l.Key(j), 0), Fk(l.Key(j), 1), Fk(l.Key(j), 2));
    });
    if (count == 1 && (one.flags() & 0x88) == 0x88)
        each(NJD_MTYPE_VEC, [&](int, const KeyList& l, uint32_t j, int f) {
            float r;
            Sample(roll, f, true, &r);
            // The vector is already the direction; only the roll has to be sampled for its frame.
            const KRVECTOR dir{Fk(l.Key(j), 0), Fk(l.Key(j), 1), Fk(l.Key(j), 2)};
            KRQUATERNION q;
            krLookQuat(&dir, &q, int(r));
            krMotionKeyQuatAdd(&q, f);
        });
    if (count == 1)
        each(NJD_MTYPE_ANGLE, [&](int, const KeyList& l, uint32_t j, int f) {
            // The channel stores the low 16 bits of the 32-bit value.
            krMotionKeyCameraAdd(f, int(int16_t(krLeS32(l.Key(j) + 4))));
        });
    each(NJD_MTYPE_QUAT, [&](int, const KeyList& l, uint32_t j, int f) {
        const KRQUATERNION q{Fk(l.Key(j), 0), Fk(l.Key(j), 1), Fk(l.Key(j), 2), Fk(l.Key(j), 3)};
        krMotionKeyQuatAdd(&q, f);
    });
}

// The builder's keys become node i's motion: the run's end frame, and as start pose the rest
// pose of its node (the model object's root node is its placement: its own pose).
void NodeMotionFinish(const KRMODEL_NODE& node, int i, uint16_t endFrame) {
    KROBJECT* o = node.obj;
    if (!krMotionBuild(o)) return;
    KRMOTION* mo = krMotionOf(o);
    // Replaces the builder's highest key frame, so that nodes whose keys end early still loop
    // together with the others.
    mo->header->endFrame = endFrame;
    const NJS_CNK_OBJECT* rest = node.node;
    if (rest && i > 0) {
        for (int k = 0; k < 3; ++k) mo->start[k] = rest->pos[k];
        mo->start[4] = rest->quat[0];
        mo->start[5] = rest->quat[1];
        mo->start[6] = rest->quat[2];
        mo->start[7] = rest->qw;
    } else {
        SavePose(o, mo->start);
    }
    mo->start[3] = 0.0f;
}

// Reads count chunk-motion files by file id (each the data of its first chunk, "NMDM" or
// "NCAM") into blocks of the handle heap, which the caller frees; false (soft assertion) when
// an id has no entry or a file is no chunk motion.
bool ChunkFilesRead(const uint32_t* ids, int count, std::vector<void*>* blocks, std::vector<KRCHUNK>* chunks) {
    for (int k = 0; k < count; ++k) {
        const int fh = krFileOpenByID(ids[k]);
        if (fh == -1) return false;
        const int32_t size = krFileSizeGet(fh);
        void* b = size > 0 ? kr_mem_alloc(krMemHeap, nullptr, size_t(size), 0) : nullptr;
        if (b) {
            krMemSetName(b, "Motion File");
            // Listed before the contents are checked, so that the caller frees the block on
            // failure too.
            blocks->push_back(b);
            krFileRead(fh, b, size);
        }
        krFileClose(fh);
        uint32_t tag = 0, at = 0;
        KRCHUNK c{};
        const bool ok = b && krChunkNext(&tag, static_cast<const uint8_t*>(b), uint32_t(size), &at, &c, 0) != 0 &&
                        (tag == NJ_TAG_NMDM || tag == NJ_TAG_NCAM);
        KRASSERT(ok);
        if (!ok) return false;
        chunks->push_back(c);
    }
    return true;
}
}  // namespace

// The files are all checked before a motion is touched, so a refused one leaves the model as it
// was. Several files are joined one after the other into one motion per node.
int krMotionFromChunkMotions(const KRCHUNK* files, KROBJECT* model, int count) {
    const bool ok0 = model && files && count >= 1 && count <= kChunkFilesMax;
    KRASSERT(ok0);
    if (!ok0) return 0;
    std::vector<KRMODEL_NODE> nodes;
    const int n = NodesOf(model, &nodes);
    ChunkRun run;
    if (!run.Read(files, n, count)) return 0;
    for (int i = 0; i < n; ++i) {
        KROBJECT* o = nodes[size_t(i)].obj;
        // A node without an object is passed over, but i still counts it, as i selects the record
        // in the file.
        if (!o) continue;
        krMotionRelease(o);
        NodeKeysBuild(run, i, o->scale);
        NodeMotionFinish(nodes[size_t(i)], i, run.endFrame);
    }
    return 1;
}

// ---- chunk motions converted ahead of time ----
struct KRMOTION_KEYS {
    // The builder's state for one node, copied after NodeKeysBuild and put back before
    // NodeMotionFinish.
    struct Node {
        int channels, highest;
        int start[kBuildChannels], kinds[kBuildChannels];
        int holdAt, holdKeys;
        std::vector<uint16_t> words;
    };
    std::vector<uint32_t> files;  // the file ids, in order
    int nodes;
    uint16_t endFrame;
    std::vector<Node> node;
};

// Does the file reading and key conversion without a model object, taking the node count from the
// model file. The ids here are complete file ids, with motionBase already added. Returns null on
// failure; the result is freed with krMotionKeysFree. The shared builder is used and reset, so
// keys being collected for another motion would be lost.
KRMOTION_KEYS* krMotionKeysPrepare(uint32_t modelId, const uint32_t* ids, int count) {
    if (!ids || count < 1 || count > kChunkFilesMax) return nullptr;
    const int n = krModelNodeCountByID(modelId);
    if (n < 1) return nullptr;
    std::vector<void*> blocks;
    std::vector<KRCHUNK> chunks;
    KRMOTION_KEYS* keys = nullptr;
    ChunkRun run;
    if (ChunkFilesRead(ids, count, &blocks, &chunks) && run.Read(chunks.data(), n, count)) {
        keys = new KRMOTION_KEYS{std::vector<uint32_t>(ids, ids + count), n, run.endFrame,
                                 std::vector<KRMOTION_KEYS::Node>(size_t(n))};
        // The hold keys are written with a stand-in scale; krMotionKeysApply puts the node's own.
        const float stand[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < n; ++i) {
            NodeKeysBuild(run, i, stand);
            KRMOTION_KEYS::Node& d = keys->node[size_t(i)];
            d.channels = sBuild.channels;
            d.highest = sBuild.highest;
            std::memcpy(d.start, sBuild.start, sizeof d.start);
            std::memcpy(d.kinds, sBuild.kinds, sizeof d.kinds);
            d.holdAt = sBuild.holdAt;
            d.holdKeys = sBuild.holdKeys;
            d.words.assign(sBuild.keys, sBuild.keys + sBuild.write);
        }
        krMotionBuilderReset();
    }
    for (void* b : blocks) krMemFree(b);
    return keys;
}

void krMotionKeysFree(KRMOTION_KEYS* keys) { delete keys; }

// Uses the prepared keys only if the file ids, their order and the node count all fit this model.
// Otherwise the files are read in the ordinary way, with the same ids.
int krMotionKeysLoadByIDList(KROBJECT* model, const uint32_t* ids, int count, const KRMOTION_KEYS* keys) {
    bool match = model && ids && keys && count == int(keys->files.size());
    for (int k = 0; match && k < count; ++k) match = model->motionBase + ids[k] == keys->files[size_t(k)];
    std::vector<KRMODEL_NODE> nodes;
    if (match) match = NodesOf(model, &nodes) == keys->nodes;
    if (!match) return krMotionLoadByIDList(model, ids, count);
    for (int i = 0; i < keys->nodes; ++i) {
        KROBJECT* o = nodes[size_t(i)].obj;
        if (!o) continue;
        krMotionRelease(o);
        // The builder as NodeKeysBuild left it for this node, its hold keys holding o's scale.
        const KRMOTION_KEYS::Node& d = keys->node[size_t(i)];
        krMotionBuilderReset();
        sBuild.channels = d.channels;
        sBuild.highest = d.highest;
        std::memcpy(sBuild.start, d.start, sizeof d.start);
        std::memcpy(sBuild.kinds, d.kinds, sizeof d.kinds);
        sBuild.write = int(d.words.size());
        if (!d.words.empty()) std::memcpy(sBuild.keys, d.words.data(), d.words.size() * sizeof(uint16_t));
        for (int h = 0; h < d.holdKeys; ++h) {
            // Borrows the write position to overwrite the three floats of a hold key, which start
            // at its third word. With holdAt at 40 the scales go to words 42 and 50. The line
            // after the loop restores the true length, which krMotionBuild copies.
            sBuild.write = d.holdAt + 8 * h + 2;
            for (int k = 0; k < 3; ++k) WF(o->scale[k]);
        }
        sBuild.write = int(d.words.size());
        NodeMotionFinish(nodes[size_t(i)], i, keys->endFrame);
    }
    return 1;
}

// The ids count from the model's motionBase. Returns 1 only when the files could all be read and
// converted.
int krMotionLoadByIDList(KROBJECT* model, const uint32_t* ids, int count) {
    const bool ok0 = model && ids && count >= 1 && count <= kChunkFilesMax;
    KRASSERT(ok0);
    if (!ok0) return 0;
    std::vector<uint32_t> files(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) files[size_t(k)] = model->motionBase + ids[k];
    std::vector<void*> blocks;
    std::vector<KRCHUNK> chunks;
    bool ok = ChunkFilesRead(files.data(), count, &blocks, &chunks);
    if (ok) ok = krMotionFromChunkMotions(chunks.data(), model, count) != 0;
    // krMotionBuild has copied the keys by now, so the file blocks can go whether or not the
    // conversion worked.
    for (void* b : blocks) krMemFree(b);
    return ok ? 1 : 0;
}
