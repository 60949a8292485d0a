// The solids the model builders put together, with the winding and normals worked out once.
#include "tools/assets/MeshBuilder.h"

#include <cmath>

namespace {

// Triangles smaller than this (in squared doubled area) are not drawn: they come from poles.
constexpr float kMinDoubledArea = 1e-10f;

// Shoelace sum, positive when the corners run counter-clockwise in (u, v); the modulo joins the
// last corner back to the first. For the unit square (0,0), (1,0), (1,1), (0,1) the terms are 0,
// 1, 1, 0, giving an area of 1.
float SignedArea(const std::vector<P2>& outline) {
    float area = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P2 a = outline[i];
        const P2 b = outline[(i + 1) % outline.size()];
        area += a.u * b.v - b.u * a.v;
    }
    return area * 0.5f;
}

UnlitVertex MakeVertex(V3 p, V3 n, P2 uv) {
    UnlitVertex vertex;
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
    vertex.nx = n.x;
    vertex.ny = n.y;
    vertex.nz = n.z;
    vertex.tu = uv.u;
    vertex.tv = uv.v;
    return vertex;
}

// Outward normal in (radial, axial) of the profile segment from a to b.
P2 SegmentNormal(ProfilePoint a, ProfilePoint b) {
    const float dw = b.w - a.w;
    const float dr = b.radius - a.radius;
    const float length = std::sqrt(dw * dw + dr * dr);
    // The segment direction turned by a right angle; because w rises, the radial part is positive
    // and the normal points away from the axis. With dw = 4 and dr = 3 it is (0.8, -0.6): a
    // widening surface leans backwards. Coincident points fall back to purely radial.
    return length > 0.0f ? P2{dw / length, -dr / length} : P2{1.0f, 0.0f};
}

// Inner rings average the normals of their two neighbouring segments, so shading runs smoothly
// over the joint. Needs at least two profile points, which AddLathe checks.
P2 ProfileNormal(const std::vector<ProfilePoint>& profile, size_t i) {
    const size_t last = profile.size() - 1;
    if (i == 0) {
        // The comparison is exact, so a pole's radius must be set to 0, not merely come out near
        // it; DomeProfile overwrites its last radius for that reason.
        return profile[0].radius == 0.0f ? P2{0.0f, -1.0f} : SegmentNormal(profile[0], profile[1]);
    }
    if (i == last) {
        return profile[last].radius == 0.0f ? P2{0.0f, 1.0f}
                                            : SegmentNormal(profile[last - 1], profile[last]);
    }
    const P2 before = SegmentNormal(profile[i - 1], profile[i]);
    const P2 after = SegmentNormal(profile[i], profile[i + 1]);
    const P2 sum{before.u + after.u, before.v + after.v};
    const float length = std::sqrt(sum.u * sum.u + sum.v * sum.v);
    return {sum.u / length, sum.v / length};
}

// A fan around the axis. The rim points use the same angle formula as AddLathe's rings and so meet
// the side, but carry the flat axial normal, which keeps the edge sharp in shading.
void AddCap(const PartFrame& frame, const std::vector<ProfilePoint>& profile, size_t at,
            int segments, bool facesForward, Triangles& out) {
    const ProfilePoint p = profile[at];
    const V3 normal = frame.Direction({0, 0, facesForward ? 1.0f : -1.0f});
    const V3 centre = frame.Point({0, 0, p.w});
    for (int j = 0; j < segments; ++j) {
        const float a0 = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        const V3 q0 = frame.Point({p.radius * std::cos(a0), p.radius * std::sin(a0), p.w});
        const V3 q1 = frame.Point({p.radius * std::cos(a1), p.radius * std::sin(a1), p.w});
        const P2 uc{0.5f, 0.5f};
        // Maps the cap to the circle inscribed in the texture, with v flipped because it grows
        // downwards: an angle of 90 degrees lands at (0.5, 0).
        const P2 u0{0.5f + 0.5f * std::cos(a0), 0.5f - 0.5f * std::sin(a0)};
        const P2 u1{0.5f + 0.5f * std::cos(a1), 0.5f - 0.5f * std::sin(a1)};
        if (facesForward) {
            AddTriangle(out, {centre, q0, q1}, {normal, normal, normal}, {uc, u0, u1});
        } else {
            // Swapping the two rim corners turns the face normal to -w.
            AddTriangle(out, {centre, q1, q0}, {normal, normal, normal}, {uc, u1, u0});
        }
    }
}

}  // namespace

// v only has to be non-parallel to u: w is made first, then v is rebuilt at right angles to both.
// For example, u = z and v = x give w = y. Parallel inputs would leave w and v zero and flatten
// the part.
PartFrame MakeFrame(V3 origin, V3 u, V3 v) {
    PartFrame frame;
    frame.origin = origin;
    frame.u = Normalize(u);
    frame.w = Normalize(Cross(frame.u, v));
    frame.v = Cross(frame.w, frame.u);
    return frame;
}

void AddTriangle(Triangles& out, const V3 (&p)[3], const V3 (&n)[3], const P2 (&uv)[3]) {
    const V3 doubled = Cross(p[1] - p[0], p[2] - p[0]);
    // Tested before anything is pushed, so the list keeps whole triangles. At a lathe's pole two
    // corners of a quad coincide, and one of its two triangles ends here.
    if (Dot(doubled, doubled) < kMinDoubledArea)
        return;
    for (int i = 0; i < 3; ++i) out.push_back(MakeVertex(p[i], Normalize(n[i]), uv[i]));
}

void AddLathe(const PartFrame& frame, const std::vector<ProfilePoint>& profile, int segments,
              LatheTargets targets) {
    // Nothing is appended for such input; the size check also keeps rings - 1 from being zero in
    // the texture coordinates below.
    if (profile.size() < 2 || segments < 3 || targets.side == nullptr)
        return;
    const size_t rings = profile.size();
    auto point = [&](size_t i, int j) {
        const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const ProfilePoint p = profile[i];
        return frame.Point({p.radius * std::cos(a), p.radius * std::sin(a), p.w});
    };
    auto normal = [&](size_t i, int j) {
        const float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const P2 n = ProfileNormal(profile, i);
        return frame.Direction({n.u * std::cos(a), n.u * std::sin(a), n.v});
    };
    // Column j = segments repeats the position of column 0 but has u = 1, so the texture closes at
    // the seam instead of running backwards. v follows the ring index, not the distance along w.
    auto uv = [&](size_t i, int j) {
        return P2{static_cast<float>(j) / static_cast<float>(segments),
                  static_cast<float>(i) / static_cast<float>(rings - 1)};
    };
    for (size_t i = 0; i + 1 < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // Corners (ring, angle): 00, 01 along the ring, 10, 11 on the next ring forward.
            const V3 p00 = point(i, j), p01 = point(i, j + 1);
            const V3 p10 = point(i + 1, j), p11 = point(i + 1, j + 1);
            const V3 n00 = normal(i, j), n01 = normal(i, j + 1);
            const V3 n10 = normal(i + 1, j), n11 = normal(i + 1, j + 1);
            const P2 t00 = uv(i, j), t01 = uv(i, j + 1), t10 = uv(i + 1, j), t11 = uv(i + 1, j + 1);
            // Both triangles share the diagonal p01 to p10. On a cylinder at angle 0, p01 - p00
            // runs roughly along v and p10 - p00 along w, and v x w = u points outwards.
            AddTriangle(*targets.side, {p00, p01, p10}, {n00, n01, n10}, {t00, t01, t10});
            AddTriangle(*targets.side, {p10, p01, p11}, {n10, n01, n11}, {t10, t01, t11});
        }
    }
    if (profile.front().radius > 0.0f) {
        AddCap(frame, profile, 0, segments, false,
               targets.startCap ? *targets.startCap : *targets.side);
    }
    if (profile.back().radius > 0.0f) {
        AddCap(frame, profile, rings - 1, segments, true,
               targets.endCap ? *targets.endCap : *targets.side);
    }
}

void AddPrism(const PartFrame& frame, std::vector<P2> outline, float w0, float w1, Triangles& out,
              bool smoothSides) {
    const size_t n = outline.size();
    if (n < 3)
        return;
    // Everything below relies on counter-clockwise order; a mirrored outline arrives clockwise and
    // would otherwise get inward faces and normals. The outline is taken by value so it can be
    // replaced here.
    if (SignedArea(outline) < 0.0f)
        outline = std::vector<P2>(outline.rbegin(), outline.rend());

    float minU = outline[0].u, maxU = minU, minV = outline[0].v, maxV = minV;
    for (const P2& p : outline) {
        minU = std::fmin(minU, p.u), maxU = std::fmax(maxU, p.u);
        minV = std::fmin(minV, p.v), maxV = std::fmax(maxV, p.v);
    }
    // Stretches the outline's bounding box over the whole texture, so the outline needs some
    // extent in both u and v to avoid a division by zero.
    auto planar = [&](P2 p) {
        return P2{(p.u - minU) / (maxU - minU), 1.0f - (p.v - minV) / (maxV - minV)};
    };
    auto at = [&](size_t i, float w) { return frame.Point({outline[i].u, outline[i].v, w}); };

    // Counter-clockwise in (u, v) with w = u x v: the fan faces +w at w1 and, reversed, -w at w0.
    const V3 up = frame.w;
    // A fan from corner 0 covers the outline only if it is convex. Five corners give i = 1 to 3,
    // three triangles per end.
    for (size_t i = 1; i + 1 < n; ++i) {
        AddTriangle(out, {at(0, w1), at(i, w1), at(i + 1, w1)}, {up, up, up},
                    {planar(outline[0]), planar(outline[i]), planar(outline[i + 1])});
        AddTriangle(out, {at(0, w0), at(i + 1, w0), at(i, w0)}, {-up, -up, -up},
                    {planar(outline[0]), planar(outline[i + 1]), planar(outline[i])});
    }

    // The side of the edge from corner i to i + 1 faces edge x w.
    std::vector<V3> edgeNormals(n);
    // All edge normals are computed first because smoothing looks at the edges on both sides. A
    // bottom edge from (-1, -1) to (1, -1) gives (0, -2), normalized to -v.
    for (size_t i = 0; i < n; ++i) {
        const P2 a = outline[i];
        const P2 b = outline[(i + 1) % n];
        edgeNormals[i] = Normalize(frame.Direction({b.v - a.v, a.u - b.u, 0.0f}));
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (i + 1) % n;
        V3 na = edgeNormals[i], nb = edgeNormals[i];
        if (smoothSides) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0.
            na = Normalize(edgeNormals[(i + n - 1) % n] + edgeNormals[i]);
            nb = Normalize(edgeNormals[i] + edgeNormals[next]);
        }
        // Each edge gets an equal 1/n of the texture's width whatever its length; s1 reaches 1 on
        // the last edge, though its corner index wraps to 0.
        const float s0 = static_cast<float>(i) / static_cast<float>(n);
        const float s1 = static_cast<float>(i + 1) / static_cast<float>(n);
        const V3 a = at(i, w0), b = at(next, w0), c = at(next, w1), d = at(i, w1);
        AddTriangle(out, {a, b, d}, {na, nb, na}, {{s0, 1}, {s1, 1}, {s0, 0}});
        AddTriangle(out, {b, c, d}, {nb, nb, na}, {{s1, 1}, {s1, 0}, {s0, 0}});
    }
}

// h holds half extents, so the box measures 2h along each axis; the sides stay flat-shaded.
void AddBox(const PartFrame& frame, V3 h, Triangles& out) {
    AddPrism(frame, {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, -h.z, h.z, out);
}

// Both end angles are included, so n = 9 over half a turn steps by pi/8, and a full turn would
// repeat its first point. A single point sits at start, avoiding 0/0; n of zero or less gives an
// empty list.
std::vector<P2> Arc(P2 centre, float a, float b, float start, float end, int n) {
    std::vector<P2> points;
    for (int i = 0; i < n; ++i) {
        const float t =
            n == 1 ? start
                   : start + (end - start) * static_cast<float>(i) / static_cast<float>(n - 1);
        points.push_back({centre.u + a * std::cos(t), centre.v + b * std::sin(t)});
    }
    return points;
}
