// What stage 5's bosses share for their own bullets: the out-of-field test and the common event
// and draw callbacks. Main thread only.
#pragma once
#include <cstdint>

struct TamaRecord;

// True when (x, y) (field units) lies outside 81920 in y or 61440 in x (480 by 640 pixels).
bool St5OutOfField(float x, float y);
// Message 2 destroys the sprite and clears the pointer; other messages do nothing.
void St5BulletEvent(TamaRecord* bullet, int message);
// The sprite at the bullet's screen position, rotation 0xC000, depth factor 0.6849315.
void St5BulletDraw(TamaRecord* bullet);
// The sprite at the bullet's screen position with the given depth word (the sprite's z).
void St5BulletPlace(TamaRecord* bullet, float depth);
