// A vertex the layers colour themselves: a point and its 0x00RRGGBB colour, nothing else.
#pragma once

#include <cstdint>

#include "geometry/Vec3.h"
#include "render/Vertex.h"

namespace layers {

inline LitVertex ColoredVertex(const Vec3& p, uint32_t color) {
    LitVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.color = color;
    return v;
}

}  // namespace layers
