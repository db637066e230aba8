// A small software renderer for the builder: paints the game's own model files (the "NJCM"
// trees the generators write, see njwrite.h) into a picture, flat-shaded with one light, a
// depth buffer and a dark outline where a model's silhouette meets what lies behind it. The
// gallery's pictures are scenes of the ships and bosses painted this way.
//
// What it reads of a model file: the node tree (position, quaternion, scale, the hide and
// break flags), vertex chunks 34 / 35 / 41 / 42 (positions, colours, normals), polygon chunks
// 8 (texture), 16..31 (material: the diffuse colour when the type holds it) and 64 / 65
// (strips, with texture coordinates in 65). Any other chunk ends its list, as in the engine.
#pragma once
#include <string>
#include <vector>

#include "tools/mkmedia/mkmedia.h"

namespace mkmedia::paint {

// Where a model goes: its centre at (x, y) in picture pixels, its bounding radius `size`
// pixels, turned by yaw (about its up axis), then seen from `pitch` degrees behind straight
// above (0 from above with its nose up the picture, 90 from behind), then rolled in the
// picture's plane (degrees).
// bareRoot leaves the root node's own rotation out: for a model whose root is the placement
// the game gives it (a ship turned onto the field), so that it stands as modelled.
struct Placement {
    float x, y, size;
    float yaw, pitch, roll;
    bool bareRoot = false;
};

class Canvas {
public:
    // A canvas of w x h picture pixels, painted at twice that and averaged down.
    Canvas(int w, int h);
    // Fills the backdrop: a vertical gradient from top to bottom colour (0xRRGGBB).
    void Backdrop(uint32_t top, uint32_t bottom);
    // A scatter of small stars from the seed, brighter towards white.
    void Stars(int count, uint32_t seed);
    // Paints the model file (texture: its swatch picture, or null for material and vertex
    // colours) at the placement. False when the file holds no model tree it can read.
    bool Model(const Bytes& file, const Image* texture, const Placement& at);
    // The picture: outlines drawn, averaged down to w x h, opaque.
    Image Picture() const;

private:
    int w_, h_;
    std::vector<uint32_t> rgb_;
    std::vector<float> depth_;
    std::vector<uint16_t> object_;  // which model painted the canvas pixel (0 the backdrop)
    uint16_t objects_ = 0;
};

// The image of a ".kpt" picture as KptBuild wrote it (a 32-bit TGA), or an empty image.
Image KptImage(const Bytes& kpt);

}  // namespace mkmedia::paint
