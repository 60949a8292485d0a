// The drawing target of a run: display object, primary surface, back buffer, z-buffer, 3D
// device, plus the texture and image tables. One exists per run.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/MaterialColors.h"
#include "geometry/Vec3.h"
#include "molecule/TextureSource.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/PlatformWindow.h"
#include "render/TextureEntry.h"
#include "render/Vertex.h"

class EngineSettings;

struct SurfaceSize {
    int32_t width = 0;
    int32_t height = 0;
};

class CRenderDevice : public CTextureSource {
public:
    static constexpr int kImageSlots = 16;
    static constexpr int kTextureSlots = 256;

    explicit CRenderDevice(IGraphicsSystem& graphics);
    // Releases nothing: the owner calls Shutdown first.
    ~CRenderDevice() override;

    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    // ---- set-up -------------------------------------------------------------------------
    // For the driver and device selected in the display table. Shows its own message box on
    // failure ("DirectDraw Init FAILED", "You need at least High Color Mode").
    bool Init(IPlatformWindow* window, int width, int height, int bitDepth, bool windowed);
    void Shutdown();
    int GetSurfaceBitDepth(IDirectDrawSurface7* surface);
    SurfaceSize GetSurfaceSize(IDirectDrawSurface7* surface);

    // ---- frame drawing --------------------------------------------------------------------
    void ApplyRenderSettings(const EngineSettings& settings);
    HRESULT DrawTriangleList(const UnlitVertex* vertices, DWORD count);
    HRESULT DrawTriangleStrip(const UnlitVertex* vertices, DWORD count);
    HRESULT DrawLitTriangleStrip(const LitVertex* vertices, DWORD count);
    HRESULT DrawLitLineList(const LitVertex* vertices, DWORD count);
    HRESULT DrawLitIndexedLineList(const LitVertex* vertices, DWORD vertexCount,
                                   const uint16_t* indices, DWORD indexCount);
    static D3DMATERIAL7 MakeMaterial(const MaterialColors& colors);
    static D3DMATERIAL7 MakeWhiteMaterial();
    void SetDirectionalLight(DWORD index, const ColorValue& ambient, const ColorValue& diffuse,
                             const ColorValue& specular, const Vec3& direction);
    // (screen x, screen y, depth) of a world point under the device's current transforms.
    Vec3 ProjectToScreen(float x, float y, float z);
    // Full screen presentation; true when the frame was shown.
    bool Flip();
    // Window presentation; the same retry and restore rules as Flip.
    bool BltStretch(IDirectDrawSurface7* source, IDirectDrawSurface7* destination, RECT* sourceRect,
                    RECT* destRect);
    // The frame's present step: BltStretch into the window's client area, or Flip.
    bool Present();
    bool RestoreSurfaces();

    // ---- textures and images --------------------------------------------------------------
    // Cached by exact full name ("Data/Textures/" + name); none when it cannot be loaded.
    TextureEntry* GetTexture(const std::string& name) override;
    // A new image slot every call, for 2D blits (the font).
    TextureEntry* LoadImageSurface(const std::string& name);
    void LoadTransparentColor(const std::string& name);
    uint32_t GetPixel(IDirectDrawSurface7* surface, int x, int y);
    bool ReloadTexture(TextureEntry* entry);
    bool ReloadImage(TextureEntry* entry);

    // ---- state ----------------------------------------------------------------------------
    uint32_t transparentColor = 0;  // pixel value, in the display's format
    std::string textureDirectory;
    bool windowed = false;
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    IDirectDraw7* directDraw = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
    IDirectDrawSurface7* zBuffer = nullptr;
    IDirectDrawClipper* clipper = nullptr;
    IDirect3D7* direct3D = nullptr;
    IDirect3DDevice7* device = nullptr;
    D3DDEVICEDESC7 deviceDesc;
    TextureEntry* imageTable[kImageSlots] = {};
    TextureEntry* textureTable[kTextureSlots] = {};
    IPlatformWindow* window = nullptr;
    HRESULT lastResult = DD_OK;

private:
    // After the presenting call: true when it succeeded; a lost surface is restored.
    bool FramePresented();

    IGraphicsSystem& graphics_;
};

// The process-wide render device of the running view.
extern CRenderDevice* theRenderDevice;
