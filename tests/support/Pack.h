// Packing test texts the way xz and bzip2 do (liblzma, libbz2), in memory; gzip is in Gzip.h.
#pragma once

#include <bzlib.h>
#include <lzma.h>

#include <stdexcept>
#include <string>

namespace fixtures {

// Each function packs a whole text in one library call: it allocates for the worst case, lets the
// library report the length written, trims to that and throws on failure.
inline std::string Xz(const std::string& text) {
    std::string out(lzma_stream_buffer_bound(text.size()), '\0');
    size_t written = 0;
    if (lzma_easy_buffer_encode(
            6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(text.data()),
            text.size(), reinterpret_cast<uint8_t*>(out.data()), &written, out.size()) != LZMA_OK) {
        throw std::runtime_error("xz packing failed");
    }
    out.resize(written);
    return out;
}

inline std::string Bzip2(const std::string& text) {
    // Room for text that does not shrink: 1000 bytes get 1000 + 10 + 600 = 1610.
    std::string out(text.size() + text.size() / 100 + 600, '\0');
    // Holds the capacity going in and the packed length coming out.
    unsigned written = static_cast<unsigned>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &written, const_cast<char*>(text.data()),
                                 static_cast<unsigned>(text.size()), 9, 0, 0) != BZ_OK) {
        throw std::runtime_error("bzip2 packing failed");
    }
    out.resize(written);
    return out;
}

}  // namespace fixtures
