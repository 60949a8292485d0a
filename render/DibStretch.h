// Drawing a device-independent bitmap (the info header, colour table and pixels of a ".bmp"
// after its file header) onto a locked 16- or 32-bit surface, scaled to fill it by taking the
// nearest source pixel for every target pixel (the COLORONCOLOR rule: no blending).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics/GraphicsTypes.h"

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// Where the parts of a checked DIB lie and how its pixels are coded.
struct DibLayout {
    static constexpr size_t kInfoHeaderBytes = 40;
    // Larger bitmaps are refused before any surface is made for them.
    static constexpr int32_t kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    int32_t width = 0;
    int32_t height = 0;     // rows, always positive
    bool topDown = false;   // biHeight < 0: the first row in the data is the top one
    uint16_t bitCount = 0;  // 1, 4, 8, 16, 24 or 32
    uint32_t compression = BI_RGB;
    size_t paletteOffset = 0;  // first colour-table entry (4 bytes each: blue, green, red, 0)
    uint32_t paletteSize = 0;  // entries actually present
    size_t bitsOffset = 0;     // first pixel byte
    size_t rowBytes = 0;       // each row padded to 4 bytes
    uint32_t masks[3] = {};    // red, green, blue of 16- and 32-bit pixels
};

// Checks that the DIB in dib can be drawn with its pixels starting at bitsOffset (as the
// bitmap reader computes it) and describes it in layout. False, with the reason in error, for
// an unknown depth or compression, a size of 0 or beyond the limits, or pixel rows, colour
// table or bit masks that lie beyond the data.
bool ParseDib(std::span<const uint8_t> dib, size_t bitsOffset, DibLayout& layout,
              std::string& error);

// Stretches the checked DIB over the whole locked surface described by target (lpSurface,
// lPitch, dwWidth, dwHeight and the pixel format of a Lock), converting every colour to the
// surface's format. False for a depth other than 16 or 32 bits or a missing pixel pointer.
bool StretchDib(std::span<const uint8_t> dib, const DibLayout& layout,
                const DDSURFACEDESC2& target);
