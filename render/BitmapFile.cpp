// Reading a bitmap resource and drawing it onto a surface through the DIB stretch. The pixel
// start is computed from the info header and colour count, not from the file header's offset,
// so a bitmap must keep its colour table right behind a 40-byte info header.
#include "render/BitmapFile.h"

#include <fstream>
#include <istream>
#include <utility>

#include "platform/graphics/DirectDraw.h"
#include "render/ResourceArchive.h"

namespace {

constexpr size_t kClrUsedAt = 32;
constexpr size_t kBitCountAt = 14;
constexpr size_t kCompressionAt = 16;
constexpr uint64_t kMaskEntries = 3;

uint32_t ReadU32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Bytes from the stream's position to its end, the position kept; -1 when unknown.
int64_t BytesLeft(std::istream& file) {
    const std::streampos here = file.tellg();
    file.seekg(0, std::ios::end);
    const std::streampos end = file.tellg();
    file.seekg(here);
    if (here < 0 || end < 0 || !file)
        return -1;
    return static_cast<int64_t>(end - here);
}

// Offset of the first pixel: behind the info header and the colour table, or for deeper
// bitmaps behind the optional colour list and the three bit masks. Kept in 64 bits so that a
// huge biClrUsed cannot wrap round to a small offset.
uint64_t PixelOffset(const std::vector<uint8_t>& d) {
    const uint32_t bitCount = static_cast<uint32_t>(d[kBitCountAt]) | (d[kBitCountAt + 1] << 8);
    const uint64_t colorsUsed = ReadU32(d, kClrUsedAt);
    const uint64_t header = DibLayout::kInfoHeaderBytes;
    if (bitCount <= 8) {
        const uint64_t colors = colorsUsed != 0 ? colorsUsed : (uint64_t{1} << bitCount);
        return header + 4 * colors;
    }
    const bool bitfields = ReadU32(d, kCompressionAt) == BI_BITFIELDS;
    return header + 4 * (colorsUsed + (bitfields ? kMaskEntries : 0));
}

}  // namespace

bool CBitmapFile::Load(const std::string& name) {
    const CResourceArchive plainFiles;  // no archive loaded: names are plain files
    const CResourceArchive& archive = theArchive ? *theArchive : plainFiles;
    std::ifstream file;
    if (!archive.OpenEntry(name, file)) {
        Clear();
        error = "cannot open " + name;
        return false;
    }
    // The size comes from the archive directory or the file itself; Read trusts neither
    // further than the bytes the stream really holds.
    const int64_t size = archive.GetEntrySize(name, file);
    if (!Read(file, size)) {
        error = name + ": " + error;
        return false;
    }
    return true;
}

bool CBitmapFile::Read(std::istream& in, int64_t size) {
    Clear();
    unsigned char fileHeader[kFileHeaderBytes];
    in.read(reinterpret_cast<char*>(fileHeader), kFileHeaderBytes);
    if (in.gcount() != static_cast<std::streamsize>(kFileHeaderBytes)) {
        error = "file header cut short";
        return false;
    }
    if ((fileHeader[0] | (fileHeader[1] << 8)) != kBitmapSignature) {
        error = "not a bitmap";
        return false;
    }
    const int64_t rest = size - static_cast<int64_t>(kFileHeaderBytes);
    if (rest < static_cast<int64_t>(DibLayout::kInfoHeaderBytes)) {
        error = "info header cut short";
        return false;
    }
    if (rest > BytesLeft(in)) {
        error = "bitmap cut short";
        return false;
    }
    std::vector<uint8_t> read(static_cast<size_t>(rest));
    in.read(reinterpret_cast<char*>(read.data()), rest);
    if (in.gcount() != rest) {
        error = "bitmap cut short";
        return false;
    }

    const uint64_t pixelOffset = PixelOffset(read);
    if (pixelOffset > read.size()) {
        error = "pixels start beyond the data";
        return false;
    }
    DibLayout layout;
    if (!ParseDib(read, static_cast<size_t>(pixelOffset), layout, error))
        return false;
    data = std::move(read);
    bits = layout.bitsOffset;
    layout_ = layout;
    width = static_cast<int32_t>(ReadU32(data, 4));
    height = static_cast<int32_t>(ReadU32(data, 8));
    return true;
}

void CBitmapFile::Clear() {
    width = 0;
    height = 0;
    data.clear();
    bits = 0;
    layout_ = DibLayout{};
    error.clear();
}

bool CBitmapFile::DrawTo(IDirectDrawSurface7* surface) const {
    if (surface == nullptr || data.empty())
        return false;
    // The lock stands in for a device context: it gives the size, format and pixels at once.
    DDSURFACEDESC2 locked;
    if (Failed(surface->Lock(nullptr, &locked, 0)))
        return false;
    const bool drawn = StretchDib(data, layout_, locked);
    surface->Unlock(nullptr);
    return drawn;
}
