// Encodes a picture as a Windows bitmap file: BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER and
// 24-bit BI_RGB pixels, rows bottom first, each padded to a multiple of four bytes.
#pragma once

#include <cstdint>
#include <string>

#include "tools/assets/ByteWriter.h"
#include "tools/assets/RgbImage.h"

namespace bmp_writer_detail {

inline constexpr uint32_t kFileHeaderBytes = 14;
inline constexpr uint32_t kInfoHeaderBytes = 40;
inline constexpr uint16_t kBitsPerPixel = 24;
inline constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dpi; no reader of ours looks at it

inline uint32_t RowBytes(int width) {
    return (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
}

}  // namespace bmp_writer_detail

inline std::string WriteBmp24(const RgbImage& image) {
    using namespace bmp_writer_detail;
    const uint32_t rowBytes = RowBytes(image.Width());
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.Height());
    const uint32_t offBits = kFileHeaderBytes + kInfoHeaderBytes;

    ByteWriter out;
    out.PutUInt16(0x4D42);  // "BM"
    out.PutUInt32(offBits + pixelBytes);
    out.PutUInt16(0);
    out.PutUInt16(0);
    out.PutUInt32(offBits);

    out.PutUInt32(kInfoHeaderBytes);
    out.PutInt32(image.Width());
    out.PutInt32(image.Height());  // positive: bottom row first
    out.PutUInt16(1);              // planes
    out.PutUInt16(kBitsPerPixel);
    out.PutUInt32(0);  // BI_RGB
    out.PutUInt32(pixelBytes);
    out.PutInt32(kPixelsPerMetre);
    out.PutInt32(kPixelsPerMetre);
    out.PutUInt32(0);  // colours used: none, no table at 24 bits
    out.PutUInt32(0);

    for (int y = image.Height() - 1; y >= 0; --y) {
        uint32_t written = 0;
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            out.PutUInt8(c.b);
            out.PutUInt8(c.g);
            out.PutUInt8(c.r);
            written += 3;
        }
        for (; written < rowBytes; ++written) out.PutUInt8(0);
    }
    return out.Take();
}
