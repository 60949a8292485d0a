// The display and 3D device interfaces the render engine draws through. They keep the shape of
// the DirectDraw 7 and Direct3D 7 calls on purpose: the render code is written against those
// names, arguments and results (surface caps, SURFACELOST, WASSTILLDRAWING, render states by
// number), so it reads like the display code it describes and needs no translation layer of its
// own. Only what that code calls is here, not the whole of either API. Two implementations
// exist: the real one over Qt and OpenGL (platform/qt) and a recording fake (platform/fake).
// Objects are released with Release(), which deletes them; a surface created by another
// (an attached back buffer) is owned by its creator and its Release() only drops the handle.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

class IPlatformWindow;
class IDirectDrawSurface7;
class IDirectDrawClipper;
class IDirect3D7;
class IDirect3DDevice7;

// Enumeration callbacks. Return DDENUMRET_OK (D3DENUMRET_OK) to go on, CANCEL to stop.
// guid is null for the primary display driver.
using LPDDENUMCALLBACKA = bool (*)(GUID* guid, const char* description, const char* name,
                                   void* context);
using LPDDENUMMODESCALLBACK2 = HRESULT (*)(DDSURFACEDESC2* desc, void* context);
using LPD3DENUMDEVICESCALLBACK7 = HRESULT (*)(const char* description, const char* name,
                                              D3DDEVICEDESC7* desc, void* context);
using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, void* context);

class IDirectDrawSurface7 {
public:
    virtual void Release() = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
    // rect null: the whole surface. On success desc->lpSurface and lPitch address the pixels.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    // Copies source (srcRect null: all of it) to (x, y) without scaling; DDBLTFAST_SRCCOLORKEY
    // skips the source's colour-key pixels.
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* srcRect,
                            DWORD flags) = 0;
    // Scaled copy; destRect and srcRect null mean the whole surface.
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* srcRect, DWORD flags,
                        DDBLTFX* fx) = 0;
    virtual HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) = 0;
    virtual HRESULT AddAttachedSurface(IDirectDrawSurface7* attached) = 0;
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    // DD_OK when the surface's memory is intact, DDERR_SURFACELOST when it must be restored.
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;

protected:
    virtual ~IDirectDrawSurface7() = default;
};

class IDirectDrawClipper {
public:
    virtual void Release() = 0;
    virtual HRESULT SetHWnd(DWORD flags, IPlatformWindow* window) = 0;

protected:
    virtual ~IDirectDrawClipper() = default;
};

class IDirectDraw7 {
public:
    virtual void Release() = 0;
    virtual HRESULT GetCaps(DDCAPS* hardwareCaps, DDCAPS* emulationCaps) = 0;
    virtual HRESULT SetCooperativeLevel(IPlatformWindow* window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitDepth, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                                     LPDDENUMMODESCALLBACK2 callback) = 0;
    // IID_IDirect3D7 gives an IDirect3D7*; anything else E_NOINTERFACE.
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;

protected:
    virtual ~IDirectDraw7() = default;
};

class IDirect3D7 {
public:
    virtual void Release() = 0;
    virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, void* context) = 0;
    virtual HRESULT EnumZBufferFormats(const GUID& deviceGuid,
                                       LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) = 0;
    virtual HRESULT CreateDevice(const GUID& deviceGuid, IDirectDrawSurface7* renderTarget,
                                 IDirect3DDevice7** device) = 0;

protected:
    virtual ~IDirect3D7() = default;
};

// The device contract: what every implementation (the GL device and the fake) does alike, and
// what tests against the fake may therefore rely on for the real program.
// - A new device holds the default states of DeviceDefaults.h; ZENABLE is D3DZB_TRUE exactly
//   when a z-buffer was attached to the render target before the device was made.
// - SetRenderState stores any value of a state below kRenderStateCount and GetRenderState
//   gives it back unchanged; a state past that, or a null value pointer, is DDERR_INVALIDPARAMS.
// - BeginScene inside a scene is D3DERR_SCENE_IN_SCENE, EndScene outside one
//   D3DERR_SCENE_NOT_IN_SCENE. A lost render target makes BeginScene, Clear and the draws
//   DDERR_SURFACELOST; EndScene still closes a scene that was begun.
// - A draw is checked in this order, and a refused draw draws nothing:
//   outside a scene D3DERR_SCENE_NOT_IN_SCENE; render target lost DDERR_SURFACELOST; a vertex
//   format other than D3DFVF_VERTEX and D3DFVF_LVERTEX, or an unknown primitive type,
//   DDERR_INVALIDPARAMS; indexed: a null index array with a count, or any index at or past
//   vertexCount, DDERR_INVALIDPARAMS (a caller fault: it would read outside the vertices).
//   Then a draw of nothing (0 vertices, or an indexed draw with 0 indices) succeeds with
//   D3D_OK whatever the pointers, since a molecule without bonds still draws its empty list;
//   with vertices, a null vertex pointer is DDERR_INVALIDPARAMS.
// The fake is stricter than this nowhere in the results above: a caller fault is refused by
// both, so a refusal seen in a test is one the real program would meet. What the fake adds
// for tests is its log and the failures it injects on request.
class IDirect3DDevice7 {
public:
    virtual void Release() = 0;
    virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD value) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT7* light) = 0;
    virtual HRESULT LightEnable(DWORD index, bool enable) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL7* material) = 0;
    // Stage 0 only; null removes the texture.
    virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
    virtual HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                          float z, DWORD stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // fvf is D3DFVF_VERTEX (32-byte UnlitVertex) or D3DFVF_LVERTEX (32-byte LitVertex).
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                  DWORD vertexCount, DWORD flags) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                         DWORD vertexCount, const uint16_t* indices,
                                         DWORD indexCount, DWORD flags) = 0;

protected:
    virtual ~IDirect3DDevice7() = default;
};
