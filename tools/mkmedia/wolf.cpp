// Kind "wolfmotion": the motion (".njm") of the wolf familiar built by the "ship" kind's row
// "wolf" (eight nodes: 0 the model object, 1 body, 2 head, 3 tail, 4-7 the legs front left,
// front right, back left, back right). 121 frames: 0..40 the summoning (the head thrown up in a
// howl, the tail sweeping; the pose at 40 is the pose at 0), 60..100 the gallop (two strides of
// 20 frames, the front and back pairs swinging against each other; 100 is 60 again), 118 a
// crouch to end the run. The legs splay 35 degrees out from the body so that all four show from
// above. Rotation keys only (quaternions), one every 2 frames.
#include <cmath>
#include <vector>

#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/njmwrite.h"

namespace mkmedia {
namespace {

constexpr int kFrames = 121, kNodes = 8;

// The quaternion of a turn of deg degrees about axis k (0 x, 1 y).
njm::Key Turn(int frame, float deg, int k) {
    njm::Key key{frame};
    const double h = double(deg) * M_PI / 360.0;
    key.v[k] = float(std::sin(h));
    key.v[3] = float(std::cos(h));
    return key;
}

// a x b (Hamilton), the rotation b first.
njm::Key Product(const njm::Key& a, const njm::Key& b) {
    njm::Key k{a.frame};
    const float* p = a.v;
    const float* q = b.v;
    k.v[0] = p[3] * q[0] + p[0] * q[3] + p[1] * q[2] - p[2] * q[1];
    k.v[1] = p[3] * q[1] - p[0] * q[2] + p[1] * q[3] + p[2] * q[0];
    k.v[2] = p[3] * q[2] + p[0] * q[1] - p[1] * q[0] + p[2] * q[3];
    k.v[3] = p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2];
    return k;
}

// The outward splay of each leg about y: front legs reach forward (+z), back legs back (-z);
// left legs (-x) turn out to -x, right legs to +x.
constexpr float kSplay[4] = {-35.0f, 35.0f, 35.0f, -35.0f};

// The angles of one frame: body pitch, head pitch, tail sweep (about y), the legs' swing.
struct WolfPose {
    float body, head, tail;
    float leg[4];
};

WolfPose PoseAt(int f) {
    constexpr float kTwoPi = 6.2831853f;
    WolfPose p{};
    if (f <= 40) {  // the howl: the head rises and falls once, the tail sweeps twice
        const float s = std::sin(kTwoPi * float(f) / 80.0f);
        p.body = -8.0f * s;
        p.head = -35.0f * s;
        p.tail = 25.0f * std::sin(kTwoPi * float(f) / 20.0f);
        for (float& l : p.leg) l = 0.0f;
        p.leg[0] = p.leg[1] = 10.0f * s;
    } else if (f < 60) {  // into the stride
        const float t = float(f - 40) / 20.0f;
        p.body = 4.0f * t;
        p.leg[0] = p.leg[1] = 25.0f * t;
        p.leg[2] = p.leg[3] = -25.0f * t;
    } else if (f <= 100) {  // the gallop: period 20
        const float a = kTwoPi * float(f - 60) / 20.0f;
        const float c = std::cos(a), s = std::sin(a);
        p.body = 4.0f * c;
        p.head = -6.0f * s;
        p.tail = 8.0f * s;
        p.leg[0] = 25.0f * c + 3.0f;
        p.leg[1] = 25.0f * c - 3.0f;
        p.leg[2] = -25.0f * c + 3.0f;
        p.leg[3] = -25.0f * c - 3.0f;
    } else {  // the crouch: legs gathered under, head low
        const float t = std::fmin(1.0f, float(f - 100) / 18.0f);
        p.body = 4.0f - 12.0f * t;
        p.head = 15.0f * t;
        p.leg[0] = p.leg[1] = 25.0f + 35.0f * t;
        p.leg[2] = p.leg[3] = -25.0f - 35.0f * t;
    }
    return p;
}

bool WolfMotionKind(const Row&, const Params&, Bytes* out) {
    std::vector<std::vector<njm::Key>> keys(kNodes);
    for (int f = 0; f < kFrames; f += 2) {  // 0 .. 120
        const WolfPose p = PoseAt(f);
        keys[1].push_back(Turn(f, p.body, 0));
        keys[2].push_back(Turn(f, p.head, 0));
        keys[3].push_back(Turn(f, p.tail, 1));
        for (int l = 0; l < 4; ++l) keys[size_t(4 + l)].push_back(Product(Turn(f, kSplay[l], 1), Turn(f, p.leg[l], 0)));
    }
    std::vector<njm::NodeKeys> nodes(kNodes);
    for (int n = 1; n < kNodes; ++n) nodes[size_t(n)].lists = {{njm::kQuat, keys[size_t(n)]}};
    *out = njm::File(kFrames, njm::kQuat, nodes);
    return true;
}

}  // namespace
MKMEDIA_KIND("wolfmotion", WolfMotionKind);
}  // namespace mkmedia
