// A Windows bitmap (".bmp") read from the resource archive, or from a plain file when no archive
// is loaded, and stretched over a whole surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "render/DibStretch.h"

class IDirectDrawSurface7;

class CBitmapFile {
public:
    static constexpr size_t kFileHeaderBytes = 14;
    static constexpr uint16_t kBitmapSignature = 0x4D42;  // "BM"

    virtual ~CBitmapFile() = default;

    // True when the resource is a bitmap this program can draw: "BM", an info header, a depth
    // of 1, 4, 8, 16, 24 or 32 bits (BI_RGB, or BI_BITFIELDS at 16 and 32) and all its pixel
    // rows inside the resource. Otherwise false with the reason in error, and nothing is kept.
    bool Load(const std::string& name);
    // The reading part of Load: a bitmap of size bytes (its file header included) from the
    // stream's position.
    bool Read(std::istream& in, int64_t size);
    // Stretches the bitmap over the whole surface, nearest pixel, in the surface's format.
    // False when nothing is loaded or the surface cannot be locked.
    bool DrawTo(IDirectDrawSurface7* surface) const;

    int32_t width = 0;          // biWidth
    int32_t height = 0;         // biHeight: negative for a bitmap stored top row first
    std::vector<uint8_t> data;  // the resource after its file header: info header, colours, pixels
    size_t bits = 0;            // offset of the first pixel byte in data
    std::string error;          // why the last Load failed

private:
    void Clear();

    DibLayout layout_;
};
