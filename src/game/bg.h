// The stage background: one animated camera object (BgMaster) whose motion frame is the stage
// position, the camera the scenery is seen through (BgCamera, a child of the master), up to
// BG_MODEL_MAX background models loaded from one range of file ids, and three timelines the
// stage installs, all keyed by the position (the whole part of the master's 16.16 frame):
// model show/hide rows, fog rows and event rows. A timeline is an array ending with a row whose
// position is -1; the stage owns it and keeps it alive while it is installed.
//
// Scenery is laid out in inches and stored at world scale (inches x BG_LOAD_SCALE): the engine
// has no model load scale, so the media builder applies it to models and motions. Fog distances
// of the fog rows and points given in a model's layout (inches) are scaled here. Main thread only.
#pragma once
#include <cstdint>

#include "src/korun/krobject.h"

constexpr int BG_MODEL_MAX = 128;
constexpr float BG_LOAD_SCALE = 0.0254f;
constexpr int32_t BG_ROW_END = -1;

// A model row: at position, show (1) or hide (0) the model of the file id.
struct StageModelTimeline {
    int32_t position;
    int32_t modelId;
    int32_t show;
};
// A fog row: from position, blend over blend frames from the previous row's fog to this one.
// value is the fog strength, start and end in inches, colour channels 0..1.
struct StageFogTimeline {
    int32_t position;
    float blend;
    float value;
    float start, end;
    float red, green, blue;
};
// An event row: at position, the function is called with the row's position.
using StageEventFunc = void (*)(int position);
struct StageEventTimeline {
    int32_t position;
    StageEventFunc func;
};

struct BgStateData {
    int active;
    uint32_t firstId;                 // file id of slot 0 (low 31 bits)
    int modelCount;                   // slots filled by the last bgModelLoad
    const StageModelTimeline* modelTimeline;
    int modelCursor;
    const StageFogTimeline* fogTimeline;
    int fogRow;
    float fogCounter;
    const StageEventTimeline* eventTimeline;
    int eventCursor;
    KROBJECT* previousCamera;         // the scene camera when the background began
};
extern BgStateData BgState;
extern KROBJECT* BgMaster;
extern KROBJECT* BgCamera;
extern KROBJECT* BgModels[BG_MODEL_MAX];

// Clears the state and the slots, creates the master and the camera, marks the module active.
void bgInit();
// BgMaster: a camera object, identity rotation, unit scale, slow-down group 1. BgCamera: the same,
// parented to the master. The scenery models draw through BgCamera (bgModelLoad gives it to each);
// the scene keeps the play-field camera (SceneCamera) when that is its camera, so the field's
// objects are never seen through the flying camera. Only a scene without the field camera gets
// BgCamera as its camera (the previous one is given back by bgExit).
void bgMasterObjectCreate();
// Loads the models of the ids first..last, one slot each, hidden, fog on, drawn through BgCamera. A range of more than
// BG_MODEL_MAX ids is refused by a soft assertion and only its first BG_MODEL_MAX ids are loaded.
void bgModelLoad(uint32_t firstId, uint32_t lastId);
// The model of a loaded id, or null (soft assertion) when the id has none.
KROBJECT* bgModelGet(uint32_t id);
// Loads the motion at the model's motion base + offset onto it and starts it (slow-down group 1);
// a missing entry or model leaves it without motion. Returns 1 when a motion was loaded.
int bgMotionLoad(uint32_t modelId, uint32_t motionOffset);
// The master and every model play at rate x their motion's own speed.
void bgMotionSpeedSet(float rate);
void bgMotionPause();
void bgMotionPlay();
// Destroys every model that is not shown and not named by a model row at or after the cursor.
void bgModelFreeUnused();
// Installs the fog rows and applies row 0 at once (fog on).
void bgFogTimelineSet(const StageFogTimeline* rows);
// Installs the model or event rows, cursor 0 (the stage may also set the pointers directly).
void bgModelTimelineSet(const StageModelTimeline* rows);
void bgEventTimelineSet(const StageEventTimeline* rows);
// The stage position: the whole part of the master's motion frame; 0 without a master.
int bgPosition();
// One frame: camera field of view from the master, then the fog, event and model timelines.
void bgUpdate();
void bgFogTimelineStep();
void bgEventTimelineStep();
void bgModelTimelineStep();
// Places the fog at the current position as a straight run would have left it.
void bgFogTimelineSeek();
// Jumps the background to a 16.16 frame: models hidden and set to twice the frame, model rows
// re-applied from the start, events before the new position skipped (not run), fog sought.
void bgFrameSet(int32_t frame);
// The same for a whole stage position (frame = position << 16).
inline void bgPositionSet(int position) { bgFrameSet(int32_t(uint32_t(position) << 16)); }
// Destroys every model, the master and the camera; marks the module inactive.
void bgExit();
