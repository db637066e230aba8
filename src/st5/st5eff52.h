// The final boss's effect kinds: shard clouds (a shower that follows a point, a ring fountain
// round a centre whose size is read each frame, a burst), a beam that waits until its owner
// ends it, expanding plain and textured rings, a dark disc, a closing ring, a flash disc and a
// point burst in the play-field camera. They are effect records drawn in 3D in the boss view
// (the boss camera's, the scene camera's when there is none). Positions and orientations are
// four floats (x, y, z, spare; three angles in radians and a spare). With the effect pool
// empty a creator makes nothing and draws nothing from the random generator; a shard or point
// array that cannot be had ends the record at once. Main thread only.
#pragma once
#include <cstdint>

struct EffectRecord;

struct Boss52Shard {
    int32_t alive;
    struct {
        float x, y, z, u, v;
        uint8_t colour[4];   // blue, green, red, alpha
    } vertex[3];
    float pos[4];
    float vel[4];
    float ang[4];
    float spin[4];
    int32_t life;
    int32_t spare;
    int32_t alpha;
};

void Boss52ShardShowerCreate(const float orientation[4], const float* followed, int count, int frames);
void Boss52ShardRingCreate(int count, const float* size, const float* centre, int frames);
void Boss52ShardBurstCreate(int count, const float centre[4], float radius, int frames);
// The owner ends the beam by Boss52BeamEnd (its state word to 1).
EffectRecord* Boss52BeamCreate(const float orientation[4], const float* followed);
void Boss52BeamEnd(EffectRecord* beam);
void Boss52WaveRingCreate(const float orientation[4], const float position[4], int life, float width, float accel,
                          float top, int colourMode);
void Boss52DarkDiscCreate(const float orientation[4], const float position[4], int life, float target, float minStep,
                          float maxStep);
void Boss52TexRingCreate(const float orientation[4], const float position[4], int life, float width, float accel,
                         float top);
void Boss52ClosingRingCreate(const float orientation[4], const float position[4], float radius, float width,
                             float speed);
void Boss52FlashDiscCreate(const float orientation[4], const float position[4], float radius, float speed);
// Colour: red in the low byte (-1 white, 0 black).
void Boss52PointBurstCreate(int count, const float origin[4], float speedA, float speedB, int lifeA, int lifeB,
                            int32_t colour);

// Ends every live record of these kinds that reads a position inside [begin, end) (the owner
// is going away; nothing may follow its block afterwards).
void Boss52EffectsRelease(const void* begin, const void* end);

// The kinds' callbacks (tests tell the records apart by them).
void Boss52ShardShowerUpdate(EffectRecord* rec);
void Boss52BeamUpdate(EffectRecord* rec);
void Boss52WaveRingUpdate(EffectRecord* rec);
void Boss52ClosingRingUpdate(EffectRecord* rec);
