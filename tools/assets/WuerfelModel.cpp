// The die: six square faces, each mapped onto its cell of the "Cube.bmp" atlas, opposite faces
// adding up to seven.
#include "tools/assets/WuerfelModel.h"

#include "tools/assets/MeshBuilder.h"
#include "tools/assets/Textures.h"

namespace {

constexpr float kHalfEdge = 50.0f;
// Texture coordinates stay half a texel inside each cell so that filtering never picks up the
// neighbouring face.
constexpr float kInset = 0.5f / kCubeFaceTexels;

struct Face {
    V3 normal;
    V3 up;  // the face's "up" on the texture, at right angles to the normal
    int value;
};
constexpr Face kFaces[] = {
    {{1, 0, 0}, {0, 1, 0}, 1},  {{-1, 0, 0}, {0, 1, 0}, 6}, {{0, 1, 0}, {0, 0, 1}, 2},
    {{0, -1, 0}, {0, 0, 1}, 5}, {{0, 0, 1}, {0, 1, 0}, 3},  {{0, 0, -1}, {0, 1, 0}, 4},
};

P2 AtlasPoint(int value, float u, float v) {
    const float column = static_cast<float>((value - 1) % kCubeAtlasColumns);
    const float row = static_cast<float>((value - 1) / kCubeAtlasColumns);
    const float span = 1.0f - 2.0f * kInset;
    return {(column + kInset + span * u) / kCubeAtlasColumns,
            (row + kInset + span * v) / kCubeAtlasRows};
}

}  // namespace

N3dModel MakeWuerfelModel() {
    N3dModel model;
    N3dMaterial material =
        MakeN3dMaterial({1.0f, 1.0f, 1.0f, 1}, 1.0f, {0.5f, 0.5f, 0.5f, 1}, 0.5f);
    material.textureFlag = 1;
    material.textureName = kCubeTextureName;
    model.materials.push_back(material);
    model.groups.push_back({0, {{{}, 0}}});
    Triangles& out = model.groups[0].batches[0].vertices;

    for (const Face& face : kFaces) {
        // side x up = normal, so corners a, b, c, d run counter-clockwise about the normal.
        const V3 side = Cross(face.up, face.normal);
        const V3 centre = face.normal * kHalfEdge;
        const V3 s = side * kHalfEdge;
        const V3 t = face.up * kHalfEdge;
        const V3 a = centre - s - t, b = centre + s - t, c = centre + s + t, d = centre - s + t;
        // Seen from outside in the left-handed frame, side points to the viewer's left, so the
        // texture runs against it to read the right way round.
        const P2 ta = AtlasPoint(face.value, 1, 1), tb = AtlasPoint(face.value, 0, 1);
        const P2 tc = AtlasPoint(face.value, 0, 0), td = AtlasPoint(face.value, 1, 0);
        const V3 n = face.normal;
        AddTriangle(out, {a, b, c}, {n, n, n}, {ta, tb, tc});
        AddTriangle(out, {a, c, d}, {n, n, n}, {ta, tc, td});
    }
    return model;
}
