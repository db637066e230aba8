// Motions: an object's frame counter (16.16), speed and channels, each a key list with a
// handler that writes the interpolated value into the object once per step; motion sets
// (".kmn"), chunk motions converted onto a model's nodes and motions built at run time; the
// generic channel handlers and the quaternion interpolation they share. Main thread only.
//
// ".kmn" motion set (little-endian):
//   0  4    not read; never "NMDM" or "NCAM" (those mark a chunk motion)
//   4  u8   entry count e
//   5  u8   flags: bit 0 stop at end; bit 7 the entry table holds sizes
//   6  u16  total channels of all entries (not trusted: the reader counts them itself)
//   8  u16 x e entry table: offsets from the file start (bit 7 clear; an entry ends where
//           the next begins, the last at the end of the file), or the offset of entry 0 and
//           then the sizes of entries 0 .. e-2 (bit 7 set; the last runs to the end)
// An entry: i32 node id | u16 end frame | i16 speed (4096 = 1.0) | u8 channel count n |
//   u8 initialiser count m | u16 x (n + m) offsets of the channel blocks from the entry's
//   start. A block: u8 kind | u8 length | the key list (channels) or a value of length bytes
//   (initialisers). A key list runs to the next block or the entry's end; every key starts
//   with its i16 frame, and its size is the kind's.
// Anything that does not fit is refused (soft assertion): the load leaves the object's motion
// as it was. Cursors never leave their channel's keys.
//
// Chunk motions (".njm": one "NMDM" object-motion or "NCAM" camera-motion chunk with its
// "POF0" pointer list; chunk files in njcnk0.h). The data of both, little-endian:
//   0  ptr  node table (never null)
//   4  u32  frame count f: keys lie on frames 0 .. f - 1; at most 32767
//   8  u16  element flags, each a kind of key list: 0x1 position, 0x2 Euler angles, 0x4 scale,
//           0x8 vector, 0x10 vertices, 0x20 normals, 0x40 target, 0x80 roll, 0x100 camera
//           angle, 0x200 colour, 0x400 intensity, 0x800 spot, 0x1000 point, 0x2000 quaternion
//   10 u16  not read (0)
// Node table: one record per node of the model in its depth-first order (node 0 the model
// object; a single record for an object that is not a model), each e key-list pointers (null:
// no keys) then e u32 key counts, e being the number of element flags set, elements in the
// order of their flag bits. Keys, each starting with its u32 frame (below the frame count):
//   position, scale, vector, target  {frame, x, y, z floats}            16 bytes
//   quaternion                        {frame, x, y, z, w floats}         20 bytes
//   Euler angles                      {frame, i32 x, y, z}               16 bytes
//   roll, camera angle                {frame, i32 angle, 65536 a turn}    8 bytes
// Vertex, normal, colour, intensity, spot and point lists and Euler angles are carried but not
// read. Key lists are in frame order. A list pointer the pointer list does not name, keys
// that leave the chunk, a frame out of range or a table shorter than the node count refuse
// the whole file.
#pragma once
#include <cstdint>

#include "src/korun/krfile.h"
#include "src/korun/krobject.h"
#include "src/korun/njcnk0.h"

constexpr uint32_t NJD_MTYPE_POS = 0x1, NJD_MTYPE_ANG = 0x2, NJD_MTYPE_SCL = 0x4, NJD_MTYPE_VEC = 0x8,
                   NJD_MTYPE_VERT = 0x10, NJD_MTYPE_NORM = 0x20, NJD_MTYPE_TARGET = 0x40,
                   NJD_MTYPE_ROLL = 0x80, NJD_MTYPE_ANGLE = 0x100, NJD_MTYPE_RGB = 0x200,
                   NJD_MTYPE_INTENSITY = 0x400, NJD_MTYPE_SPOT = 0x800, NJD_MTYPE_POINT = 0x1000,
                   NJD_MTYPE_QUAT = 0x2000;

struct KRCHANNEL;
// A channel handler: moves the cursor for the object's motion frame and writes the object.
using KRMOTION_HANDLER = void (*)(KROBJECT* obj, void* unused, KRCHANNEL* channel);

struct KRCHANNEL {
    KRMOTION_HANDLER handler;
    const uint8_t* cursor;  // the current key
    const uint8_t* begin;   // the first key
    const uint8_t* end;     // one past the last whole key
    int32_t kind;
    int32_t keySize;        // bytes per key, 0 for kinds without keys
};

struct KRMOTION_HEADER {
    float offset[3];   // position offset (channel 1)
    float scale;       // position scale (channel 1)
    int32_t nodeId;
    uint16_t endFrame;
    int16_t speed;
    uint8_t channels;
    uint8_t inits;
};

struct KRMOTION {
    float start[8];        // position x, y, z, w; rotation x, y, z, w
    float target[8];
    uint16_t blendPos;     // 0: no blend running
    uint16_t blendStep;
    int16_t speed;         // 1/4096 frames per step
    int32_t frame;         // 16.16
    int32_t* shared;       // use count of a motion set's block, or null
    KRMOTION_HEADER* header;
    void* own;             // a built motion's header block, or null
    int32_t count;
    KRCHANNEL channel[1];  // count channels
};

inline KRMOTION* krMotionOf(const KROBJECT* obj) { return obj ? static_cast<KRMOTION*>(obj->motion) : nullptr; }

// Installs the motion hooks of the update pass (engine start-up).
void krMotionInit();

// Loads the motion in an open file onto the object: a chunk motion (converted onto the
// object's nodes, krMotionFromChunkMotions) returns 4096; a motion set the speed of its
// longest entry (4096 when none has frames); -1 when the file is refused.
int krMotionLoad(KROBJECT* obj, int file);
// Opens entry (the object's motion file-id base + id): 1 loaded, 0 no such entry.
int krMotionLoadByID(uint32_t id, KROBJECT* obj);
// Loads count chunk-motion files (the model's motion file-id base + each id) and converts them
// together onto the model's nodes (krMotionFromChunkMotions). 1 done; 0 when an id has no
// entry or a file is refused, the nodes' motions then left as they were.
int krMotionLoadByIDList(KROBJECT* model, const uint32_t* ids, int count);
// The conversion of krMotionLoadByIDList done ahead of time, for a model that is made later in
// play: the keys of every node of a model of file modelId (krModelNodeCountByID) from count
// chunk-motion files (file ids, the model's motion base added), made by the same code from the
// same data. Owned by the caller (krMotionKeysFree). Null when the model or a file cannot be
// read (the later load then reports it).
struct KRMOTION_KEYS;
KRMOTION_KEYS* krMotionKeysPrepare(uint32_t modelId, const uint32_t* ids, int count);
void krMotionKeysFree(KRMOTION_KEYS* keys);
// krMotionLoadByIDList with prepared keys: when they were made from these files (the model's
// motion base + ids) for a model of as many nodes, every node gets the motion the load would
// give it, byte for byte (a node's scale held before a later first scale key is the node's own
// at this call), without reading or converting anything; otherwise (keys null) the load itself.
int krMotionKeysLoadByIDList(KROBJECT* model, const uint32_t* ids, int count, const KRMOTION_KEYS* keys);
// Builds the motion of every node object of the model (one node for an object that is not a
// model) from count chunk motions ("NMDM" / "NCAM" chunks as krChunkNext found them), each
// node's motion replacing its previous one and holding the node's rest pose as its start pose.
// One file converts position, target-and-roll (rotation), scale, vector-and-roll (rotation),
// camera angle and quaternion lists; several files only position, scale and quaternion lists,
// file k's frames offset by the frame counts of the files before it plus one per file (one
// frame between files). Every node's end frame is the last frame of the whole run (offset of
// the last file + its frame count - 1). 1 done; 0 (soft assertion, nothing changed) when a file
// is refused, the run passes frame 32767 or the object is null.
int krMotionFromChunkMotions(const KRCHUNK* files, KROBJECT* model, int count);
// The orientation whose -z axis looks along the direction, its +y axis as near world +y as the
// direction allows (world +z when looking straight up, -z straight down; a zero direction
// looks along -z), then rolled about the direction by roll (65536 a turn; positive turns +x
// toward +y). Normalised.
void krLookQuat(const KRVECTOR* direction, KRQUATERNION* out, int roll);
void krMotionPlay(KROBJECT* obj);
void krMotionStop(KROBJECT* obj);
int32_t krMotionFrameGet(KROBJECT* obj);
uint32_t krMotionBlendGet(KROBJECT* obj);
void krMotionFrameSet(int32_t frame, KROBJECT* obj);
// speed := header speed x factor, truncated and held to -32768..32767 (NaN gives 0), for the
// object and every member of the ring it heads.
void krMotionSpeedSet(KROBJECT* obj, float factor);
void krMotionFrameBlendSet(KROBJECT* obj, int32_t frame, int frames);
// One step of the object's motion (the update pass's hook).
void krMotionStep(KROBJECT* obj);
// Gives back the object's motion (the object's free and a replacing load).
void krMotionRelease(KROBJECT* obj);

// Run-time builder: keys appended in frame order; a call of another kind opens a channel.
void krMotionBuilderReset();
void krMotionKeyPositionAdd(int frame, float x, float y, float z);
void krMotionKeyScaleAdd(KROBJECT* obj, int frame, float x, float y, float z);
void krMotionKeyQuatAdd(const KRQUATERNION* q, int frame);
void krMotionKeyCameraAdd(int frame, int value);
// The keys written so far become the object's motion (replacing its motion); 1 done.
int krMotionBuild(KROBJECT* obj);

// Interpolation shared by the rotation channels; the result is not normalised again.
void krQuatSlerp(const KRQUATERNION* a, const KRQUATERNION* b, KRQUATERNION* out, float t);
// The empty handler.
void krCallbackNull(KROBJECT* obj, void* unused, KRCHANNEL* channel);
// Cursor placement of every handler: the key at or before the motion's whole frame (never onto
// a following key at the end frame); returns the next key for interpolation (the current one
// at the end of the list) and t.
const uint8_t* krChannelPlace(KROBJECT* obj, KRCHANNEL* channel, float* t);
// Bytes per key of a channel kind (0 when the kind has none or is unknown).
int krChannelKeySize(int kind);
