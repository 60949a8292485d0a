// One loaded texture or image, owned by the render device's texture or image table.
#pragma once

#include <string>

class IDirectDrawSurface7;

struct TextureEntry {
    std::string name;  // textures: with the texture directory in front; images: as asked for
    IDirectDrawSurface7* surface = nullptr;  // owned by the table
};
