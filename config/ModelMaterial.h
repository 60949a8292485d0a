// The material record of model files, also used by the engine settings for the ribbon colours.
#pragma once

#include <string>

#include "geometry/MaterialColors.h"

struct TextureEntry;  // owned by the render device's texture cache

struct ModelMaterial {
    MaterialColors colors;
    // 0 for an opaque material, above 0 for a transparent one, below 0 drawn by neither pass.
    float transparency = 0.0f;
    std::string textureName;
    TextureEntry* texture = nullptr;  // not owned
};
