// The DIB stretch: every depth and coding, both row orders, scaling by nearest pixel, colour
// conversion to 16 and 32 bits, and DIBs that lie about their contents.
#include "render/DibStretch.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "platform/graphics/MemorySurface.h"
#include "tests/render/ResourceFixtures.h"

using fixtures::BitmapLayout;
using fixtures::Bytes;
using fixtures::MakeSurface;
using fixtures::Surface;

namespace {

// Colours whose channels are 0 or 255 survive every coding exactly.
constexpr uint32_t kColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00};
constexpr int kW = 5, kH = 3;  // odd width: row padding and half-byte pixels

// Which of kColours the test picture has at (x, y), for a depth that can hold k colours.
int ColourIndex(int x, int y, int k) {
    // With k 6 the rows start at colours 0, 2 and 4, so a picture drawn upside down or shifted by
    // a column no longer matches. The 15 pixels use all six colours.
    return (x + 2 * y) % k;
}

// Packs 0x00RRGGBB into a raw pixel by scaling each channel to the width of its mask and moving it
// to the mask's lowest bit. The set bits of a mask must be contiguous, since the shifted mask
// serves as the channel's largest value.
uint32_t Encode(uint32_t rgb, uint32_t rMask, uint32_t gMask, uint32_t bMask) {
    auto put = [](uint8_t c, uint32_t mask) -> uint32_t {
        // countr_zero gives 32 for a zero mask, and shifting a 32-bit value by 32 is undefined, so
        // an absent channel returns early.
        if (mask == 0)
            return 0;
        const int shift = std::countr_zero(mask);
        const uint32_t max = mask >> shift;
        // Adding 127 rounds to the nearest step instead of down. With mask 0xF800 the shift is 11
        // and max is 31, so 255 becomes 31 and lands as 0xF800, while 0x84 (132) gives 4219 / 255
        // = 16.
        return ((c * max + 127) / 255) << shift;
    };
    return put(static_cast<uint8_t>(rgb >> 16), rMask) |
           put(static_cast<uint8_t>(rgb >> 8), gMask) | put(static_cast<uint8_t>(rgb), bMask);
}

// One pixel format under test. The masks are red, green, blue. WriteBmp stores them in the DIB for
// BI_BITFIELDS alone; for 16 and 32 bits with BI_RGB they just tell Encode the layout that the
// format implies. Indexed and 24-bit codings leave them zero because they bypass Encode.
struct Coding {
    const char* name;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t masks[3];
};

// The "blue high" entries put red in the lowest bits, the reverse of the BI_RGB layouts, so a
// reader that ignores the stored masks swaps red and blue.
const Coding kCodings[] = {
    {"1-bit", 1, BI_RGB, {}},
    {"4-bit", 4, BI_RGB, {}},
    {"8-bit", 8, BI_RGB, {}},
    {"16-bit 555", 16, BI_RGB, {0x7C00, 0x03E0, 0x001F}},
    {"16-bit fields 565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
    {"16-bit fields 444 blue high", 16, BI_BITFIELDS, {0x000F, 0x00F0, 0x0F00}},
    {"24-bit", 24, BI_RGB, {}},
    {"32-bit", 32, BI_RGB, {0xFF0000, 0xFF00, 0xFF}},
    {"32-bit fields blue high", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}},
};

// The picture of kColours in the given coding, kW x kH, stored bottom-up or top-down.
Bytes PictureDib(const Coding& c, bool topDown) {
    // One bit can index two colours, so that picture uses the first two of kColours. The same
    // choice is repeated in BitsOffset and in the test that checks the pixels, and the three must
    // agree.
    const int k = c.bitCount == 1 ? 2 : 6;
    BitmapLayout s;
    s.width = kW;
    // The sign changes just the order in which WriteBmp stores the rows. The pixel callback still
    // receives y counted from the top, so both orders describe the same picture.
    s.height = topDown ? -kH : kH;
    s.bitCount = c.bitCount;
    s.compression = c.compression;
    for (int i = 0; i < 3; ++i) s.masks[i] = c.masks[i];
    if (c.bitCount <= 8)
        s.palette.assign(kColours, kColours + k);
    // What a stored value means depends on the depth: a palette index up to 8 bits, 0x00RRGGBB at
    // 24 bits, and a pixel packed by the masks at 16 and 32 bits.
    s.pixel = [c, k](int x, int y) -> uint32_t {
        const int i = ColourIndex(x, y, k);
        if (c.bitCount <= 8)
            return static_cast<uint32_t>(i);
        if (c.bitCount == 24)
            return kColours[i];
        return Encode(kColours[i], c.masks[0], c.masks[1], c.masks[2]);
    };
    Bytes file = fixtures::WriteBmp(s);
    return Bytes(file.begin() + 14, file.end());  // a DIB is the file after its file header
}

// Where the pixels start in a DIB from PictureDib: the 40-byte header, then 4 bytes per palette
// entry or three 4-byte masks. That gives 48 for 1 bit, 64 for 4 and 8 bits, 52 with bit fields
// and 40 otherwise.
size_t BitsOffset(const Coding& c) {
    if (c.bitCount <= 8)
        return 40 + 4 * size_t{c.bitCount == 1 ? 2u : 6u};
    return c.compression == BI_BITFIELDS ? 52 : 40;
}

// Stretches dib over a locked surface; false when either step fails.
bool Draw(const Bytes& dib, size_t bitsOffset, MemorySurface& surface) {
    DibLayout layout;
    std::string error;
    if (!ParseDib(dib, bitsOffset, layout, error))
        return false;
    DDSURFACEDESC2 desc;
    if (Failed(surface.Lock(nullptr, &desc, 0)))
        return false;
    // The result is kept rather than returned at once, so that the surface is unlocked after a
    // failed stretch too.
    const bool ok = StretchDib(dib, layout, desc);
    surface.Unlock(nullptr);
    return ok;
}

// The reference value comes from the surface's own packing, so StretchDib has to round colours the
// same way as MemorySurface::PackRgb.
uint32_t Expected(uint32_t rgb, DWORD depth) {
    return MemorySurface::PackRgb(depth, static_cast<uint8_t>(rgb >> 16),
                                  static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

TEST(DibStretch, EveryCodingAndRowOrderDrawsThePictureUpright) {
    for (const Coding& c : kCodings) {
        for (bool topDown : {false, true}) {
            for (DWORD depth : {16u, 32u}) {
                SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up") +
                             " onto " + std::to_string(depth) + " bits");
                // The surface has the size of the picture, so no scaling takes part and pixel (x,
                // y) must show the colour chosen for (x, y).
                const Surface surface = MakeSurface(kW, kH, depth);
                ASSERT_TRUE(Draw(PictureDib(c, topDown), BitsOffset(c), *surface));
                const int k = c.bitCount == 1 ? 2 : 6;
                for (int y = 0; y < kH; ++y) {
                    for (int x = 0; x < kW; ++x) {
                        EXPECT_EQ(surface->PixelAt(x, y),
                                  Expected(kColours[ColourIndex(x, y, k)], depth))
                            << "at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(DibStretch, MidTonesConvertToTheSurfaceFormat) {
    // 0x84 is 5-bit 16 scaled back to 8 bits; 0x40 and 0x80 lose their low bits in RGB565.
    const uint32_t colour = 0x844080;
    const Bytes file = fixtures::WriteRgbBmp(1, 1, [&](int, int) { return colour; });
    const Bytes dib(file.begin() + 14, file.end());
    for (DWORD depth : {16u, 32u}) {
        const Surface surface = MakeSurface(1, 1, depth);
        ASSERT_TRUE(Draw(dib, 40, *surface));
        EXPECT_EQ(surface->PixelAt(0, 0), Expected(colour, depth)) << depth;
    }
    // 555 red 16 reads as 0x84, which RGB565 keeps as red 16.
    BitmapLayout s;
    s.bitCount = 16;
    // Red 16 with no green or blue is 0x4000 in 555. The expected 0x8000 is the same red one bit
    // higher, because green takes six bits in RGB565.
    s.pixel = [](int, int) { return 16u << 10; };
    const Bytes file16 = fixtures::WriteBmp(s);
    const Surface surface = MakeSurface(1, 1, 16);
    ASSERT_TRUE(Draw(Bytes(file16.begin() + 14, file16.end()), 40, *surface));
    EXPECT_EQ(surface->PixelAt(0, 0), 16u << 11);
}

// A picture whose every pixel tells where it came from: red = column, green = row.
Bytes CoordinateDib(int32_t width, int32_t height) {
    // Each coordinate has one byte, so columns and rows above 255 would wrap and no longer be
    // unique. The largest picture used here is 100 x 60.
    const Bytes file = fixtures::WriteRgbBmp(
        width, height, [](int x, int y) { return static_cast<uint32_t>((x << 16) | (y << 8)); });
    return Bytes(file.begin() + 14, file.end());
}

TEST(DibStretch, NearestPixelScalingBothWays) {
    // The cases cover enlarging, shrinking, a ratio that is not whole, one axis growing while the
    // other shrinks, and a single pixel spread over the whole surface.
    const struct {
        int32_t srcW, srcH;
        DWORD dstW, dstH;
    } cases[] = {{3, 2, 6, 4}, {4, 4, 2, 2}, {100, 60, 64, 60}, {5, 3, 7, 2}, {1, 1, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " -> " +
                     std::to_string(c.dstW) + "x" + std::to_string(c.dstH));
        // At 32 bits each channel keeps all 8 bits, so the coordinates come back exactly; 16 bits
        // would merge neighbouring columns.
        const Surface surface = MakeSurface(c.dstW, c.dstH, 32);
        ASSERT_TRUE(Draw(CoordinateDib(c.srcW, c.srcH), 40, *surface));
        for (DWORD y = 0; y < c.dstH; ++y) {
            for (DWORD x = 0; x < c.dstW; ++x) {
                // The division rounds down, so a target pixel takes the source pixel in which its
                // left or top edge falls. From 5 columns to 7 the source columns are 0, 0, 1, 2,
                // 2, 3, 4; from 4 to 2 they are 0 and 2.
                const uint32_t sx = x * c.srcW / c.dstW, sy = y * c.srcH / c.dstH;
                ASSERT_EQ(surface->PixelAt(x, y), (sx << 16) | (sy << 8)) << x << "," << y;
            }
        }
    }
}

TEST(DibStretch, IndexBeyondTheColourTableDrawsBlack) {
    BitmapLayout s;
    s.width = 4;
    s.bitCount = 8;
    s.palette = {0xFFFFFF, 0x00FF00};  // biClrUsed 2
    // Index 1 is the last valid entry, 2 the first beyond the table and 255 the largest possible.
    // Entry 2 would lie at offset 48, where the pixels begin, so reading it unchecked would give
    // the colour 0xFF0201 instead of black.
    s.pixel = [](int x, int) -> uint32_t { return x == 0 ? 1u : (x == 1 ? 2u : 255u); };
    const Bytes file = fixtures::WriteBmp(s);
    const Surface surface = MakeSurface(4, 1, 32);
    ASSERT_TRUE(Draw(Bytes(file.begin() + 14, file.end()), 48, *surface));
    EXPECT_EQ(surface->PixelAt(0, 0), 0x00FF00u);
    EXPECT_EQ(surface->PixelAt(1, 0), 0u);
    EXPECT_EQ(surface->PixelAt(3, 0), 0u);
}

TEST(DibStretch, RefusesWhatItCannotDraw) {
    // An 8-pixel, 2-row 24-bit DIB: 24 bytes a row.
    const Bytes good = CoordinateDib(8, 2);
    // The intact DIB is 88 bytes, 40 of header and 48 of pixels, and several cases sit just past a
    // limit. Keeping 40 + 47 loses one byte, height 3 needs 72 bytes of pixels, and width 9 needs
    // 28 bytes a row, 56 in all. The value 0xFFFFFFF8 is -8, whose magnitude would fit, and
    // 0x80000000 has no positive counterpart in 32 bits.
    const struct {
        const char* what;
        size_t at;  // field offset in the DIB, or SIZE_MAX for none
        uint32_t value;
        size_t keep;  // bytes kept, SIZE_MAX for all
        size_t bitsOffset;
    } cases[] = {
        {"header cut short", SIZE_MAX, 0, 39, 40},
        {"pixel rows beyond the data", SIZE_MAX, 0, 40 + 47, 40},
        {"pixels start beyond the data", SIZE_MAX, 0, SIZE_MAX, 40 + 48 + 1},
        {"height beyond the data", 8, 3, SIZE_MAX, 40},
        {"width beyond the data", 4, 9, SIZE_MAX, 40},
        {"width 0", 4, 0, SIZE_MAX, 40},
        {"height 0", 8, 0, SIZE_MAX, 40},
        {"negative width", 4, 0xFFFFFFF8, SIZE_MAX, 40},
        {"huge width", 4, 0x7FFFFFFF, SIZE_MAX, 40},
        {"huge height", 8, 0x7FFFFFFF, SIZE_MAX, 40},
        {"most negative height", 8, 0x80000000, SIZE_MAX, 40},
        {"bit count 0", 14, 0, SIZE_MAX, 40},
        {"bit count 2", 14, 2, SIZE_MAX, 40},
        {"bit count 64", 14, 64, SIZE_MAX, 40},
        {"run-length coded", 16, 1, SIZE_MAX, 40},
        {"bit fields at 24 bits", 16, BI_BITFIELDS, SIZE_MAX, 52},
        {"unknown compression", 16, 0xFFFFFFFF, SIZE_MAX, 40},
    };
    for (const auto& c : cases) {
        Bytes dib = good;
        if (c.at == 14) {
            fixtures::PutU16(dib, c.at, c.value);  // biBitCount is 16 bits wide
        } else if (c.at != SIZE_MAX) {
            fixtures::PutU32(dib, c.at, c.value);
        }
        if (c.keep != SIZE_MAX)
            dib.resize(c.keep);
        DibLayout layout;
        // Fresh for each case, so the check for a message cannot pass on text left by an earlier
        // refusal.
        std::string error;
        EXPECT_FALSE(ParseDib(dib, c.bitsOffset, layout, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(DibStretch, RefusesColourTablesAndMasksBeyondTheData) {
    BitmapLayout s;
    s.bitCount = 8;
    s.palette = {0xFFFFFF};
    Bytes file = fixtures::WriteBmp(s);
    Bytes dib(file.begin() + 14, file.end());
    DibLayout layout;
    std::string error;
    // One palette entry puts the pixels at 40 + 4. This parse must succeed first, to show that the
    // DIB is accepted before its colour count at offset 32 is changed.
    ASSERT_TRUE(ParseDib(dib, 44, layout, error)) << error;
    fixtures::PutU32(dib, 32, 257);  // more colours than 8 bits can index
    EXPECT_FALSE(ParseDib(dib, 44, layout, error));
    fixtures::PutU32(dib, 32, 0);  // 0: all 256, which the data does not hold
    EXPECT_FALSE(ParseDib(dib, 40 + 1024, layout, error));

    Bytes fields(40, 0);
    fixtures::PutU32(fields, 4, 1);
    fixtures::PutU32(fields, 8, 1);
    fixtures::PutU16(fields, 14, 32);
    fixtures::PutU32(fields, 16, BI_BITFIELDS);
    fields.resize(40 + 8);  // two of the three masks
    EXPECT_FALSE(ParseDib(fields, 40, layout, error));
}

TEST(DibStretch, RefusesTargetsItCannotWrite) {
    const Bytes dib = CoordinateDib(2, 2);
    DibLayout layout;
    std::string error;
    ASSERT_TRUE(ParseDib(dib, 40, layout, error));
    // Room for 2 x 2 pixels of 4 bytes, which makes a full row 8 bytes, the pitch set below.
    uint32_t pixels[4] = {};
    DDSURFACEDESC2 target;
    target.dwWidth = 2;
    target.dwHeight = 2;
    target.lPitch = 8;
    target.lpSurface = pixels;
    target.ddpfPixelFormat = RgbPixelFormat(32);
    // The intact target is accepted, so each refusal after it comes from the one field changed.
    // Format and pitch are therefore restored before the next field is spoiled.
    EXPECT_TRUE(StretchDib(dib, layout, target));
    target.ddpfPixelFormat.dwRGBBitCount = 24;
    EXPECT_FALSE(StretchDib(dib, layout, target));
    target.ddpfPixelFormat = RgbPixelFormat(32);
    target.lPitch = 4;  // rows narrower than the width
    EXPECT_FALSE(StretchDib(dib, layout, target));
    target.lPitch = 8;
    target.lpSurface = nullptr;
    EXPECT_FALSE(StretchDib(dib, layout, target));
}

}  // namespace
