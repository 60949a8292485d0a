// The render device's texture cache and image table: bitmaps from the archive turned into
// surfaces in the display's format, with the chosen transparent colour marked in textures, and
// redrawn into their surfaces after the display took them away.
#include <cstring>

#include "render/BitmapFile.h"
#include "render/RenderDevice.h"

namespace {

constexpr DDCOLORKEY kBlackKey{0, 0};  // black texels and pixels are the transparent ones
constexpr uint32_t kLow24Bits = 0x00FFFFFF;
// The pixel value next to black that black texels take, so that only marked texels vanish.
constexpr uint32_t kVisibleBlack = 1;

HRESULT LockWaiting(IDirectDrawSurface7* surface, DDSURFACEDESC2& desc) {
    HRESULT hr;
    do {
        hr = surface->Lock(nullptr, &desc, 0);
    } while (hr == DDERR_WASSTILLDRAWING);
    return hr;
}

// A limit of 0 leaves that side free.
DWORD ClampSide(DWORD side, DWORD minimum, DWORD maximum) {
    if (minimum != 0 && side < minimum)
        side = minimum;
    if (maximum != 0 && side > maximum)
        side = maximum;
    return side;
}

DWORD Rows(const CBitmapFile& bitmap) {
    return static_cast<DWORD>(bitmap.height < 0 ? -int64_t{bitmap.height} : bitmap.height);
}

IDirectDrawSurface7* CreateSurface(CRenderDevice& device, DWORD width, DWORD height, DWORD caps,
                                   DWORD caps2) {
    if (device.directDraw == nullptr)
        return nullptr;
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    desc.ddsCaps.dwCaps2 = caps2;
    IDirectDrawSurface7* surface = nullptr;
    device.lastResult = device.directDraw->CreateSurface(&desc, &surface);
    return Succeeded(device.lastResult) ? surface : nullptr;
}

// Black becomes the value next to it, the transparent colour becomes black: after this only
// the transparent colour is keyed out. 32-bit texels are compared on their colour bits.
bool MarkTransparentTexels(CRenderDevice& device, IDirectDrawSurface7* texture) {
    const int depth = device.GetSurfaceBitDepth(texture);
    if (depth != 16 && depth != 32)
        return true;
    DDSURFACEDESC2 desc;
    device.lastResult = LockWaiting(texture, desc);
    if (Failed(device.lastResult))
        return false;
    auto* rows = static_cast<uint8_t*>(desc.lpSurface);
    const uint32_t transparent = device.transparentColor;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        uint8_t* row = rows + static_cast<int64_t>(y) * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            if (depth == 16) {
                uint16_t texel;
                std::memcpy(&texel, row + 2 * x, 2);
                if (texel == 0) {
                    texel = kVisibleBlack;
                } else if (texel == transparent) {
                    texel = 0;
                }
                std::memcpy(row + 2 * x, &texel, 2);
            } else {
                uint32_t texel;
                std::memcpy(&texel, row + 4 * x, 4);
                if ((texel & kLow24Bits) == 0) {
                    texel = kVisibleBlack;
                } else if ((texel & kLow24Bits) == transparent) {
                    texel = 0;
                }
                std::memcpy(row + 4 * x, &texel, 4);
            }
        }
    }
    texture->Unlock(nullptr);
    return true;
}

// Draws the bitmap into the texture through an off-screen surface of the texture's size and
// marks it. mayRestore is false while the surfaces are being restored, which reloads every
// texture itself: a copy that finds them lost again then gives up instead of restoring anew.
bool LoadTextureImage(CRenderDevice& device, IDirectDrawSurface7* texture,
                      const CBitmapFile& bitmap, bool mayRestore) {
    const SurfaceSize size = device.GetSurfaceSize(texture);
    if (size.width <= 0 || size.height <= 0)
        return false;
    IDirectDrawSurface7* temporary =
        CreateSurface(device, static_cast<DWORD>(size.width), static_cast<DWORD>(size.height),
                      DDSCAPS_OFFSCREENPLAIN, 0);
    if (temporary == nullptr)
        return false;
    if (!bitmap.DrawTo(temporary)) {
        temporary->Release();
        return false;
    }
    HRESULT hr;
    do {
        hr = texture->BltFast(0, 0, temporary, nullptr, DDBLTFAST_NOCOLORKEY);
    } while (hr == DDERR_WASSTILLDRAWING);
    device.lastResult = hr;
    if (hr == DDERR_SURFACELOST) {
        // The restore redraws every named texture, this one too; marking it again here would
        // turn its transparent texels visible.
        temporary->Release();
        if (!mayRestore)
            return false;
        device.RestoreSurfaces();
        return true;
    }
    const bool ok = Succeeded(hr) && MarkTransparentTexels(device, texture);
    temporary->Release();
    return ok;
}

// An off-screen surface of the bitmap's own size with the bitmap drawn on it and black keyed.
IDirectDrawSurface7* MakeImageSurface(CRenderDevice& device, const std::string& name) {
    CBitmapFile bitmap;
    if (!bitmap.Load(name))
        return nullptr;
    IDirectDrawSurface7* surface = CreateSurface(device, static_cast<DWORD>(bitmap.width),
                                                 Rows(bitmap), DDSCAPS_OFFSCREENPLAIN, 0);
    if (surface == nullptr)
        return nullptr;
    bitmap.DrawTo(surface);  // a surface that cannot be drawn on yet is redrawn on restore
    DDCOLORKEY key = kBlackKey;
    device.lastResult = surface->SetColorKey(DDCKEY_SRCBLT, &key);
    return surface;
}

template <size_t N>
int FirstEmptySlot(TextureEntry* const (&table)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == nullptr)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

TextureEntry* CRenderDevice::GetTexture(const std::string& name) {
    if (name.empty())
        return nullptr;
    const std::string fullName = textureDirectory + name;
    for (TextureEntry* entry : textureTable) {
        if (entry != nullptr && entry->name == fullName)
            return entry;
    }
    // A full cache drops the request; the caller draws untextured.
    const int slot = FirstEmptySlot(textureTable);
    if (slot < 0)
        return nullptr;

    CBitmapFile bitmap;
    if (!bitmap.Load(fullName))
        return nullptr;
    const DWORD texWidth = ClampSide(static_cast<DWORD>(bitmap.width), deviceDesc.dwMinTextureWidth,
                                     deviceDesc.dwMaxTextureWidth);
    const DWORD texHeight =
        ClampSide(Rows(bitmap), deviceDesc.dwMinTextureHeight, deviceDesc.dwMaxTextureHeight);
    IDirectDrawSurface7* surface =
        CreateSurface(*this, texWidth, texHeight, DDSCAPS_TEXTURE, DDSCAPS2_TEXTUREMANAGE);
    if (surface == nullptr)
        return nullptr;

    // In its slot before the image is loaded: a restore during the load redraws it too.
    auto* entry = new TextureEntry{fullName, surface};
    textureTable[slot] = entry;
    if (!LoadTextureImage(*this, surface, bitmap, true)) {
        // Only this entry is taken out; a restore may have changed the table around it.
        for (TextureEntry*& e : textureTable) {
            if (e == entry)
                e = nullptr;
        }
        entry->surface->Release();
        delete entry;
        return nullptr;
    }
    DDCOLORKEY key = kBlackKey;
    lastResult = entry->surface->SetColorKey(DDCKEY_SRCBLT, &key);
    return entry;
}

TextureEntry* CRenderDevice::LoadImageSurface(const std::string& name) {
    // A full image table drops the request.
    const int slot = FirstEmptySlot(imageTable);
    if (slot < 0)
        return nullptr;
    IDirectDrawSurface7* surface = MakeImageSurface(*this, name);
    if (surface == nullptr)
        return nullptr;
    imageTable[slot] = new TextureEntry{name, surface};
    return imageTable[slot];
}

void CRenderDevice::LoadTransparentColor(const std::string& name) {
    IDirectDrawSurface7* surface = MakeImageSurface(*this, textureDirectory + name);
    if (surface == nullptr)
        return;
    transparentColor = GetPixel(surface, 0, 0);
    surface->Release();
}

uint32_t CRenderDevice::GetPixel(IDirectDrawSurface7* surface, int x, int y) {
    if (surface == nullptr)
        return 0;
    const int depth = GetSurfaceBitDepth(surface);
    if (depth != 16 && depth != 32)
        return 0;
    DDSURFACEDESC2 desc;
    lastResult = LockWaiting(surface, desc);
    if (Failed(lastResult))
        return 0;
    uint32_t value = 0;
    if (x >= 0 && y >= 0 && static_cast<DWORD>(x) < desc.dwWidth &&
        static_cast<DWORD>(y) < desc.dwHeight) {
        const uint8_t* p = static_cast<const uint8_t*>(desc.lpSurface) +
                           static_cast<int64_t>(y) * desc.lPitch + x * (depth / 8);
        if (depth == 16) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            value = v;
        } else {
            std::memcpy(&value, p, 4);
            value &= kLow24Bits;
        }
    }
    surface->Unlock(nullptr);
    return value;
}

bool CRenderDevice::ReloadTexture(TextureEntry* entry) {
    if (entry == nullptr || entry->surface == nullptr)
        return false;
    CBitmapFile bitmap;
    if (!bitmap.Load(entry->name))
        return false;
    return LoadTextureImage(*this, entry->surface, bitmap, false);
}

bool CRenderDevice::ReloadImage(TextureEntry* entry) {
    if (entry == nullptr || entry->surface == nullptr)
        return false;
    CBitmapFile bitmap;
    return bitmap.Load(entry->name) && bitmap.DrawTo(entry->surface);
}
