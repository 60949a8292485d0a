// A model as the ".n3d" writer takes it: groups of triangle lists, each list naming one material
// by index, and the materials with their colours, transparency and optional texture name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/MaterialColors.h"
#include "render/Vertex.h"

struct N3dBatch {
    std::vector<UnlitVertex> vertices;  // three per triangle
    int32_t materialIndex = 0;
};

struct N3dGroup {
    int32_t value = 0;  // stored with the group; the program does not use it
    std::vector<N3dBatch> batches;
};

struct N3dMaterial {
    MaterialColors colors;
    float transparency = 0.0f;  // 0 opaque, above 0 drawn in the transparent pass
    int32_t textureFlag = 0;
    std::string textureName;  // inside the texture directory, e.g. "Cube.bmp"
};

struct N3dModel {
    std::vector<N3dGroup> groups;
    std::vector<N3dMaterial> materials;
};

// A material whose ambient colour is a share of its diffuse one, as for painted surfaces.
inline N3dMaterial MakeN3dMaterial(ColorValue diffuse, float ambientShare, ColorValue specular,
                                   float transparency = 0.0f) {
    N3dMaterial material;
    material.colors.diffuse = diffuse;
    material.colors.ambient = {diffuse.r * ambientShare, diffuse.g * ambientShare,
                               diffuse.b * ambientShare, diffuse.a};
    material.colors.specular = specular;
    material.transparency = transparency;
    return material;
}
