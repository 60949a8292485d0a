/*
 * Builds a small Direct3D 7 setup for the tests and reads its picture back. The constructor makes
 * DirectDraw, the primary, the back buffer, an optional depth buffer and the device in that order,
 * since later steps use what earlier ones made. A failed step leaves its name in error and ok
 * false, so callers must check ok before drawing. Pixel reads through a lock of the back buffer,
 * and Color unpacks that value. LitQuad and UnlitQuad supply corners in triangle strip order.
 */
#include "GlTestRig.h"

#include <QGuiApplication>
#include <cmath>

#include "platform/graphics/MemorySurface.h"

namespace {

// Keeps the first format with the wanted bit depth and ends the enumeration there. The flags are
// compared whole, so a format that also has stencil bits is passed over. If nothing matches, the
// pair's format stays as the caller made it.
HRESULT TakeFirstPlainDepth(DDPIXELFORMAT* format, void* context) {
    auto* wanted = static_cast<std::pair<DWORD, DDPIXELFORMAT>*>(context);
    if (format->dwFlags == DDPF_ZBUFFER && format->dwZBufferBitDepth == wanted->first) {
        wanted->second = *format;
        return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

}  // namespace

GlTestRig::GlTestRig(const RigOptions& o) : options(o) {
    window = std::make_unique<QtPlatformWindow>();
    const auto w = static_cast<DWORD>(o.width), h = static_cast<DWORD>(o.height);
    if (Failed(system.DirectDrawCreateEx(nullptr, &directDraw, IID_IDirectDraw7))) {
        error = "DirectDrawCreateEx";
        return;
    }
    DDSURFACEDESC2 desc;
    if (o.windowed) {
        directDraw->SetCooperativeLevel(window.get(), DDSCL_NORMAL);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        if (Failed(directDraw->CreateSurface(&desc, &primary))) {
            error = "primary";
            return;
        }
        DDSURFACEDESC2 back;
        back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        // In a window the back buffer is a surface of its own and not part of a flip chain, so its
        // size is given here.
        back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        back.dwWidth = w;
        back.dwHeight = h;
        // This branch sets no display mode, so a depth of 16 has to be asked for on the surface
        // itself.
        if (o.bitDepth == 16) {
            back.dwFlags |= DDSD_PIXELFORMAT;
            back.ddpfPixelFormat = RgbPixelFormat(16);
        }
        if (Failed(directDraw->CreateSurface(&back, &backBuffer))) {
            error = "back buffer";
            return;
        }
    } else {
        directDraw->SetCooperativeLevel(window.get(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        if (Failed(directDraw->SetDisplayMode(w, h, static_cast<DWORD>(o.bitDepth), 0, 0))) {
            error = "SetDisplayMode";
            return;
        }
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps =
            DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
        desc.dwBackBufferCount = 1;
        if (Failed(directDraw->CreateSurface(&desc, &primary))) {
            error = "primary";
            return;
        }
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        if (Failed(primary->GetAttachedSurface(&caps, &backBuffer))) {
            error = "GetAttachedSurface";
            return;
        }
    }
    if (Failed(directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D)))) {
        error = "QueryInterface";
        return;
    }
    if (o.zBits) {
        std::pair<DWORD, DDPIXELFORMAT> wanted{o.zBits, {}};
        direct3D->EnumZBufferFormats(IID_IDirect3DHALDevice, TakeFirstPlainDepth, &wanted);
        DDSURFACEDESC2 z;
        z.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
        z.dwWidth = w;
        z.dwHeight = h;
        z.ddpfPixelFormat = wanted.second;
        // The depth buffer is attached before CreateDevice, because a Direct3D 7 device takes up
        // the one its target has at creation.
        if (Failed(directDraw->CreateSurface(&z, &zBuffer)) ||
            Failed(backBuffer->AddAttachedSurface(zBuffer))) {
            error = "z-buffer";
            return;
        }
    }
    if (Failed(direct3D->CreateDevice(IID_IDirect3DHALDevice, backBuffer, &device))) {
        error = "CreateDevice";
        return;
    }
    D3DVIEWPORT7 viewport{0, 0, w, h, 0.0f, 1.0f};
    ok = Succeeded(device->SetViewport(&viewport));
    if (!ok)
        error = "SetViewport";
}

// The null checks let a half-built rig be destroyed. The device goes first because it draws into
// the surfaces, and DirectDraw last; window is a member and so outlives all these releases.
GlTestRig::~GlTestRig() {
    if (device)
        device->Release();
    if (direct3D)
        direct3D->Release();
    if (zBuffer)
        zBuffer->Release();
    if (backBuffer)
        backBuffer->Release();
    if (primary)
        primary->Release();
    if (directDraw)
        directDraw->Release();
}

// x and y must lie inside the surface. Rows are lPitch bytes apart, which may be more than the
// width needs, and bytes are joined low byte first: 0x08, 0x42 in a 16-bit surface give 0x4208. A
// failed lock gives 0xDEADBEEF.
uint32_t GlTestRig::Pixel(int x, int y) {
    DDSURFACEDESC2 desc;
    if (Failed(backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT)))
        return 0xDEADBEEF;
    const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + desc.lPitch * y;
    uint32_t v = 0;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 16) {
        v = static_cast<uint32_t>(row[x * 2] | (row[x * 2 + 1] << 8));
    } else {
        v = static_cast<uint32_t>(row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) |
                                  (row[x * 4 + 3] << 24));
    }
    backBuffer->Unlock(nullptr);
    return v;
}

Rgb GlTestRig::Color(int x, int y) {
    const uint32_t v = Pixel(x, y);
    uint8_t r, g, b;
    MemorySurface::UnpackRgb(static_cast<DWORD>(options.bitDepth), v, &r, &g, &b);
    return Rgb{r, g, b};
}

// Depth goes to 1.0, the far end, so the first draw afterwards has nothing in front of it.
void GlTestRig::ClearTo(D3DCOLOR color) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
}

// texels holds w * h values as 0xRRGGBB, row by row from the top, and each is packed into the
// surface's own format. The caller must release the returned surface, which is null if it could
// not be made.
IDirectDrawSurface7* GlTestRig::MakeTexture(int w, int h, const std::vector<uint32_t>& texels,
                                            bool keyBlack, DWORD caps) {
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface7* surface = nullptr;
    if (Failed(directDraw->CreateSurface(&desc, &surface)))
        return nullptr;
    auto* memory = dynamic_cast<MemorySurface*>(surface);
    DDSURFACEDESC2 locked;
    surface->Lock(nullptr, &locked, DDLOCK_WAIT);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = texels[static_cast<size_t>(y * w + x)];
            memory->SetPixelAt(static_cast<DWORD>(x), static_cast<DWORD>(y),
                               MemorySurface::PackRgb(memory->BitDepth(), (c >> 16) & 0xFF,
                                                      (c >> 8) & 0xFF, c & 0xFF));
        }
    }
    surface->Unlock(nullptr);
    if (keyBlack) {
        DDCOLORKEY key;
        surface->SetColorKey(DDCKEY_SRCBLT, &key);
    }
    return surface;
}

void GlTestRig::SetCamera(float nearZ, float farZ) {
    // Left-handed perspective with a 90 degree field of view: x' = x, y' = y * aspect,
    // z' = z * q - near * q, w' = z.
    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    // z = near gives 0, and z = far gives far, which the division by w turns into 1. With 0.1 and
    // 10, q is 1.0101 and a depth of 10 gives (10.101 - 0.101) / 10 = 1.
    const float q = farZ / (farZ - nearZ);
    D3DMATRIX p;
    p.m[0] = 1.0f;
    p.m[5] = aspect;
    p.m[10] = q;
    p.m[11] = 1.0f;
    p.m[14] = -nearZ * q;
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &p);
}

std::vector<LitVertex> LitQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color) {
    // Strip order top-left, top-right, bottom-left, bottom-right (y up in clip space): the
    // first triangle runs clockwise on the y-down screen.
    std::vector<LitVertex> v(4);
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y1, y1, y0, y0};
    const float us[4] = {0, 1, 0, 1};
    // tv is 0 at the top edge, so a texture's first row appears at the top of the quad.
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].color = color;
        v[i].tu = us[i];
        v[i].tv = vs[i];
    }
    return v;
}

std::vector<UnlitVertex> UnlitQuad(float x0, float y0, float x1, float y1, float z) {
    std::vector<UnlitVertex> v(4);
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y1, y1, y0, y0};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].nz = -1.0f;  // facing the viewer, who looks along +z
    }
    return v;
}

// t is the largest difference allowed in a single channel; 0 asks for an exact match.
bool Near(const Rgb& a, const Rgb& b, int t) {
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}
