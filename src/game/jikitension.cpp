// The tension gauge: the nearest-threat distance of the collision step turns into a gauge
// 0..2048 through a piecewise table, the gauge rises at once and sinks 32 a frame, and gives
// the score multiplier 1..8 with the high-tension loop cue, sparkles and the aura's colour.
#include <cstring>

#include "src/game/game.h"
#include "src/game/item.h"
#include "src/game/jiki.h"
#include "src/game/particle.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krmodel.h"
#include "src/korun/njcnk0.h"
#include "src/korun/krrand.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// A row pairs a distance with the gauge reached exactly at that distance.
struct TensionRow {
    int distance, gauge;
};
// The unscaled rows stay constant, so scaling twice starts from these numbers again and does not
// compound.
constexpr TensionRow kBase[8] = {{220, 256}, {180, 512}, {140, 768}, {100, 1024},
                                 {70, 1280}, {50, 1536}, {30, 1792}, {0, 2048}};
TensionRow sTable[8] = {{220, 256}, {180, 512}, {140, 768}, {100, 1024}, {70, 1280}, {50, 1536}, {30, 1792}, {0, 2048}};
constexpr int kThreshold[8] = {0, 256, 512, 768, 1024, 1280, 1536, 1792};
constexpr int kSparkleGrey[7] = {51, 63, 127, 191, 204, 229, 255};
}  // namespace

// A percent of 50 turns 220 into 110. The last row's distance stays 0 at any percent, and the
// lookup relies on that to stop.
void JikiTensionTableScale(int percent) {
    for (int i = 0; i < 8; ++i) {
        sTable[i].distance = kBase[i].distance * percent / 100;
        sTable[i].gauge = kBase[i].gauge;
    }
}

// Walks down the rows until d is no longer below the row's distance, keeping the previous distance
// in p. A distance on a row gives that row's gauge: 180 gives (220 - 180) * 512 / 40 = 512.
// Anything from 1344 up gives 0.
int TensionGaugeFromDistance(int d) {
    if (d > 1344) d = 1344;
    int p = 1344, i = 0;
    while (sTable[i].distance != 0 && d < sTable[i].distance) {
        p = sTable[i].distance;
        ++i;
    }
    // The row at distance 0 has no span to interpolate over, so the closest range returns its full
    // gauge.
    if (sTable[i].distance == 0) return sTable[i].gauge;
    const int e = sTable[i].distance;
    // The test for p == e avoids a division by zero when scaling puts the first row at 1344.
    return p == e ? sTable[i].gauge : (p - d) * sTable[i].gauge / (p - e);
}

void JikiCollisionStep(JikiSlotRecord* s) {
    // The reset must come before the hit tests, so that the distance read below belongs to this
    // step.
    NearestThreatDistance = NEAREST_THREAT_RESET;
    if (s->collision) {
        // Collision is tested again before each later call, because the call before may have
        // switched it off.
        TamaHitPlayer(s->player);
        if (s->collision) TekiHitPlayer(s->player);
        if (s->collision) ItemPickupTest(s);
    }
    const int a = TensionGaugeFromDistance(NearestThreatDistance / 256);
    // The fall stops at the new gauge: from 1000 with a new value of 900 it goes to 968, with 990
    // straight to 990.
    if (a >= s->tension) s->tension = int16_t(a);
    else s->tension = int16_t(a > s->tension - 32 ? a : s->tension - 32);
    // Values above 32765 are not counted down. The barrier ends on the one step that reaches 0.
    if (s->invincible > 0 && s->invincible <= 32765) {
        if (--s->invincible == 0) JikiBarrierEnd(s);
    }
}

void JikiTensionUpdate(JikiSlotRecord* s) {
    int level = 8;
    // The first threshold above the tension gives the level: 600 is below 768, so it is level 3.
    // From 1792 up no threshold matches and 8 stays.
    for (int i = 1; i < 8; ++i)
        if (s->tension < kThreshold[i]) {
            level = i;
            break;
        }
    s->level = int16_t(level);
    s->hightension = 0;
    if (s->invincible >= JIKI_INVINCIBLE_DYING) {
        JikiHighTensionStop(s);
        return;
    }
    if (level == 8) s->hightension = 1;
    else JikiHighTensionStop(s);
    const uint32_t r = krRand() & 0xFFFF;
    // True for r up to 6553, about one frame in ten.
    if (r * 10 < 65536) {
        if (level == 8) {
            s->hightensionsound = 1;
            GameSoundPlay(JIKI_CUE_HIGH_TENSION);
        }
        if (level >= 2) JikiTensionSparkle(s);
    }
}

void JikiTensionSparkle(JikiSlotRecord* s) {
    // Level 2 takes the first grey and level 8 the seventh; lower levels are held to the first.
    const int grey = kSparkleGrey[(s->level >= 2 ? s->level : 2) - 2];
    for (int k = 0; k < 4; ++k) {
        // Four headings a quarter turn apart, each shifted by -48 to 48 steps of 512. The mask
        // wraps the negative ones.
        const int h = 128 * k + int(krRand() & 0xFFFF) * 97 / 65536 - 48;
        ParticleAuraCreate(&s->x, 80, h & 511, 3, 40, grey);
    }
}

void JikiTensionAura(JikiSlotRecord* s) {
    const int v = s->tension * 8 / 2048;
    // The target runs from 80 in steps of 20, so tension 1024 gives 160, and a full gauge jumps to
    // 255.
    const int c = v == 8 ? 255 : v * 20 + 80;
    // Within 20 of the target the brightness lands on it, so it does not swing around it.
    if (s->aurabright < c - 20) s->aurabright = int16_t(s->aurabright + 20);
    else if (s->aurabright > c + 20) s->aurabright = int16_t(s->aurabright - 20);
    else s->aurabright = int16_t(c);
    if (++s->auraframe >= 88) s->auraframe = 0;
    if (!s->paura) return;
    const int g = s->tension;
    // A rising gauge takes red from 40 to 255 while green and blue sink to 0.
    const int red = (g * 215 / 2048 + 40) * s->aurabright / 256;
    const int green = (255 - g * 255 / 2048) * s->aurabright / 256;
    const int blue = (40 - g * 40 / 2048) * s->aurabright / 256;
    const int q = s->auraframe * 127 / 88, m = q % 16;
    auto* model = static_cast<KRMODEL*>(s->paura->typeData);
    NJS_CNK_MODEL* nm = model && model->root ? model->root->model : nullptr;
    // The aura's vertex chunk: 62 coloured vertices (the -y pole, six rings of ten, the +y pole),
    // four words each after the two header words; rewritten in place, read by every draw.
    uint32_t* vl = nm && nm->vlist ? const_cast<uint32_t*>(nm->vlist) : nullptr;
    // The writes below reach vertex 61, so a chunk of another type or size must not get there;
    // such a model is tinted as a whole.
    if (!vl || (vl[0] & 0xFF) != 35 || (vl[1] >> 16) != 62) {
        const float rgba[4] = {float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, 1.0f};
        krModelColorSet(rgba, s->paura);
        krModelColorEnable(s->paura, 1);
        return;
    }
    constexpr float r = 47.244f;
    auto put = [&](int index, float x, float y, float z, int t) {
        uint32_t* w = vl + 2 + index * 4;
        std::memcpy(&w[0], &x, 4);
        std::memcpy(&w[1], &y, 4);
        std::memcpy(&w[2], &z, 4);
        w[3] = 0xFF000000u | uint32_t(red * t / 128) << 16 | uint32_t(green * t / 128) << 8 | uint32_t(blue * t / 128);
    };
    // 127 - 2 * q goes negative, and so does its remainder, hence the second + 128.
    int t = ((127 - 2 * q) % 128 + 128) % 128;
    put(0, 0.0f, -r, 0.0f, t);
    t = (t + 2 * m - 32 + 256) % 128;
    // As m runs from 0 to 15 the first ring slides from 5456 to 341 steps off the -y pole. That is
    // about one ring spacing (5461), so the wrap of m does not show. The 2 * m above lets each
    // ring keep its shade while it slides.
    int lat = (16 - m) * 341 - 32768;
    for (int ring = 0; ring < 6; ++ring) {
        const float y = r * krCos16(lat), rho = r * krSin16(lat) * (krSin16(lat) < 0 ? -1.0f : 1.0f);
        for (int j = 0; j < 10; ++j) {
            const int lon = j * 6553;
            put(1 + ring * 10 + j, -rho * krCos16(lon), y, -rho * krSin16(lon), t);
        }
        lat += 5461;
        // The last step uses 2 * m because the sixth ring's gap to the +y pole grows with m and is
        // nearly nothing at m = 0.
        t = ring < 5 ? (t - 32 + 128) % 128 : (t - 2 * m + 128) % 128;
    }
    put(61, 0.0f, r, 0.0f, t);
    krModelColorEnable(s->paura, 0);
}
