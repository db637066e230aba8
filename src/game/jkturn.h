// The model turn the ships use to face a familiar's model along its 9-bit heading: a turn of
// the 16-bit angle X = ((heading + 128) x 128) & 0xFF80 about a unit axis, applied before a
// base orientation (the model's rest pose on the play field). Pure arithmetic; any thread.
#pragma once

#include "src/korun/vecmat.h"

// {axis x sin(X / 2), cos(X / 2)} multiplied (krQuatMul, the turn first) with `base`.
// The axis is taken as given (callers pass unit axes).
KRQUATERNION JkModelTurnQuat(int heading, float ax, float ay, float az, const KRQUATERNION& base);
