// Where a molecule gets its water texture from. The render device is one; without a device
// (the command line, tests) there is none and the molecule simply has no texture.
#pragma once

#include <string>

struct TextureEntry;

class CTextureSource {
public:
    virtual ~CTextureSource() = default;
    virtual TextureEntry* GetTexture(const std::string& name) = 0;
};
