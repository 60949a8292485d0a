// Building blocks of the generated models: surfaces of revolution and extruded convex outlines,
// each a closed convex solid placed by a frame. Every triangle is wound so that, seen from
// outside, its corners run clockwise on the screen: the face normal cross(b - a, c - a) points
// outwards, which is the side the device's default culling (counter-clockwise culled) keeps.
#pragma once

#include <vector>

#include "render/Vertex.h"
#include "tools/assets/MeshMath.h"

using Triangles = std::vector<UnlitVertex>;

// Where a part sits: its local axes u, v and w = u x v (unit, at right angles) and its origin.
struct PartFrame {
    V3 origin;
    V3 u{1, 0, 0};
    V3 v{0, 1, 0};
    V3 w{0, 0, 1};

    V3 Point(V3 local) const { return origin + Direction(local); }
    V3 Direction(V3 local) const { return u * local.x + v * local.y + w * local.z; }
};

// A frame from two directions; w is made from them, so the frame keeps the handedness the
// winding rule relies on.
PartFrame MakeFrame(V3 origin, V3 u, V3 v);

// One triangle with its corner normals and texture coordinates; degenerate ones are dropped.
void AddTriangle(Triangles& out, const V3 (&p)[3], const V3 (&n)[3], const P2 (&uv)[3]);

// A surface of revolution about the frame's w axis. profile: (w, radius) pairs with w rising
// and the radius a concave function of w (so the solid is convex); an end whose radius is 0
// closes in a point, any other end gets a flat cap, into its own list if one is given.
struct ProfilePoint {
    float w = 0.0f;
    float radius = 0.0f;
};
struct LatheTargets {
    Triangles* side = nullptr;
    Triangles* startCap = nullptr;  // the end at the smallest w; null: into side
    Triangles* endCap = nullptr;
};
void AddLathe(const PartFrame& frame, const std::vector<ProfilePoint>& profile, int segments,
              LatheTargets targets);

// A convex outline in the frame's (u, v) plane, extruded along w from w0 to w1 (w0 < w1). The
// outline may be in either order. smoothSides shares the side normals at the outline's
// corners, for rounded outlines.
void AddPrism(const PartFrame& frame, std::vector<P2> outline, float w0, float w1, Triangles& out,
              bool smoothSides = false);

// An axis-aligned box around the frame's origin.
void AddBox(const PartFrame& frame, V3 halfExtent, Triangles& out);

// An ellipse of semi-axes (a, b) sampled at n points from angle start to end, centred at c.
std::vector<P2> Arc(P2 centre, float a, float b, float start, float end, int n);
