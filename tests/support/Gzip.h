// Packing test texts the way gzip does (zlib's gzip wrapping), in memory.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace fixtures {

// Compresses a text in a single deflate call, which can finish at once because deflateBound sizes
// the buffer; zlib failures throw.
inline std::string Gzip(const std::string& text, int level = Z_DEFAULT_COMPRESSION) {
    z_stream z{};
    // Adding 16 to the window bits of 15 selects a gzip header and trailer.
    if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Released before the result is checked, so the throw leaks nothing.
    deflateEnd(&z);
    if (r != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return out;
}

}  // namespace fixtures
