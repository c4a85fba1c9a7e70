// The engine's one 2D affine map, for hit tests and for drawing alike, and the maps of a node.
#pragma once

#include "platform/core/display.h"

namespace hl {

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Vec2 apply(Vec2 p) const { return apply(p.x, p.y); }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // False when the map squashes everything onto a line (a zero scale).
    bool invert(Affine& out) const;
    Bounds mapBox(const Bounds& box) const;
};

// A node's place, rotation (clockwise, y down) and scale: translate to x, y, rotate, scale. Its
// anchor is not in it (drawing offsets each kind by its own anchor).
Affine placement(const Node& n);
// The map from a node's own coordinates (its anchor included) to its parent's, and to the content
// area.
Affine localAffine(const Node& n);
Affine contentAffine(const Node& n);

} // namespace hl
