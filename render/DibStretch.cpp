// The DIB checks and the nearest-pixel stretch. A source pixel is picked per target pixel by
// integer steps (column i of W takes source column i * width / W), so equal sizes copy exactly
// and whole-number enlargements repeat every pixel the same number of times.
#include "render/DibStretch.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Three 32-bit masks, red, green and blue, stored right behind the info header.
constexpr size_t kMaskBytes = 3 * 4;
constexpr uint32_t kRgb555Masks[3] = {0x7C00, 0x03E0, 0x001F};
constexpr uint32_t kXrgb8888Masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr uint32_t kRgb565Masks[3] = {0xF800, 0x07E0, 0x001F};

// Built byte by byte, low byte first, so neither the machine's byte order nor the alignment of p
// matters.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool Refuse(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// One colour channel of a bit mask, read out of a pixel and scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;  // the largest value the channel holds once shifted down

    // 0xF800 gives shift 11 and max 31. An empty mask has to leave early: its zero count would be
    // 32, and shifting a 32-bit value that far is undefined. With max 0 the channel then reads and
    // writes 0.
    explicit Channel(uint32_t m) : mask(m) {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint8_t Read(uint32_t pixel) const {
        if (max == 0)
            return 0;
        // Adding max / 2 rounds to the nearest value: 16 in a 5-bit channel becomes (16 * 255 +
        // 15) / 31 = 132, and 31 becomes 255. The product is 64-bit because a wide mask would
        // overflow 32 bits.
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
    // Keeps the top bits of an 8-bit value, the way 8-bit colour is cut down to 5 or 6 bits.
    uint32_t Write(uint8_t value) const {
        if (max == 0)
            return 0;
        // For 5 bits, 200 becomes 200 * 32 >> 8 = 25. A 5-bit value that Read has scaled up comes
        // back unchanged: 16 reads as 132, and 132 * 32 >> 8 is 16 again. max + 1 is taken in 64
        // bits so that a full 32-bit mask does not wrap to 0.
        const uint64_t v = (static_cast<uint64_t>(value) * (uint64_t{max} + 1)) >> 8;
        return static_cast<uint32_t>(v << shift) & mask;
    }
};

struct PixelPacker {
    Channel r, g, b;
    explicit PixelPacker(const uint32_t m[3]) : r(m[0]), g(m[1]), b(m[2]) {}
    uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue) const {
        return r.Write(red) | g.Write(green) | b.Write(blue);
    }
};

// The target's format from its Lock description; a format without masks is taken to be the
// surface layer's own (RGB565 at 16 bits, XRGB8888 at 32).
PixelPacker TargetPacker(const DDSURFACEDESC2& target) {
    const DDPIXELFORMAT& f = target.ddpfPixelFormat;
    // One mask that is set is enough to take all three as given; a channel whose mask is 0 is then
    // left out of the packed pixel.
    if (f.dwRBitMask | f.dwGBitMask | f.dwBBitMask) {
        const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        return PixelPacker(masks);
    }
    return PixelPacker(target.ddpfPixelFormat.dwRGBBitCount == 16 ? kRgb565Masks : kXrgb8888Masks);
}

// memcpy writes the value in the machine's own byte order and asks no alignment of p.
void StorePixel(uint8_t* p, int bytesPerPixel, uint32_t value) {
    if (bytesPerPixel == 2) {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

}  // namespace

// Checks the header fields before any size is worked out from them. A refusal can come after
// layout has been partly filled, so layout may be used only when this returns true.
bool ParseDib(std::span<const uint8_t> dib, size_t bitsOffset, DibLayout& layout,
              std::string& error) {
    layout = DibLayout{};
    if (dib.size() < DibLayout::kInfoHeaderBytes)
        return Refuse(error, "info header cut short");
    const uint8_t* h = dib.data();
    const auto width = static_cast<int32_t>(ReadU32(h + 4));
    const auto rawHeight = static_cast<int32_t>(ReadU32(h + 8));
    const uint16_t bitCount = ReadU16(h + 14);
    const uint32_t compression = ReadU32(h + 16);
    const uint32_t colorsUsed = ReadU32(h + 32);

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return Refuse(error, "unsupported bit count " + std::to_string(bitCount));
    }
    const bool bitfields = compression == BI_BITFIELDS;
    if (compression != BI_RGB && !(bitfields && (bitCount == 16 || bitCount == 32))) {
        return Refuse(error, "unsupported compression " + std::to_string(compression));
    }
    // Widened before the sign is turned, as the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    const int64_t height = rawHeight < 0 ? -int64_t{rawHeight} : int64_t{rawHeight};
    if (width <= 0 || height == 0)
        return Refuse(error, "empty bitmap");
    // The pixel count is multiplied in 64 bits, so two large sides cannot wrap round to a small
    // product.
    if (width > DibLayout::kMaxSide || height > DibLayout::kMaxSide ||
        int64_t{width} * height > DibLayout::kMaxPixels) {
        return Refuse(error, "bitmap too large");
    }

    layout.width = width;
    layout.height = static_cast<int32_t>(height);
    layout.topDown = rawHeight < 0;
    layout.bitCount = bitCount;
    layout.compression = compression;

    if (bitCount <= 8) {
        const uint32_t depthColors = 1u << bitCount;
        if (colorsUsed > depthColors)
            return Refuse(error, "colour count beyond the bit depth");
        layout.paletteOffset = DibLayout::kInfoHeaderBytes;
        // A count of 0 means the full table: at 8 bits 256 entries of 4 bytes, 1024 bytes behind
        // the header.
        layout.paletteSize = colorsUsed != 0 ? colorsUsed : depthColors;
        if (layout.paletteOffset + size_t{4} * layout.paletteSize > dib.size()) {
            return Refuse(error, "colour table beyond the data");
        }
    } else if (bitfields) {
        if (DibLayout::kInfoHeaderBytes + kMaskBytes > dib.size()) {
            return Refuse(error, "bit masks beyond the data");
        }
        for (int i = 0; i < 3; ++i) layout.masks[i] = ReadU32(h + 40 + 4 * i);
    } else if (bitCount == 16) {
        std::memcpy(layout.masks, kRgb555Masks, sizeof layout.masks);
    } else if (bitCount == 32) {
        std::memcpy(layout.masks, kXrgb8888Masks, sizeof layout.masks);
    }

    // This has to come before the row check below, where dib.size() - bitsOffset is unsigned and
    // would wrap to a huge number.
    if (bitsOffset > dib.size())
        return Refuse(error, "pixels start beyond the data");
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes for 15 bytes of pixels.
    const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(width)} * bitCount + 31) / 32 * 4;
    if (rowBytes * static_cast<uint64_t>(height) > dib.size() - bitsOffset) {
        return Refuse(error, "pixel rows beyond the data");
    }
    layout.bitsOffset = bitsOffset;
    layout.rowBytes = static_cast<size_t>(rowBytes);
    return true;
}

// Every check comes before the first write, so a false return leaves the target untouched. An
// empty target counts as success with nothing to draw.
bool StretchDib(std::span<const uint8_t> dib, const DibLayout& layout,
                const DDSURFACEDESC2& target) {
    const DWORD depth = target.ddpfPixelFormat.dwRGBBitCount;
    if ((depth != 16 && depth != 32) || target.lpSurface == nullptr)
        return false;
    const int bytesPerPixel = static_cast<int>(depth / 8);
    const int64_t targetWidth = target.dwWidth, targetHeight = target.dwHeight;
    if (targetWidth == 0 || targetHeight == 0)
        return true;
    // A shorter pitch would make rows overlap; a negative one is refused here too.
    if (target.lPitch < targetWidth * bytesPerPixel)
        return false;
    // The layout arrives separately from the data, so its rows are checked against this dib again
    // before they are read.
    if (layout.width <= 0 || layout.height <= 0 ||
        layout.bitsOffset + layout.rowBytes * static_cast<size_t>(layout.height) > dib.size()) {
        return false;
    }

    const PixelPacker packer = TargetPacker(target);
    // Colour-table entries already in the target format; indices past the table draw black.
    std::vector<uint32_t> palette;
    if (layout.bitCount <= 8) {
        // Sized by the bit depth and not by paletteSize, so that no index a pixel can hold falls
        // outside: a 4-bit bitmap with 10 colours still gets 16 entries.
        palette.assign(size_t{1} << layout.bitCount, packer.Pack(0, 0, 0));
        for (uint32_t i = 0; i < layout.paletteSize && i < palette.size(); ++i) {
            // Table entries are stored blue, green, red and a fourth byte that is not used.
            const uint8_t* q = dib.data() + layout.paletteOffset + 4 * size_t{i};
            palette[i] = packer.Pack(q[2], q[1], q[0]);
        }
    }
    // ParseDib leaves these masks unset for colour-table and 24-bit bitmaps, whose cases below do
    // not use the channels.
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);

    // The column choice is the same for every row, so it is worked out once. Stretching 2 columns
    // to 4 gives 0, 0, 1, 1; since i stays below targetWidth, the result stays below layout.width.
    std::vector<int32_t> sourceColumn(static_cast<size_t>(targetWidth));
    for (int64_t i = 0; i < targetWidth; ++i) {
        sourceColumn[static_cast<size_t>(i)] = static_cast<int32_t>(i * layout.width / targetWidth);
    }

    auto* out = static_cast<uint8_t*>(target.lpSurface);
    for (int64_t j = 0; j < targetHeight; ++j) {
        const int64_t sy = j * layout.height / targetHeight;  // from the top
        // Bitmaps that are not topDown store the bottom row first: with 3 rows, the top one (sy 0)
        // is data row 2.
        const int64_t dataRow = layout.topDown ? sy : layout.height - 1 - sy;
        const uint8_t* row =
            dib.data() + layout.bitsOffset + static_cast<size_t>(dataRow) * layout.rowBytes;
        uint8_t* dest = out + j * target.lPitch;
        for (int64_t i = 0; i < targetWidth; ++i) {
            const auto sx = static_cast<size_t>(sourceColumn[static_cast<size_t>(i)]);
            uint32_t value = 0;
            switch (layout.bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down
                    // by 7 - 2 = 5.
                    value = palette[(row[sx / 8] >> (7 - sx % 8)) & 0x1];
                    break;
                case 4:
                    // The even column of a pair sits in the high four bits, the odd one in the low
                    // four.
                    value = palette[(row[sx / 2] >> (sx % 2 == 0 ? 4 : 0)) & 0xF];
                    break;
                case 8:
                    value = palette[row[sx]];
                    break;
                case 16: {
                    const uint32_t p = ReadU16(row + 2 * sx);
                    value = packer.Pack(red.Read(p), green.Read(p), blue.Read(p));
                    break;
                }
                case 24: {
                    const uint8_t* p = row + 3 * sx;
                    value = packer.Pack(p[2], p[1], p[0]);
                    break;
                }
                // Only 32 bits is left here, as ParseDib accepts no other depth.
                default: {
                    const uint32_t p = ReadU32(row + 4 * sx);
                    value = packer.Pack(red.Read(p), green.Read(p), blue.Read(p));
                    break;
                }
            }
            StorePixel(dest + i * bytesPerPixel, bytesPerPixel, value);
        }
    }
    return true;
}
