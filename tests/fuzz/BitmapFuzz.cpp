// Fuzz target: the bitmap reader and the stretch on arbitrary bytes taken as a ".bmp" file.
// A bitmap it accepts is drawn onto surfaces of several sizes and both depths; the sanitizers
// catch any read or write outside the data or the surface pixels.
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/graphics/MemorySurface.h"
#include "render/BitmapFile.h"

namespace {

constexpr DWORD kMaxOwnSizeSide = 256;  // bitmaps up to this are also drawn at their own size

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void DrawOnto(const CBitmapFile& bitmap, DWORD width, DWORD height, DWORD depth) {
    auto* surface = new MemorySurface(width, height, depth, DDSCAPS2{DDSCAPS_OFFSCREENPLAIN, 0});
    Check(bitmap.DrawTo(surface));
    Check(!surface->IsLocked());
    surface->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    CBitmapFile bitmap;
    if (!bitmap.Read(in, static_cast<int64_t>(size))) {
        Check(bitmap.data.empty() && !bitmap.error.empty());
        return 0;
    }
    Check(bitmap.width > 0 && bitmap.height != 0);
    Check(bitmap.bits <= bitmap.data.size());
    DrawOnto(bitmap, 1, 1, 32);
    DrawOnto(bitmap, 7, 5, 16);
    DrawOnto(bitmap, 64, 3, 32);
    const auto rows =
        static_cast<DWORD>(bitmap.height < 0 ? -int64_t{bitmap.height} : int64_t{bitmap.height});
    const auto columns = static_cast<DWORD>(bitmap.width);
    if (columns <= kMaxOwnSizeSide && rows <= kMaxOwnSizeSide) {
        DrawOnto(bitmap, columns, rows, 16);
        DrawOnto(bitmap, columns, rows, 32);
    }
    return 0;
}
