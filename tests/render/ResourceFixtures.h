// Small generated resources for the archive, bitmap and texture tests: Windows bitmaps of any
// depth and row order, archives of named resources, and files in a per-test directory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/MemorySurface.h"
#include "tests/support/TempDir.h"

namespace fixtures {

// An off-screen CPU surface released when it goes out of scope.
struct SurfaceDeleter {
    void operator()(MemorySurface* s) const { s->Release(); }
};
using Surface = std::unique_ptr<MemorySurface, SurfaceDeleter>;

inline Surface MakeSurface(DWORD width, DWORD height, DWORD depth) {
    return Surface(new MemorySurface(width, height, depth, DDSCAPS2{DDSCAPS_OFFSCREENPLAIN, 0}));
}

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void AppendU32(Bytes& b, uint32_t v) {
    b.resize(b.size() + 4);
    PutU32(b, b.size() - 4, v);
}

// Where the fields of a bitmap file lie (the 14-byte file header included).
constexpr size_t kBfSize = 2;
constexpr size_t kBfOffBits = 10;
constexpr size_t kBiWidth = 14 + 4;
constexpr size_t kBiHeight = 14 + 8;
constexpr size_t kBiBitCount = 14 + 14;
constexpr size_t kBiCompression = 14 + 16;
constexpr size_t kBiClrUsed = 14 + 32;

// The layout of a bitmap file to write: its size, pixel format, colour table or masks, and the
// stored value of every pixel.
struct BitmapLayout {
    int32_t width = 1;
    int32_t height = 1;  // negative: stored top row first
    uint16_t bitCount = 24;
    uint32_t compression = 0;       // BI_RGB; 3 is BI_BITFIELDS
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue with BI_BITFIELDS
    // The stored value of the pixel at column x, row y counted from the top: a colour index
    // (1 to 8 bits), the raw pixel (16 and 32 bits) or 0x00RRGGBB (24 bits).
    std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

// A complete ".bmp" file: file header, 40-byte info header, colour table or masks, pixels.
inline Bytes WriteBmp(const BitmapLayout& s) {
    const int32_t rows = s.height < 0 ? -s.height : s.height;
    const size_t rowBytes = (static_cast<size_t>(s.width) * s.bitCount + 31) / 32 * 4;
    const bool bitfields = s.compression == 3;
    const size_t tableBytes = s.bitCount <= 8 ? 4 * s.palette.size() : (bitfields ? 12 : 0);
    const size_t bitsAt = 14 + 40 + tableBytes;
    Bytes b(bitsAt + rowBytes * static_cast<size_t>(rows), 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, kBfSize, static_cast<uint32_t>(b.size()));
    PutU32(b, kBfOffBits, static_cast<uint32_t>(bitsAt));
    PutU32(b, 14, 40);
    PutU32(b, kBiWidth, static_cast<uint32_t>(s.width));
    PutU32(b, kBiHeight, static_cast<uint32_t>(s.height));
    PutU16(b, 14 + 12, 1);
    PutU16(b, kBiBitCount, s.bitCount);
    PutU32(b, kBiCompression, s.compression);
    PutU32(b, kBiClrUsed, s.bitCount <= 8 ? static_cast<uint32_t>(s.palette.size()) : 0);
    size_t at = 14 + 40;
    if (s.bitCount <= 8) {
        for (uint32_t c : s.palette) {
            b[at++] = static_cast<uint8_t>(c);        // blue
            b[at++] = static_cast<uint8_t>(c >> 8);   // green
            b[at++] = static_cast<uint8_t>(c >> 16);  // red
            b[at++] = 0;
        }
    } else if (bitfields) {
        for (uint32_t m : s.masks) {
            PutU32(b, at, m);
            at += 4;
        }
    }
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t stored = s.height < 0 ? y : rows - 1 - y;
        uint8_t* row = b.data() + bitsAt + static_cast<size_t>(stored) * rowBytes;
        for (int32_t x = 0; x < s.width; ++x) {
            const uint32_t v = s.pixel(x, y);
            switch (s.bitCount) {
                case 1:
                    row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= static_cast<uint8_t>((v & 0xF) << (x % 2 == 0 ? 4 : 0));
                    break;
                case 8:
                    row[x] = static_cast<uint8_t>(v);
                    break;
                case 16:
                    row[2 * x] = static_cast<uint8_t>(v);
                    row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                    break;
                case 24:
                    row[3 * x] = static_cast<uint8_t>(v);
                    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                    break;
                default:
                    for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
                    break;
            }
        }
    }
    return b;
}

// A 24-bit bitmap whose every pixel is colour(x, y), 0x00RRGGBB.
inline Bytes WriteRgbBmp(int32_t width, int32_t height, std::function<uint32_t(int, int)> colour) {
    BitmapLayout s;
    s.width = width;
    s.height = height;
    s.bitCount = 24;
    s.pixel = std::move(colour);
    return WriteBmp(s);
}

struct Resource {
    std::string name;
    Bytes data;
};

inline constexpr char kArchiveHeader[] = "TESSALINE RES 1.0 ";  // 18 characters

// "Resources.dat" bytes: header, count, then name length, name, size and data per resource.
inline Bytes WriteArchive(const std::vector<Resource>& resources) {
    Bytes b(kArchiveHeader, kArchiveHeader + 18);
    AppendU32(b, static_cast<uint32_t>(resources.size()));
    for (const Resource& r : resources) {
        AppendU32(b, static_cast<uint32_t>(r.name.size()));
        b.insert(b.end(), r.name.begin(), r.name.end());
        AppendU32(b, static_cast<uint32_t>(r.data.size()));
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    return b;
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Runs a test body with the current directory set to dir, since plain-file names are relative.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectory() { std::filesystem::current_path(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace fixtures
