// The body motions of the ship hulls (tools/mkmedia/ship.cpp): a pose of the hull's node tree at
// a frame, and the motion file made from a list of them. Shared by the generators of the ships
// whose motions differ from the first hull's in length and course.
#pragma once
#include <vector>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {

// A pose of the hull's nodes: hull roll, pitch and yaw (degrees), wing lift (degrees, both tips
// up) and the engine flame's length (1 at rest).
struct ShipPose {
    float roll = 0, pitch = 0, yaw = 0;
    float wing = 0;
    float flame = 1;
    float blade = 0;  // 0 the blades folded back, 1 swung out sideways (hulls with blades)
};
struct ShipPoseKey {
    int frame;
    ShipPose pose;
};

// A ".njm" body motion `frames` frames long through the keys (frames ascending): node 1 the
// hull, nodes 2 and 3 the wings, node 4 the flame's scale; for a hull of nodeCount nodes with
// blades, the two blade nodes blades[0] and blades[1] (-1: none) turned by the poses' blade.
Bytes ShipMotionBuild(const std::vector<ShipPoseKey>& keys, int frames, int nodeCount = 5,
                      const int* blades = nullptr);

}  // namespace mkmedia
