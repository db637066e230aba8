// Stage 2's shared words and its bosses' entry points: the handshake word between the stage
// task and its bosses, the first boss's work pointer, the special shot of the first boss, and
// the two bosses (boss21.cpp, boss22.cpp). Main thread only.
#pragma once
#include <cstdint>

struct TamaRecord;
struct TekiRecord;
struct Boss21Work;
struct KRTEXTURE;

// The handshake word between the stage task and its bosses: boss21 runs while it is not 0
// and sets 0 at its end; boss22 sets 1 when its entry is done, the task 2 for the fight, the
// boss 1 when its defeat has settled, the task 4, the boss 5 when its record is destroyed.
extern int St2BossState;

// ---- the special shot (st2shot.cpp) ----
// The kind row: {texture id, animation id, anchor x, anchor y, radius}.
struct St2ShotKindRow {
    uint32_t texture;
    uint32_t animation;
    int16_t anchorX;
    int16_t anchorY;
    int32_t radius;
};
extern const St2ShotKindRow St2ShotKind;
// The special-shot block (static heap): the texture of the kind row; null when not loaded.
extern KRTEXTURE** St2ShotTextures;
// Takes the block and the kind row's texture (the stage load). Nothing when the heap refuses.
void St2ShotLoad();
// Drops the texture and frees the block (the stage unload); nothing when not loaded.
void St2ShotRelease();
// One special shot (null when the pool or a bomb refuses): heading from the aim code, the base
// speed scaled by the rank's bullet-speed factor; it slows to a stop over 30 frames, turns to
// its mirrored heading and speeds up to the base speed again over the next 30.
TamaRecord* St2ShotSpawn(int32_t speed, int32_t x, int32_t y, uint32_t aim);
void St2ShotUpdate(TamaRecord* shot);
// Kind-work words of the special shot.
constexpr int ST2SHOT_W_STATE = 0, ST2SHOT_W_COUNT = 1, ST2SHOT_W_BASE = 2;

// Four particle streaks at (x, y) (Fixed8), three quarters of a turn wide, two draws each
// (also used by stage 4).
void ParticleStreakBurst(int32_t x, int32_t y);

// ---- boss21 (boss21.cpp): stepped by the stage task ----
extern Boss21Work* Boss21;
// Builds the boss (state 0, no hit parts on) without the frame yield; Boss21Create is this
// followed by one krTaskYield. Nothing when the static heap refuses.
void Boss21Setup();
void Boss21Create();
// One frame; the task calls it while St2BossState is not 0.
void Boss21Step();
// Frees what the boss holds and destroys every enemy record of the list; clears Boss21.
void Boss21End();
void Boss21Event(TekiRecord* enemy, int code);
int Boss21State();  // the state word 0..38 (-1 without a boss)

// ---- boss22 (boss22.cpp): an enemy record stepped by the enemy pass ----
TekiRecord* Boss22Create();
void Boss22Event(TekiRecord* enemy, int code);
void Boss22Update(TekiRecord* enemy);
void Boss22Draw(TekiRecord* enemy);
int Boss22State(const TekiRecord* enemy);
int32_t Boss22Hp(const TekiRecord* enemy);

// ---- the stage task (stage2.cpp) ----
extern int St2ArchiveSlot;  // "st2_rs.kar", open for the whole stage (-1 none)
extern int St2BgmNumber;    // music of the sections: 5, or 22 with AltMusicFlag
// The two boss creators the task calls (Boss21Create and Boss22Create by default). The task
// counts a fight as over at once when its boss could not be made (Boss21 left null, or a null
// record). A test may stand creators of its own in, as it stands a clock in for the master.
struct St2BossCalls {
    void (*boss21)();
    TekiRecord* (*boss22)();
};
extern St2BossCalls St2BossCall;
extern const St2BossCalls St2BossCallDefault;

// The scene function (row 3): returns 0 when the stage is over or was left. Before the load
// it asks for the start section when the debug flag says so.
int Stage2Entry();
// The load: cover fade, the archives (the voice archive only for the load), the stage start,
// the clip pool, the background with its fog, models, master motion and timelines, the shared
// stage resources, the enemy models, the special shot, the music number; uncover fade.
void St2Load();
// The unload: the shared resources, the special shot, the waves and enemy models, the stage
// end, the background's records (the rain left to run out, beams and strips off), the archive.
void St2Unload();
// One stage frame each (yield, flash call, collision pass, common step, the fog stepped twice,
// background step) and the abort jump. St2FrameWait: the sections (hit-flash level only).
// St2FrameWaitBoss21: the first boss's fight (its own lights; after the abort check, at 2296 or
// more, back 238 positions keeping the fraction). St2FrameWaitBoss22: the second boss's fight
// (hit-flash colour only; at 6869 or more, to 5069); ...NoAbort the same without the jump (its
// story demos).
void St2FrameWait();
void St2FrameWaitBoss21();
void St2FrameWaitBoss22();
void St2FrameWaitBoss22NoAbort();
