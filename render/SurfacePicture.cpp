/*
 * Copies a surface's pixels into a packed array of 0x00RRGGBB values: 32-bit rows are copied whole
 * and masked, while other depths are read as 16-bit pixels and unpacked one at a time. The array
 * is built in a local vector while the surface is locked and moved into picture after the unlock,
 * so both early returns leave picture as it was.
 */
#include "render/SurfacePicture.h"

#include <cstring>

#include "platform/graphics/MemorySurface.h"

bool ReadSurfacePicture(IDirectDrawSurface7* surface, SurfacePicture* picture) {
    auto* memory = dynamic_cast<MemorySurface*>(surface);
    if (!memory)
        return false;
    DDSURFACEDESC2 desc;
    if (Failed(surface->Lock(nullptr, &desc, 0)))
        return false;
    const auto width = static_cast<int>(memory->Width());
    const auto height = static_cast<int>(memory->Height());
    const DWORD depth = memory->BitDepth();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto* base = static_cast<const uint8_t*>(desc.lpSurface);
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may exceed the bytes of a row's pixels, so source rows step by
        // it while output rows stay packed.
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * desc.lPitch;
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (depth == 32) {
            // A frame of many pictures a second: whole rows at once, the unused byte cleared.
            std::memcpy(out, row, static_cast<size_t>(width) * sizeof(uint32_t));
            for (int x = 0; x < width; ++x) out[x] &= 0x00FFFFFFu;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint16_t pixel;
            std::memcpy(&pixel, row + 2 * x, sizeof pixel);
            uint8_t r, g, b;
            MemorySurface::UnpackRgb(depth, pixel, &r, &g, &b);
            out[x] = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        }
    }
    surface->Unlock(nullptr);
    picture->width = width;
    picture->height = height;
    picture->pixels = std::move(pixels);
    return true;
}
