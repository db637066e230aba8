// Stage 4's shared words and entry points: the stage task and its frame waits, the background
// records (the two loops, the spinning rings, the sliding shutter, the door pairs, the speed
// ramps), the handshake word the mid-boss and the boss share with the task, and the bosses'
// creators. Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;
struct EffectRecord;

// ---- the handshake (St4BossState) ----
// 1: written by the task when the mid-boss is made, by the boss when it has flown in and when
// it has been beaten and has come to rest; 0: by the mid-boss when it is destroyed and by the
// task before the boss is made; 2, 4: by the task (fight running, end sequence running); 5: by
// the boss when it is destroyed.
extern int St4BossState;

// ---- the background ----
extern int St4ArchiveSlot;           // "st4_rs.kar", open for the whole stage (-1 none)
extern float St4BgSpeed;             // the background's motion speed factor (1.0 after the load)
extern void (*St4StageFunc)();       // the running speed ramp, or null
// The two loops share one record pointer: the record of whichever was started last.
struct St4LoopWords {
    int32_t passesLeft;
    int32_t pass;  // loop A: the pass number; loop B: the door stage
};
extern int St4LoopAOn, St4LoopBOn;
extern EffectRecord* St4LoopRecord;
extern EffectRecord* St4Spinner;     // the spinning rings' record (kept after its kill)
// The spinner's two angle counters (Angle16, 16 bits).
struct St4SpinnerWords {
    int32_t angle[2];
};

// Installs the fog rows, the models 0x80019..0x80055, the master motion, the clear colour
// (0x19, 0x26, 0x33), the model and event rows; speed 1.0, no ramp, no loop.
void St4BgInit();
// Moves the background by whole positions (the fraction of the master frame stays as the
// stage's background calls keep it); a jump back keeps the event rows' cursor, so no row runs
// a second time.
void St4BgShift(int32_t positions);
// The per-frame steps of the loops (each frame wait calls them while their flags are set).
void St4LoopAStep();
void St4LoopBStep();
// The event rows (the position is ignored).
void St4LoopAStart(int position);
void St4SpinnerStart(int position);
void St4Chime(int position);
void St4SpinnerStop(int position);
void St4SlideStart(int position);
void St4LoopBStart(int position);
void St4DoorsA(int position);
void St4SpeedUpStart(int position);
void St4DoorsD(int position);
void St4SpeedDownStart(int position);
// A door pair: models id and id + 1, mode 2 when flag is set (else 0), reset at end.
void St4DoorsStart(int flag, uint32_t id, int32_t end);
void St4SpeedUp();
void St4SpeedDown();
// The spinner's rotation of one model for the angle counter c: R_z(90) . R_x(c) . R_y(90).
void St4SpinnerTurn(uint32_t modelId, int32_t c);

// ---- the stage task ----
// The scene function (row 5): returns 0 when the stage is over or was left.
int Stage4Entry();
void St4Load();
void St4Unload();
// One stage frame each: St4FrameWait (waves and walk-ins), St4MidFrameWait (the mid-boss fight:
// at 2225 or more back by 86), St4BossFrameWait (the boss fight: at 4495 or more back by 960)
// and St4BossFrameWaitNoAbort (the same without the abort jump: the story demos).
void St4FrameWait();
void St4MidFrameWait();
void St4BossFrameWait();
void St4BossFrameWaitNoAbort();
// The music start through St4FrameWait.
void St4BgmStart(int music);

// The two boss creators the task calls (St4MidBossCreate, Boss42Create by default). A creator
// that returns null made no boss: the task counts that fight as over. A test may stand
// creators of its own in.
struct St4BossCalls {
    TekiRecord* (*midBoss)();
    TekiRecord* (*boss)();
};
extern St4BossCalls St4BossCall;
extern const St4BossCalls St4BossCallDefault;

// ---- the bosses ----
// The mid-boss: allocates its record (message 0 sent); null when the enemy heap refuses.
TekiRecord* St4MidBossCreate();
// The boss: allocates its record (message 0 sent) and clears the boss-dead flag; null when
// the enemy heap refuses.
TekiRecord* Boss42Create();
