// Play-field coordinates, the scene camera and lights, the effect view, the game sine table and
// the shared helpers (easing, approach, repeat timer, aim angles, axis-angle quaternions).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/game/backup.h"
#include "src/game/coord.h"
#include "src/korun/krassert.h"
#include "src/korun/krcamera.h"
#include "src/korun/krinit.h"
#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"

namespace {

// Each test runs after krSystemKorunInit with krCameraPreset at 0, the mode in which field
// positions can be mapped to the screen. The orientation option is a global that the camera test
// overwrites, so the value found in SetUp is put back in TearDown. Other shared state, such as the
// motion clip pool, is not covered here and is reset by the tests that use it.
class CoordTest : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        krCameraPreset = 0;
        savedOrientation = GameOptionsCurrent.orientation;
    }
    void TearDown() override {
        krCameraPreset = 0;
        GameOptionsCurrent.orientation = savedOrientation;
    }
    int savedOrientation = 0;
};

TEST_F(CoordTest, FieldPositionsMapToTheTurnedScreen) {
    struct Case {
        int32_t x, y;
        float z;
    };
    // The large rows reach the screen's edges. A field y of 79200 is 320 pixels and lands on x
    // 640, and -79200 lands on x 0. A field x of 61952 is 250.3 pixels and lands at y 490.3, a
    // little below a 480-line screen.
    const Case cases[] = {
        {0, 0, -1.46f},       {256, 0, -1.0f},     {0, 256, -2.0f},        {-256, -256, -1.5f},
        {61952, 0, -1.0f},    {0, 79200, -1.0f},   {-61952, -79200, -1.0f}, {12345, -6789, -0.5f},
    };
    for (const Case& c : cases) {
        KRVECTOR out{};
        CoordToScreen(&out, c.x, c.y, c.z);
        // The turned field: screen x from field y, screen y from field x, 247.5 units a pixel.
        EXPECT_NEAR(out.x, c.y / 247.5 + 320.0, 0.003) << c.x << "," << c.y;
        EXPECT_NEAR(out.y, c.x / 247.5 + 240.0, 0.003) << c.x << "," << c.y;
        // Depth is the negative reciprocal of z, so -2 gives 0.5 and -1 gives 1.
        EXPECT_FLOAT_EQ(out.z, -1.0f / c.z);
    }
    KRVECTOR out{};
    CoordToScreen(&out, 0, 0, -1.0f);
    EXPECT_EQ(out.x, 320.0f);
    EXPECT_EQ(out.y, 240.0f);
    CoordToScreen(&out, 256, 0, -1.0f);
    // 256 field units are slightly more than one screen pixel: 256 / 247.5 = 1.034.
    EXPECT_NEAR(out.y, 241.034f, 0.0005f);
}

TEST_F(CoordTest, ScreenPositionsOutsideModeZeroAreRefusedButGetTheirDepth) {
    for (int mode : {1, 2, 3}) {
        krCameraPreset = mode;
        // The -7 and -8 are marks that must survive the call, while the zero depth must be
        // replaced by -1 / -2 = 0.5.
        KRVECTOR out{-7.0f, -8.0f, 0.0f};
        unsigned before = krAssertCount;
        CoordToScreen(&out, 256, 256, -2.0f);
        // The assertion is counted and execution goes on, which is why the depth can still be
        // checked after the refusal.
        EXPECT_EQ(krAssertCount, before + 1);
        EXPECT_STREQ(krAssertLast.file, "coord");
        EXPECT_EQ(krAssertLast.line, 531);
        EXPECT_EQ(out.x, -7.0f);
        EXPECT_EQ(out.y, -8.0f);
        EXPECT_EQ(out.z, 0.5f);
    }
}

TEST_F(CoordTest, WorldUnitsArePixelsTimesAFiveThousandth) {
    float v[4];
    // Position units are 1/256 of a pixel and a pixel is 0.0001 world units, so 2560000 / 256 *
    // 0.0001 = 1. The depth passes through unscaled and w is set to 1.
    CoordVectorSet(v, 2560000, -256, -1.48f);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], -0.0001f);
    EXPECT_FLOAT_EQ(v[2], -1.48f);
    EXPECT_EQ(v[3], 1.0f);
    KROBJECT* o = krObjectCreate();
    CoordObjectPosSet(o, 25600, 0, 0.5f);
    EXPECT_FLOAT_EQ(o->pos[0], 0.01f);
    EXPECT_FLOAT_EQ(o->pos[2], 0.5f);
    // Unlike a position, a scale has all three axes multiplied by 0.0001, z included, and keeps
    // its sign.
    CoordObjectScaleSet(o, 1.0f, 2.0f, -3.0f);
    EXPECT_FLOAT_EQ(o->scale[0], 0.0001f);
    EXPECT_FLOAT_EQ(o->scale[1], 0.0002f);
    EXPECT_FLOAT_EQ(o->scale[2], -0.0003f);
}

TEST_F(CoordTest, TheCameraTakesItsPresetRowAndTheLightsTheirColours) {
    // Options 1 and 2 select modes 2 and 1. The preset row is still indexed by the option itself,
    // so the mode must not be used as an index into CoordPresetTable.
    const int modes[4] = {0, 2, 1, 3};
    for (int option = 0; option < 4; ++option) {
        GameOptionsCurrent.orientation = option;
        KROBJECT* cam = SceneCameraCreate();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(krCameraPreset, modes[option]);
        EXPECT_EQ(CoordPresetCurrent, &CoordPresetTable[option]);
        EXPECT_EQ(krScene->camera, cam);
        // Equal x and w parts of 0.7071 are the sine and cosine of 45 degrees, which makes a
        // quarter turn about the x axis.
        EXPECT_FLOAT_EQ(cam->quat.x, 0.7071f);
        EXPECT_FLOAT_EQ(cam->quat.w, 0.7071f);
        auto* rec = static_cast<KRCAMERA*>(cam->typeData);
        // The field of view is held in radians. In units of 65536 to a turn it is 436, about 2.4
        // degrees.
        EXPECT_NEAR(rec->fov, 436 * 2 * M_PI / 65536, 1e-6);
    }
    EXPECT_EQ(CoordPresetTable[0].angle, 0xC000);
    EXPECT_EQ(CoordPresetTable[3].angle, 0x8000);

    SceneLightsCreate();
    auto* key = static_cast<KRLIGHT*>(SceneLightKey->typeData);
    auto* fill = static_cast<KRLIGHT*>(SceneLightFill->typeData);
    EXPECT_EQ(key->dir[2], -1.0f);
    EXPECT_FLOAT_EQ(key->colour[0], 0.7f);
    EXPECT_EQ(key->level, 1.0f);
    EXPECT_FLOAT_EQ(fill->colour[2], 0.22f);
    EXPECT_FLOAT_EQ(fill->level, 0.2f);
}

TEST_F(CoordTest, AFieldModelIsShownSmallAtItsDepthUnderTheSceneLights) {
    // The lights are made before the model because its light slots are compared with these two
    // objects below.
    SceneLightsCreate();
    KROBJECT* m = CoordModelCreate(0x5100B, -1.53f);  // no such file: the model stays empty
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objtype, KRMO_OBJTYPE);
    EXPECT_TRUE(m->flags & KROB_FLAG_DISP);
    EXPECT_EQ(std::strncmp(m->name, "MODEL", 5), 0);
    EXPECT_EQ(m->pos[2], -1.53f);
    EXPECT_EQ(m->pos[0], 0.0f);
    EXPECT_EQ(m->quat.w, 1.0f);
    EXPECT_EQ(m->quat.x, 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m->scale[i], 0.0001f);
    // The group number sits above the lowest bit of fog, so that bit is shifted out before
    // comparing.
    EXPECT_EQ(m->fog >> 1, COORD_FIELD_GROUP);
    auto* rec = static_cast<KRMODEL*>(m->typeData);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->light[0], SceneLightKey);
    EXPECT_EQ(rec->light[3], SceneLightFill);
}

TEST_F(CoordTest, TheEffectViewTurnsOrScalesByMode) {
    const float k = COORD_EFFECT_SCALE;
    struct Case {
        int mode;
        float m00, m01, m10, m11;
    };
    // Modes 0 and 2 are quarter turns in opposite directions at full scale, with the diagonal
    // zero. Modes 1 and 3 keep the axes, upright or turned by half, and shrink to three quarters.
    const Case cases[] = {
        {0, 0, -k, k, 0},
        {1, 0.75f * k, 0, 0, 0.75f * k},
        {2, 0, k, -k, 0},
        {3, -0.75f * k, 0, 0, -0.75f * k},
    };
    for (const Case& c : cases) {
        krCameraPreset = c.mode;
        EffectViewScreenSet();
        const KRMATRIX& m = EffectViewCurrent.matrix;
        EXPECT_FLOAT_EQ(m.m[0][0], c.m00) << c.mode;
        EXPECT_FLOAT_EQ(m.m[0][1], c.m01) << c.mode;
        EXPECT_FLOAT_EQ(m.m[1][0], c.m10) << c.mode;
        EXPECT_FLOAT_EQ(m.m[1][1], c.m11) << c.mode;
        EXPECT_EQ(m.m[2][2], 1.0f);
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(EffectViewCurrent.fov, 0x4000);
        // An angle of 0x4000 is 90 degrees, so half of it has a tangent of 1 and the distance
        // equals the half width: 320 / 1 = 320.
        EXPECT_FLOAT_EQ(EffectViewCurrent.distance, 320.0f);
        // The view must also become the engine's current matrix. The comparison is by bytes, so a
        // recomputed matrix that differs only in the sign of a zero would fail.
        EXPECT_EQ(std::memcmp(&krMatrixCurrent, &m, sizeof m), 0);
        EXPECT_FLOAT_EQ(krCameraFocal, 320.0f);
        EXPECT_EQ(krCameraFov16, 0x4000);
    }
}

TEST_F(CoordTest, TheSineTableIndexTruncatesTowardZero) {
    EXPECT_EQ(GameSineTable[0], 0);
    EXPECT_EQ(GameSineTable[1], 3);
    EXPECT_EQ(GameSineTable[4], 13);
    EXPECT_EQ(GameSineTable[128], 256);
    EXPECT_EQ(GameSineTable[384], -256);
    struct Case {
        int angle, index, sine, cosine;
    };
    // One table step is 65536 / 512 = 128 angle units. Division gives index 0 for -1, where an
    // arithmetic right shift would give -1 and a sine of -3. The index itself is not wrapped; the
    // lookup does that, so 513 reads entry 1 and -128 reads entry 384. The cosine is the sine a
    // quarter turn, or 128 entries, further on.
    const Case cases[] = {
        {0, 0, 0, 256},
        {127, 0, 0, 256},        // below one step
        {128, 1, 3, 256},
        {-1, 0, 0, 256},         // toward zero: index 0, not 511
        {-127, 0, 0, 256},
        {-128, -1, -3, 256},
        {0x4000, 128, 256, 0},
        {0x8000, 256, 0, -256},
        {0xC000, 384, -256, 0},
        {-0x4000, -128, -256, 0},
        {0x10000 + 128, 513, 3, 256},  // beyond a turn, modulo 512
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SinTableIndex(c.angle), c.index) << c.angle;
        EXPECT_EQ(SinTableSin(c.angle), c.sine) << c.angle;
        EXPECT_EQ(SinTableCos(c.angle), c.cosine) << c.angle;
    }
    // Entries are rounded to nearest, not truncated: entry 4 is 12.56 and is stored as 13.
    for (int i = 0; i < 512; ++i) EXPECT_EQ(GameSineTable[i], std::lround(256 * std::sin(2 * M_PI * i / 512))) << i;
}

TEST_F(CoordTest, EasingMovesATenthOfTheGapWithinItsSteps) {
    struct Case {
        float min, max, current, target, want;
    };
    // The step limits are sizes without a sign, and the direction comes from the gap. In the fifth
    // row a tenth of the gap is 1000, capped at 384 and applied downward. In the last the gap of
    // 100 is below the minimum of 256, so the target is returned and never overshot.
    const Case cases[] = {
        {1, 4, 0, 100, 4},       // 10 % is 10, capped at 4
        {1, 4, 0, 5, 1},         // 10 % is 0.5, raised to 1
        {1, 4, 0, 0.5f, 0.5f},   // gap below the minimum: the target
        {1, 4, 100, 80, 98},     // downward by 2
        {256, 384, 0, -10000, -384},
        {256, 384, 1000, 1100, 1100},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EaseToward(c.min, c.max, c.current, c.target), c.want) << c.current << "->" << c.target;
}

TEST_F(CoordTest, APointApproachesUntilItArrives) {
    const float target[2] = {1000, 0};
    float p[2] = {0, 0};
    EXPECT_EQ(PointMoveToward(target, p, 10, 50, 0.1f), 0);
    EXPECT_FLOAT_EQ(p[0], 50);  // 100 capped at the maximum speed
    float q[2] = {980, 0};
    EXPECT_EQ(PointMoveToward(target, q, 10, 50, 0.1f), 0);
    EXPECT_FLOAT_EQ(q[0], 990);  // 2 raised to the arrive distance
    // The remaining gap of 10 equals the arrive distance, so the limit is inclusive. A caller that
    // needs the exact target must set it itself, since the point rests up to that distance away.
    EXPECT_EQ(PointMoveToward(target, q, 10, 50, 0.1f), 1);
    EXPECT_FLOAT_EQ(q[0], 990);  // arrived: not moved
}

TEST_F(CoordTest, ARepeatTimerFiresBurstsAfterItsDelayAndIntervals) {
    struct Call {
        int step, burst, shot;
    };
    // These are static so that the callback can reach them without a capture. They outlive the
    // test body, so both are reset before use in case the test is run again in the same process.
    static std::vector<Call> calls;
    static int step;
    calls.clear();
    step = 0;
    RepeatTimer t{};
    t.bursts = 2;
    t.delay = 10;
    t.shots = 3;
    t.interval = 5;
    t.callback = [](void*, int burst, int shot) { calls.push_back({step, burst, shot}); };
    // The loop counter is the static the callback reads, so each record carries the number of the
    // timer call that fired it.
    for (step = 1; step <= 100; ++step) RepeatTimerStep(&t);
    // Each wait takes one call more than its count. Shots within a burst are 5 + 1 = 6 calls
    // apart, and the first shot of a burst comes after 10 + 5 + 1 = 16. After the second burst the
    // numbering starts again at 0, so the timer does not stop by itself.
    const std::vector<Call> want = {{16, 0, 0}, {22, 0, 1}, {28, 0, 2}, {44, 1, 0}, {50, 1, 1},
                                    {56, 1, 2}, {72, 0, 0}, {78, 0, 1}, {84, 0, 2}, {100, 1, 0}};
    ASSERT_EQ(calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(calls[i].step, want[i].step) << i;
        EXPECT_EQ(calls[i].burst, want[i].burst) << i;
        EXPECT_EQ(calls[i].shot, want[i].shot) << i;
    }
}

TEST_F(CoordTest, AnglesAndTransforms) {
    struct Case {
        float ax, ay, bx, by;
        int want;
    };
    // The angle is that of the first point seen from the second, with 65536 to a turn: (5,5) from
    // (4,4) is 45 degrees, about 8191. Directions below the x axis come out as large positive
    // values, not negative ones.
    const Case cases[] = {
        {1, 0, 0, 0, 0},      {0, 1, 0, 0, 16383},  {-1, 0, 0, 0, 32767},
        {0, -1, 0, 0, 49153}, {5, 5, 4, 4, 8191},
    };
    for (const Case& c : cases) {
        const float a[2] = {c.ax, c.ay}, b[2] = {c.bx, c.by};
        EXPECT_NEAR(PointAngle(a, b), c.want, 1) << c.ax << "," << c.ay;
    }

    KRQUATERNION q;
    QuatFromAxisAngle(&q, 0x8000, 0, 0, 1);  // half a turn: a/2 is -0x4000 as a signed angle
    EXPECT_NEAR(q.z, -1.0f, 1e-6);
    EXPECT_NEAR(q.w, 0.0f, 1e-6);
    QuatFromAxisAngle(&q, 0x4000, 1, 0, 0);
    EXPECT_NEAR(q.x, 0.70710678f, 1e-3);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-3);

    KROBJECT* a = krObjectCreate();
    KROBJECT* b = krObjectCreate();
    // The search by id starts at the object passed in and must follow the ring to reach the other
    // one.
    krObjectRingJoin(b, a);
    a->id = 1;
    b->id = 7;
    // Row 3 of the matrix holds the translation, so the point's x becomes 1 + 10 = 11 through
    // object 7.
    b->mtx.m[3][0] = 10.0f;
    const KRVECTOR p = {1, 2, 3};
    KRVECTOR out{};
    EXPECT_EQ(ObjectPointTransform(a, &p, 7, &out), 1);
    EXPECT_FLOAT_EQ(out.x, 11.0f);
    EXPECT_EQ(ObjectPointTransform(a, &p, 1, &out), 1);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_EQ(ObjectPointTransform(a, &p, 99, &out), 0);
    EXPECT_FLOAT_EQ(out.z, 3.0f);
}

TEST_F(CoordTest, ASpriteWithAnAnimationIsShownWithItsTexture) {
    KRTEXTURE tex{};
    tex.device = 5;
    tex.width = tex.height = 16;
    // The count of 1 stands for the test's own hold on the texture. The sprite adds a second and
    // gives it back when destroyed, leaving 1.
    tex.useCount = 1;
    std::vector<uint8_t> kga(8 + 4 + 40, 0);
    kga[4] = 1;   // one frame
    kga[8] = 1;   // one cel
    kga[10] = 4;  // duration 4
    KRSPRITE* s = SpriteAnimCreate(&tex, kga.data());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->flags & KRSP_DISP);
    EXPECT_EQ(s->mat->tex, &tex);
    EXPECT_EQ(tex.useCount, 2u);
    EXPECT_EQ(s->anim.data, kga.data());
    EXPECT_EQ(s->anim.owned, 1);
    // The countdown starts at the duration of the first cel.
    EXPECT_EQ(s->anim.countdown, 4);
    krSpriteDestroy(s);
    EXPECT_EQ(tex.useCount, 1u);
}

TEST_F(CoordTest, MotionClipRecordsComeFromAPoolSearchedOnward) {
    MotionClipReset();
    std::vector<MotionClip*> taken;
    for (int i = 0; i < MOTIONCLIP_POOL; ++i) {
        MotionClip* r = MotionClipAlloc();
        ASSERT_EQ(r, &MotionClipPool[i]);
        EXPECT_EQ(r->flags, MOTIONCLIP_USED);
        taken.push_back(r);
    }
    EXPECT_EQ(MotionClipAlloc(), nullptr);  // full
    EXPECT_EQ(MotionClipIndex, 0);          // 64 probes: the search stands where it started

    // Freed by its model's destroyed event; other events leave it.
    KROBJECT* model = krObjectCreate();
    model->userArg = taken[5];
    model->eventFunc = MotionClipEvent;
    model->eventMask = 2;
    MotionClipEvent(model, taken[5], 3, 0);
    EXPECT_EQ(taken[5]->flags, MOTIONCLIP_USED);
    krObjectDestroy(model);
    EXPECT_EQ(taken[5]->flags, 0);
    MotionClipEvent(nullptr, taken[9], 2, 0);
    // The failed search left the index at 0, so this one passes entries 0 to 4, takes 5 and stops
    // at 6. The next starts there and finds 9 before any lower entry is looked at again.
    EXPECT_EQ(MotionClipAlloc(), taken[5]);
    EXPECT_EQ(MotionClipIndex, 6);
    EXPECT_EQ(MotionClipAlloc(), taken[9]);  // onward from where the last search stopped
    EXPECT_EQ(MotionClipAlloc(), nullptr);
    EXPECT_EQ(MotionClipIndex, 10);
    // The pool is shared by the whole program, so its records are released for the tests that
    // follow.
    MotionClipReset();
}

TEST_F(CoordTest, AClipWithTwoRepeatsPlaysThreeTimesThenStopsDone) {
    MotionClipReset();
    KROBJECT* model = krObjectCreate();
    krMotionBuilderReset();
    krMotionKeyPositionAdd(0, 0, 0, 0);
    krMotionKeyPositionAdd(400, 1, 0, 0);
    ASSERT_EQ(krMotionBuild(model), 1);
    // Rows give first and last clip frames, and one clip frame is two motion frames. Row 1
    // therefore covers motion frames 20 to 30, well inside the 400 that were keyed.
    static const MotionClipRow table[] = {{0, 100}, {10, 15}};
    MotionClipAttach(model, table);
    auto* clip = static_cast<MotionClip*>(model->userArg);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->end, 100);  // row 0 selected

    MotionClipPlay(model, 0, 1, 2);
    EXPECT_EQ(krMotionFrameGet(model), 20 << 16);  // clip frame 10: motion frame 20
    int restarts = 0, steps = 0;
    int32_t last = krMotionFrameGet(model);
    // The step limit makes a clip that never finishes fail the checks below instead of hanging the
    // test.
    while (!(clip->flags & MOTIONCLIP_DONE) && steps < 1000) {
        krObjectStepAll();
        ++steps;
        int32_t now = krMotionFrameGet(model);
        // Within one pass the frame only grows, so a smaller value means the clip went back to its
        // start.
        if (now < last) ++restarts;
        last = now;
    }
    EXPECT_TRUE(clip->flags & MOTIONCLIP_DONE);
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(clip->repeats, 0);
    // Shifting by 17 drops the 16 fraction bits and halves the motion frame, giving the clip
    // frame.
    EXPECT_GE(krMotionFrameGet(model) >> 17, 15);
    // Stopped: the frame stands, and the done bit stays for the pollers.
    int32_t stopped = krMotionFrameGet(model);
    for (int i = 0; i < 5; ++i) krObjectStepAll();
    EXPECT_EQ(krMotionFrameGet(model), stopped);
    EXPECT_TRUE(clip->flags & MOTIONCLIP_DONE);

    // Playing again clears the bit; the destroyed model gives its record back.
    MotionClipPlay(model, 4, 1, -1);
    EXPECT_FALSE(clip->flags & MOTIONCLIP_DONE);
    krObjectDestroy(model);
    EXPECT_EQ(clip->flags, 0);
}

}  // namespace
