#include "src/game/zakoatk.h"

#include <cstring>
#include <utility>

#include "src/game/hantama.h"
#include "src/game/jiki.h"
#include "src/game/tama.h"
#include "src/game/tamakind.h"
#include "src/game/zako.h"
#include "src/game/zakomod.h"
#include "src/korun/krmalloc.h"
#include "src/korun/krrand.h"

#include "src/korun/krdeterm.h"

int ZakoBeamsInUse;

namespace {
ZakoAttackState* StateOf(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    return w ? w->attack : nullptr;
}
int R16() { return int(krRand() & 0xFFFF); }

void EmitterSetUp(ZakoEmitter* m, const int32_t* pattern) {
    m->pattern = pattern;
    m->aimMode = pattern[ZPAT_ANGLE] & 0xF0000;
    m->baseAngle = (pattern[ZPAT_ANGLE] & 0x1FF) * 128;
    m->countdown = 0;
    m->volleys = pattern[ZPAT_VOLLEYS];
}

void EmitterUnlink(ZakoAttackState* s, ZakoEmitter* m) {
    if (m->prev) m->prev->next = m->next;
    else s->emitters.first = m->next;
    if (m->next) m->next->prev = m->prev;
    else s->emitters.prev = m->prev;
    krMallocFree(m);
}

// A random speed between s1 and s2 (swapped when s1 > s2), one draw.
int RandomSpeed(int s1, int s2) {
    if (s1 > s2) std::swap(s1, s2);
    return s1 + (((s2 - s1 + 1) * R16()) >> 16);
}
}  // namespace

void ZakoAttackCreate(TekiRecord* e, const ZakoAttackEntry* script) {
    ZakoWork* w = ZakoWorkOf(e);
    if (!w) return;
    auto* s = static_cast<ZakoAttackState*>(krMallocMalloc("zakoatk", sizeof(ZakoAttackState), 94));
    w->attack = s;
    if (!s) return;
    std::memset(s, 0, sizeof *s);
    s->cursor = s->start = script;
}

bool ZakoAttackEnabled(TekiRecord* e) {
    ZakoAttackState* s = StateOf(e);
    return !s || s->enabled;
}

void ZakoAttackEnable(TekiRecord* e) {
    if (ZakoAttackState* s = StateOf(e)) s->enabled = 1;
}

ZakoEmitter* ZakoEmitterAdd(const ZakoAttackEntry* entry, ZakoAttackState* s) {
    auto* m = static_cast<ZakoEmitter*>(krMallocMalloc("zakoatk", sizeof(ZakoEmitter), 610));
    if (!m) return nullptr;
    std::memset(m, 0, sizeof *m);
    m->entry = entry;
    EmitterSetUp(m, entry->pattern);
    m->prev = s->emitters.prev;
    if (s->emitters.prev) s->emitters.prev->next = m;
    else s->emitters.first = m;
    s->emitters.prev = m;
    return m;
}

void ZakoAttackStep(TekiRecord* e) {
    ZakoAttackState* s = StateOf(e);
    if (!s || !s->enabled) return;
    for (ZakoEmitter* m = s->emitters.first; m;) {
        ZakoEmitter* next = m->next;
        ZakoEmitterStep(m, e);
        m = next;
    }
    while (s->cursor && s->cursor->frame == s->frame) {
        if (!s->cursor->pattern) {
            s->cursor = s->start;
            s->frame = 0;
            ZakoBeamStep(e);
            return;
        }
        ZakoEmitterAdd(s->cursor, s);
        ++s->cursor;
    }
    ++s->frame;
    ZakoBeamStep(e);
}

void ZakoEmitterStep(ZakoEmitter* m, TekiRecord* e) {
    ZakoAttackState* s = StateOf(e);
    if (--m->countdown > 0) return;
    int32_t x, y;
    ZakoFirePoint(e, m->entry->node, &x, &y);
    if (m->pattern[ZPAT_TYPE] == 3) ZakoBeamFire(e, m, x, y);
    else ZakoPatternFire(m, x, y, e);
    if (m->volleys == -1) {
        m->baseAngle = (m->baseAngle + m->pattern[ZPAT_STEP] * 128) & 0xFFFF;
        m->countdown = m->pattern[ZPAT_INTERVAL];
        return;
    }
    if (--m->volleys > 0) {
        m->baseAngle = (m->baseAngle + m->pattern[ZPAT_STEP] * 128) & 0xFFFF;
        m->countdown = m->pattern[ZPAT_INTERVAL];
        return;
    }
    if (++m->runs < m->entry->runs) {
        EmitterSetUp(m, m->pattern);
        return;
    }
    if (s) EmitterUnlink(s, m);
}

void ZakoPatternFire(ZakoEmitter* m, int32_t x, int32_t y, TekiRecord* e) {
    const int32_t* p = m->pattern;
    ZakoWork* w = ZakoWorkOf(e);
    uint32_t aim = 0;
    if (m->aimMode == 0x30000) aim = (w && w->target == 1) ? 0x20000u : 0x10000u;
    int K = m->baseAngle;
    int n = p[ZPAT_COUNT], kind = p[ZPAT_KIND], spread = p[ZPAT_SPREAD], R = p[ZPAT_RANDOM];
    int s1 = p[ZPAT_SPEED_A] * 256 / 100, s2 = p[ZPAT_SPEED_B] * 256 / 100;
    bool fires = kind >= 0 && kind < TAMA_KINDS;
    auto fire = [&](int speed, int angle) {
        if (fires) BulletSpawnTable[kind](x, y, kind, speed, aim | uint32_t(angle & 0xFFFF));
    };
    switch (p[ZPAT_TYPE]) {
    case 0: {
        int half = (spread * 128) / 2;
        int step = n > 1 ? ((spread / (n - 1)) & 0x1FF) * 128 : 0;
        int angle = K - half + ((R16() * R) >> 16) - R / 2;
        for (int i = 0; i < n; ++i) {
            fire(RandomSpeed(s1, s2), angle);
            angle += step;
        }
        break;
    }
    case 1: {
        int step = n >= 2 ? spread / (n - 1) * 128 : 0;
        int inc = n > 0 ? (s2 - s1) / n : 0;
        int angle = K + ((R16() * R) >> 16) - spread * 64 - R / 2;
        for (int i = 0; i < n; ++i) fire(s1 + i * inc, angle + i * step);
        break;
    }
    default: {
        int width = (spread & 0x1FF) * 128;
        if (width == 0) width = 1;
        int g = K + ((R16() * R) >> 16) - (spread & 0x1FF) * 64 - R / 2;
        for (int i = 0; i < n; ++i) {
            int speed = RandomSpeed(s1, s2);
            int v = int(krRand() % uint32_t(width));
            fire(speed, g + v);
            g += v;
        }
        break;
    }
    }
}

void ZakoBeamFire(TekiRecord* e, ZakoEmitter* m, int32_t x, int32_t y) {
    ZakoAttackState* s = StateOf(e);
    ZakoWork* w = ZakoWorkOf(e);
    if (!s || !w) return;
    int slot = s->beams[0] == nullptr ? 0 : s->beams[1] == nullptr ? 1 : -1;
    if (slot < 0) return;
    const int32_t* p = m->pattern;
    auto* b = static_cast<ZakoBeam*>(krMallocMalloc("zakoatk", sizeof(ZakoBeam), 773));
    if (!b) return;
    std::memset(b, 0, sizeof *b);
    b->flags = (p[ZBEAM_HOMING] != 0 ? 1 : 0) | (p[ZBEAM_ENDLESS] != 0 ? 2 : 0);
    int life = p[ZBEAM_ENDLESS] ? 0xFFFFFF : p[ZBEAM_DURATION] - 60;
    b->angle = p[ZBEAM_ANGLE];
    if (p[ZBEAM_AIMED]) b->angle += JikiAimAngle(w->target, x, y);
    b->angle &= 0xFFFF;
    b->turn = p[ZBEAM_TURN];
    b->duration = p[ZBEAM_DURATION];
    b->node = m->entry->node;
    b->bullet = HantamaCreate(x, y, uint32_t(b->angle), float(p[ZBEAM_SIZE]) / 100.0f, life, 0);
    if (!b->bullet) {
        krMallocFree(b);
        return;
    }
    s->beams[slot] = b;
}

void ZakoBeamStep(TekiRecord* e) {
    ZakoAttackState* s = StateOf(e);
    ZakoWork* w = ZakoWorkOf(e);
    if (!s || !w) return;
    for (ZakoBeam* b : s->beams) {
        if (!b) continue;
        ++ZakoBeamsInUse;
        int32_t x, y;
        ZakoFirePoint(e, b->node, &x, &y);
        if (b->bullet) {
            b->bullet->x = x;
            b->bullet->y = y;
        }
        if (b->frame > 70) {
            if (b->flags & 1) {
                if (((JikiAimAngle(w->target, x, y) - b->angle) & 0xFFFF) < 0x8000) b->angle += b->turn;
                else b->angle -= b->turn;
            } else {
                b->angle += b->turn;
            }
            b->angle &= 0xFFFF;
        }
        if (b->bullet) b->bullet->heading = uint16_t(b->angle);
        ++b->frame;
    }
}

void ZakoAttackFree(TekiRecord* e) {
    ZakoWork* w = ZakoWorkOf(e);
    ZakoAttackState* s = StateOf(e);
    if (!s) return;
    for (ZakoBeam*& b : s->beams) {
        if (!b) continue;
        if (b->bullet) HantamaStop(b->bullet);
        krMallocFree(b);
        b = nullptr;
    }
    while (s->emitters.first) EmitterUnlink(s, s->emitters.first);
    krMallocFree(s);
    w->attack = nullptr;
}
