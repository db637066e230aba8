// The story demo: scripted dialogue between the player characters and the bosses, before a
// stage (kind 0), before its boss (1), after it (2) and at the ending (3). The entry points
// decide whether a demo plays and set up and take down what surrounds the script (scene,
// sound, archives); the pair table maps the characters in play to a script set; the script
// player (DemoScriptPlay) runs one script inside the calling task, calling the caller's frame
// function once for every frame it waits. Main game thread only.
#pragma once
#include <cstdint>

#include "src/demo/demotab.h"
#include "src/demo/window.h"

struct EffectRecord;
struct KRSPRITE;

// ---- entry points and the pair table ----
extern int32_t DemoKind;         // 0..3, the demo being prepared or played
extern uint8_t DemoRunning;      // 1 while an entry point runs a demo
extern int DemoArchiveSlot;      // the loaded demo archive, -1 when none
extern int DemoLoadKind;         // the kind DemoFaceLoad was last given
extern int DemoPictureSlots[5];  // player 1 face, player 2 face, boss face, pair, ending; -1 empty
extern int32_t DemoPairPicture;  // the pair picture number of the last pair loaded

// Who is in play for the current kind: the player slot for kinds 0..2, the credit entry state
// 2 for kind 3.
bool DemoPlayerPresent(int player);
int DemoPlayerCharacter(int player);  // 0..7 (128 when absent)
int DemoPlayerVoice(int player);
uint32_t DemoCharacterMask();
// The pair-table row of a mask, -1 when none.
int DemoPairRow(uint32_t mask);

bool DemoCheck();
int DemoEntry();
int DemoStageMiddle(DemoFrameFunc frame);
int DemoStageEndRequest(DemoFrameFunc frame);
int DemoStageEnd();
void DemoYield();
int DemoPlay(int kind, DemoFrameFunc frame);
// Loads the row's demo archive (or "demo_end.kar" for kind 3) and returns the row's base script
// id (the ending id for kind 3); 0 when the players have no row (nothing is loaded then).
uint32_t DemoSelect(int kind);
// The script id of a kind for the present players and the current stage; 0 when none.
uint32_t DemoScriptId(int kind);
void DemoArchiveFree();
void DemoFaceLoad(int kind);
// Frees every picture archive slot that holds an archive (0 and up) and empties it (-1);
// true when one was freed.
bool DemoFaceFree();
void DemoSeenMark();
uint32_t DemoSeenTest(int character1, int character2, int bit);
void GameRecordClear();

// ---- the script player ----
struct DemoPictureUser {
    int32_t id;
    int16_t alpha;  // 0..255, tweened
    int16_t mirrored;
    KRSPRITE* sprite;
    int32_t type;
};
extern EffectRecord* DemoPictureRecord;
extern int DemoPictureActive;
extern EffectRecord* DemoOverlayRecord;
struct DemoOverlayUser {
    int16_t level;
    int16_t state;  // 0 fading in, 1 clear, 2 fading to black, 3 black
    float depth;
};
extern uint32_t DemoNarrationId;
extern KRSPRITE* DemoMarkSprite;
extern WindowRecord* DemoWindow;  // the script's current window

void DemoScriptPlay(uint32_t id, int kind, DemoFrameFunc frame);
// Runs a script already in memory (words little-endian, byteCount bytes; anything past them
// reads as SC_END). The buffer is copied; more than 2,052 bytes plays as an empty script.
void DemoScriptRun(const uint8_t* bytes, int32_t byteCount, int kind, DemoFrameFunc frame);
// The picture type (0..4) and file id of a speaker's row; id 0 when it opens nothing.
uint32_t DemoPictureId(int type, int row, int* mirrored);
void DemoFaceOpen(int type, int row);
void DemoFaceClose();
void DemoFaceFadeOut();
void DemoFaceDim();
void DemoFaceBright();
void DemoFaceKill();
void DemoFaceUpdate(EffectRecord* rec);
void DemoOverlayCreate();
void DemoOverlayUpdate(EffectRecord* rec);
void DemoOverlayDraw(EffectRecord* rec);
void DemoVoicePlay(int narration);
int DemoKeyWait(int textBytes, int narration, DemoFrameFunc frame);
int DemoSpeaker(int code);
