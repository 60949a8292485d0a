// A real display object, back buffer, z-buffer and 3D device set up the way the render device
// does it, for pixel tests under an X server. The window is never shown unless a test does it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/DirectDraw.h"
#include "platform/qt/QtGraphicsSystem.h"
#include "platform/qt/QtPlatformWindow.h"
#include "render/Vertex.h"

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct RigOptions {
    int width = 64;
    int height = 64;
    int bitDepth = 32;
    bool windowed = true;
    DWORD zBits = 16;  // 0: no z-buffer
};

class GlTestRig {
public:
    explicit GlTestRig(const RigOptions& options = {});
    ~GlTestRig();
    GlTestRig(const GlTestRig&) = delete;
    GlTestRig& operator=(const GlTestRig&) = delete;

    bool ok = false;
    std::string error;
    QtGraphicsSystem system;
    std::unique_ptr<QtPlatformWindow> window;
    IDirectDraw7* directDraw = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
    IDirectDrawSurface7* zBuffer = nullptr;
    IDirect3D7* direct3D = nullptr;
    IDirect3DDevice7* device = nullptr;
    RigOptions options;

    // The back buffer's colour at (x, y), widened to 8 bits per channel.
    Rgb Color(int x, int y);
    // The raw pixel value (RGB565 or XRGB8888).
    uint32_t Pixel(int x, int y);
    // Everything the device's callers would set for a plain test: no culling, no lighting.
    void ClearTo(D3DCOLOR color);
    // A texture of w x h from 0x00RRGGBB texels (row-major), in the display's depth.
    IDirectDrawSurface7* MakeTexture(int w, int h, const std::vector<uint32_t>& texels,
                                     bool keyBlack, DWORD caps = DDSCAPS_TEXTURE);
    // A perspective camera at the origin looking along +z (left-handed, depth 0..1).
    void SetCamera(float nearZ, float farZ);
};

// A screen-filling quad of pre-lit vertices at depth z (with the identity transforms) as a
// four-vertex strip, clockwise on screen (the side the default culling keeps).
std::vector<LitVertex> LitQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color);
std::vector<UnlitVertex> UnlitQuad(float x0, float y0, float x1, float y1, float z);
bool Near(const Rgb& a, const Rgb& b, int tolerance);
