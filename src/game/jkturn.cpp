/*
 * Builds the turn from the half angle and puts it before the base pose; heading 384 wraps to angle
 * 0 and leaves the base as it is.
 */
#include "src/game/jkturn.h"

#include <cmath>

#include "src/korun/krdeterm.h"

KRQUATERNION JkModelTurnQuat(int heading, float ax, float ay, float az, const KRQUATERNION& base) {
    const int x = ((heading + 128) * 128) & 0xFF80;
    const float half = float(x) * float(M_PI) / 65536.0f;
    const float s = std::sin(half);
    const KRQUATERNION turn{ax * s, ay * s, az * s, std::cos(half)};
    KRQUATERNION out;
    krQuatMul(&turn, &base, &out);
    return out;
}
