// The two vertex layouts every piece of geometry is drawn with.
#pragma once

#include <cstdint>

#include "platform/graphics/GraphicsTypes.h"

// Lit by the device: position, normal, texture coordinates (D3DFVF_VERTEX).
struct UnlitVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(UnlitVertex) == 32, "UnlitVertex is 32 bytes");

// Coloured by the caller: position, diffuse and specular 0xAARRGGBB (D3DFVF_LVERTEX).
struct LitVertex {
    float x = 0, y = 0, z = 0;
    uint32_t reserved = 0;
    D3DCOLOR color = 0;
    D3DCOLOR specular = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(LitVertex) == 32, "LitVertex is 32 bytes");
