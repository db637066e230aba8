// Stage 5's shared words and entry points: the stage task and its frame waits, the background
// loop, the timeline events (thunder, bolts, the rain curtain), the two handshake flags the
// bosses share with it, the cleared marks, and the bosses' creators. Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;
struct EffectRecord;

// ---- the handshake ----
// St5BossSignal: written 1 by boss 51 when its entry is over and when its destruction begins;
// cleared by the task once it has run the story demo of that point.
// St5BossDone: written 1 by boss 51 and by boss 52 when their fight and leaving are over.
extern int St5BossSignal;
extern int St5BossDone;

// ---- the stage task ----
// The scene function (row 6): returns 0 when the stage is over or was left.
int Stage5Entry();
void St5Load();
void St5Unload();
// One stage frame: the frame opening, the background, the boss loop (while St5BgLoop is set a
// position of ST5_LOOP_AT or more is put back to ST5_LOOP_TO before anything reads it), then
// the abort jump. The NoAbort variant (the story demos) leaves the jump out.
void St5FrameWait();
void St5FrameWaitNoAbort();
// The music start through St5FrameWait.
void St5BgmStart(int music);
extern int St5SectionBgm, St5BossBgm;  // 13 and 14 (25 and 26 with the alternative music)
extern int St5BgLoop;
extern int St5ArchiveSlot;              // "st5_rs.kar", open for the whole stage (-1 none)

// The end of the last stage's record: the furthest-section byte 11 for a run that counts for
// the record (GameRecordCounts: one uncontinued player, not practice, demo or replay playback),
// then GalleryCharacterClearSet.
void St5ClearMarksWrite();
// The cleared marks: nothing in a practice run; otherwise each player who counts (after the
// ending demo: its credit entry in play; else its slot in use) gets the clear byte of its
// character set to 16.
void GalleryCharacterClearSet();

// ---- the background and the timeline events ----
// Installs the fog rows, the 19 models with their motions, the master motion and the model and
// event rows; clears St5BgLoop.
void St5BgInit();
// The stage resources (textures, the hidden play-field model, the effect textures, the curtain
// texture) held from the load to the unload; Release accepts what failed to load.
void St5ResourceInit();
void St5ResourceRelease();
extern EffectRecord* St5ThunderEffect;  // while the thunder runs
extern EffectRecord* St5RainEffect;     // while the curtain falls
extern uint32_t St5BoltSeed;            // the bolts' private generator (not krRand)
void St5ThunderStart(int position);
void St5ThunderStop(int position = 0);
void St5RainStart(int position);
void St5RainStop(int position = 0);
// A bolt of strength (its first brightness) at a world position; null when the pool is full.
EffectRecord* St5BoltCreate(int strength, const float position[3]);
// The next value of the bolts' generator (x = x * 1664525 + 1013904223).
uint32_t St5BoltNext();

// ---- the bosses ----
// Boss 51 (section 1) and boss 52 (section 2, the final fight): each makes its record and runs
// its initialisation at once; null when nothing was made (the task then counts the fight over).
TekiRecord* Boss51Create();
TekiRecord* Boss52Create();
// The two creators the task calls (Boss51Create, Boss52Create by default); a test may stand
// creators of its own in.
struct St5BossCalls {
    TekiRecord* (*first)();
    TekiRecord* (*last)();
};
extern St5BossCalls St5BossCall;
extern const St5BossCalls St5BossCallDefault;
