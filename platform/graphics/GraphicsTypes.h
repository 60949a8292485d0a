// Names, values and records of the display and 3D device layer, spelled the way the rest of
// the program refers to them. The values are this program's own; nothing outside relies on them.
#pragma once

#include <cstdint>

using HRESULT = int32_t;
using DWORD = uint32_t;
using D3DCOLOR = uint32_t;  // 0xAARRGGBB

// Zero and positive values both count as success, so DDENUMRET_OK passes this test as well as
// DD_OK.
constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}

// ---- Results -------------------------------------------------------------------------------
constexpr HRESULT DD_OK = 0;
constexpr HRESULT D3D_OK = 0;
// Failures must stay negative, or Failed would miss them, and distinct, since callers tell them
// apart by value. The literals fit a signed 32-bit int, so the negation cannot overflow.
constexpr HRESULT DDERR_GENERIC = -0x7FFF0001;
constexpr HRESULT DDERR_INVALIDPARAMS = -0x7FFF0002;
constexpr HRESULT DDERR_OUTOFMEMORY = -0x7FFF0003;
constexpr HRESULT DDERR_UNSUPPORTED = -0x7FFF0004;
constexpr HRESULT DDERR_NOTFOUND = -0x7FFF0005;
constexpr HRESULT DDERR_SURFACELOST = -0x7FFF0006;
constexpr HRESULT DDERR_WASSTILLDRAWING = -0x7FFF0007;
constexpr HRESULT DDERR_SURFACEBUSY = -0x7FFF0008;
constexpr HRESULT DDERR_NOTLOCKED = -0x7FFF0009;
constexpr HRESULT DDERR_INVALIDMODE = -0x7FFF000A;
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = -0x7FFF000B;
constexpr HRESULT DDERR_NOZBUFFERHW = -0x7FFF000C;
constexpr HRESULT DDERR_INVALIDOBJECT = -0x7FFF000D;
constexpr HRESULT D3DERR_SCENE_IN_SCENE = -0x7FFF0101;
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = -0x7FFF0102;
constexpr HRESULT E_NOINTERFACE = -0x7FFF0201;

// Enumeration callbacks return one of these.
constexpr HRESULT DDENUMRET_CANCEL = 0;
// Going on is 1 and stopping is 0, the same value as DD_OK. A callback that ends with DD_OK
// therefore stops the enumeration after its first item.
constexpr HRESULT DDENUMRET_OK = 1;
constexpr HRESULT D3DENUMRET_CANCEL = 0;
constexpr HRESULT D3DENUMRET_OK = 1;

// ---- Identifiers ---------------------------------------------------------------------------
struct GUID {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};
// Compares field by field, so padding could never affect the result. Two GUIDs that differ in just
// the last byte of data4, as the device identifiers below do in part, are still unequal.
constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.data4[i] != b.data4[i])
            return false;
    }
    return true;
}

// Interface identifiers only need to differ from each other. 0x7E550003 is already taken by
// IID_IGraphicsContext in GraphicsContext.h, so a new one must avoid that too.
constexpr GUID IID_IDirectDraw7{0x7E550001, 0x7E55, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID IID_IDirect3D7{0x7E550002, 0x7E55, 0x0002, {0, 0, 0, 0, 0, 0, 0, 2}};
// The software emulation device, which the enumeration never offers to the user.
constexpr GUID IID_IDirect3DRGBDevice{0x7E550010, 0x7E55, 0x0010, {0, 0, 0, 0, 0, 0, 1, 0}};
constexpr GUID IID_IDirect3DHALDevice{0x7E550011, 0x7E55, 0x0011, {0, 0, 0, 0, 0, 0, 1, 1}};
constexpr GUID IID_IDirect3DTnLHalDevice{0x7E550012, 0x7E55, 0x0012, {0, 0, 0, 0, 0, 0, 1, 2}};

// ---- Geometry records ----------------------------------------------------------------------
struct RECT {
    // Right and bottom are exclusive: {0, 0, 640, 480} covers columns 0 to 639 and rows 0 to 479,
    // and the width is right - left. A default RECT is therefore empty.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

// ---- DirectDraw flags ----------------------------------------------------------------------
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// These bits are combined in DDSURFACEDESC2::dwFlags. MemorySurface::GetSurfaceDesc marks the
// size, pitch, format and caps as filled in, and Lock adds DDSD_LPSURFACE once the pixel address
// is valid.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Each capability is a separate bit of dwCaps, so that GetAttachedSurface can ask for several at
// once and match a surface that has at least those.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
// Belongs in dwCaps2, not dwCaps. In dwCaps the same value 0x10 would read as DDSCAPS_FLIP.
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;

constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_ZBUFFER = 0x400;
constexpr DWORD DDPF_STENCILBUFFER = 0x4000;

// These are flags, not bit counts, and they fall as the depth rises: 16 bits is 0x400 and 32 bits
// is 0x100. They cannot be compared with dwRGBBitCount.
constexpr DWORD DDBD_16 = 0x400;
constexpr DWORD DDBD_24 = 0x200;
constexpr DWORD DDBD_32 = 0x100;

constexpr DWORD DDCAPS2_CANRENDERWINDOWED = 0x80000;

// Being 0, this cannot be tested with a bitwise and; it means that DDBLTFAST_SRCCOLORKEY is
// absent.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;
// Blt, BltFast and Lock each have their own wait bit with its own value, so the flag of one call
// must not be passed to another.
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDCKEY_SRCBLT = 0x8;
constexpr DWORD DDLOCK_WAIT = 0x1;

// ---- DirectDraw records --------------------------------------------------------------------
struct DDPIXELFORMAT {
    // Eight DWORDs, so 32 bytes. The initialiser fills the size in for every default-made record,
    // so callers need not set it.
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;        // DDPF_RGB for colour surfaces, DDPF_ZBUFFER (| STENCIL) for depth
    DWORD dwRGBBitCount = 0;  // colour: 16 or 32; depth formats use dwZBufferBitDepth
    DWORD dwZBufferBitDepth = 0;
    DWORD dwStencilBitDepth = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
};

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
};

struct DDCOLORKEY {
    // MemorySurface keys on this low value alone and does not look at the high one, so a range of
    // colours is not matched.
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSURFACEDESC2 {
    // The record holds a pointer, so its size differs between 32- and 64-bit builds and must come
    // from sizeof, not from a fixed number.
    DWORD dwSize = sizeof(DDSURFACEDESC2);
    DWORD dwFlags = 0;  // DDSD_* bits saying which fields are meant
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
    int32_t lPitch = 0;  // bytes per row, set by Lock and GetSurfaceDesc
    DWORD dwBackBufferCount = 0;
    void* lpSurface = nullptr;  // first pixel, set by Lock
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct DDCAPS {
    DWORD dwSize = 0;  // callers set 380 before GetCaps
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwVidMemTotal = 0;
};

struct DDBLTFX {
    DWORD dwSize = 0;  // callers set 100; no effect is used
    DWORD dwFillColor = 0;
};

// ---- Direct3D values -----------------------------------------------------------------------
enum D3DRENDERSTATETYPE : DWORD {
    // The numbers index the state array directly, so they must not be renumbered to close the
    // gaps. The enum has DWORD as its fixed underlying type, which lets a caller cast in a state
    // without a name here, such as kRenderStateFogDensity (38).
    D3DRENDERSTATE_ANTIALIAS = 2,
    D3DRENDERSTATE_TEXTUREADDRESS = 3,  // legacy
    D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_TEXTUREMAG = 17,  // legacy
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_SUBPIXEL = 31,  // legacy
    D3DRENDERSTATE_FOGCOLOR = 34,
    D3DRENDERSTATE_FOGTABLEMODE = 35,
    D3DRENDERSTATE_FOGSTART = 36,  // float passed by its bits
    D3DRENDERSTATE_FOGEND = 37,    // float passed by its bits
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    D3DRENDERSTATE_LIGHTING = 137,
    D3DRENDERSTATE_AMBIENT = 139,
    D3DRENDERSTATE_FOGVERTEXMODE = 140,
};
// Also the length of the array that FillDefaultRenderStates clears, so changing it means resizing
// the arrays passed there.
constexpr DWORD kRenderStateCount = 256;  // every D3DRENDERSTATETYPE value is below this

// Used as an index like the render states, so each value must stay below kTextureStageStateCount;
// the highest named one is 18.
enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_ADDRESS = 12,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};
constexpr DWORD kTextureStageStateCount = 32;

// Numbering starts at 1, so a zero-initialised value names no matrix.
enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTRANSFORMSTATE_WORLD = 1,
    D3DTRANSFORMSTATE_VIEW = 2,
    D3DTRANSFORMSTATE_PROJECTION = 3,
};

// Lists use separate vertices for each shape, while strips and fans share them: six vertices make
// two triangles as a list but four as a strip or fan. Zero is not a valid type.
enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

constexpr DWORD D3DSHADE_FLAT = 1;
constexpr DWORD D3DSHADE_GOURAUD = 2;
constexpr DWORD D3DFILL_POINT = 1;
constexpr DWORD D3DFILL_WIREFRAME = 2;
constexpr DWORD D3DFILL_SOLID = 3;
constexpr DWORD D3DZB_FALSE = 0;
constexpr DWORD D3DZB_TRUE = 1;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_CLAMP = 3;
constexpr DWORD D3DFILTER_NEAREST = 1;
constexpr DWORD D3DFILTER_LINEAR = 2;
// The names do not match the numbers: ZERO is 1 and ONE is 2. Passing a plain 1 for a factor of
// one would select zero.
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DFOG_NONE = 0;
constexpr DWORD D3DFOG_LINEAR = 3;
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;  // the default: counter-clockwise faces are culled
// Disable is 1, not 0, so clearing a stage's states does not turn it off; FillDefaultStageStates
// has to write this value explicitly for stages above 0.
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTOP_SELECTARG2 = 3;
constexpr DWORD D3DTOP_MODULATE = 4;
// Diffuse is 0, so an argument left cleared means the diffuse colour rather than no argument.
constexpr DWORD D3DTA_DIFFUSE = 0;
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
constexpr DWORD D3DTFN_POINT = 1;
constexpr DWORD D3DTFN_LINEAR = 2;
constexpr DWORD D3DTFG_POINT = 1;
constexpr DWORD D3DTFG_LINEAR = 2;
// Bits, so one Clear can wipe colour and depth together with 0x1 | 0x2.
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;

constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_RESERVED1 = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;
// Position 12 bytes, normal 12 and one pair of texture coordinates 8 make the 32-byte vertex.
constexpr DWORD D3DFVF_VERTEX = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112
// Position 12, reserved 4, diffuse 4, specular 4 and texture coordinates 8 also make 32 bytes, so
// both formats share one stride. The reserved word has to stay in the vertex to keep the colours
// at their offsets.
constexpr DWORD D3DFVF_LVERTEX =
    D3DFVF_XYZ | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;  // 0x1e2

// ---- Direct3D records ----------------------------------------------------------------------
struct D3DCOLORVALUE {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct D3DVECTOR {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Row-major, points as row vectors: the same layout as the program's Mat4.
struct D3DMATRIX {
    // Row r, column c is m[4 * r + c], and with row vectors the translation sits in m[12] to
    // m[14]. The default is all zeros, not the identity, so a matrix must be filled before use.
    float m[16] = {};
};

struct D3DRECT {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

struct D3DVIEWPORT7 {
    DWORD dwX = 0;
    DWORD dwY = 0;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
    // The depth range already defaults to the full 0 to 1, but the width and height start at 0 and
    // must be set.
    float dvMinZ = 0.0f;
    float dvMaxZ = 1.0f;
};

struct D3DMATERIAL7 {
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    float power = 0.0f;
};

// The kinds start at 1, so the default dltType of 0 matches none of them and a light needs its
// type set.
constexpr DWORD D3DLIGHT_POINT = 1;
constexpr DWORD D3DLIGHT_SPOT = 2;
constexpr DWORD D3DLIGHT_DIRECTIONAL = 3;

struct D3DLIGHT7 {
    DWORD dltType = 0;
    D3DCOLORVALUE dcvDiffuse;
    D3DCOLORVALUE dcvSpecular;
    D3DCOLORVALUE dcvAmbient;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    float dvRange = 0.0f;
    float dvFalloff = 0.0f;
    float dvAttenuation0 = 0.0f;
    float dvAttenuation1 = 0.0f;
    float dvAttenuation2 = 0.0f;
    float dvTheta = 0.0f;
    float dvPhi = 0.0f;
};

struct D3DDEVICEDESC7 {
    DWORD dwDevCaps = 0;
    DWORD dwDeviceRenderBitDepth = 0;  // DDBD_16 | DDBD_32 ...
    DWORD dwDeviceZBufferBitDepth = 0;
    DWORD dwMinTextureWidth = 0;  // 0: no limit
    DWORD dwMinTextureHeight = 0;
    DWORD dwMaxTextureWidth = 0;
    DWORD dwMaxTextureHeight = 0;
    DWORD dwMaxActiveLights = 0;
    GUID deviceGUID;
};
