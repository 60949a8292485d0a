// Undoes a "Content-Encoding: gzip" while the bytes arrive. A server that labels a .gz file
// with that encoding sends the file packed once more: unpacked here once, the cache holds the
// file as the server keeps it, not gzip inside gzip.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

struct z_stream_s;

class GzipDecoder {
public:
    // Each piece of unpacked bytes goes to out; out returns false to stop (its reason is its own).
    using Output = std::function<bool(const char* bytes, size_t n)>;

    GzipDecoder();
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // False when the bytes are not gzip (reason says so) or out stopped (reason empty).
    bool Feed(const char* bytes, size_t n, const Output& out, std::string* reason);
    // Whether the stream ended where a gzip member ends, with its length and checksum right.
    bool Complete() const { return ended_; }

private:
    std::unique_ptr<z_stream_s> z_;
    bool ready_ = false;
    bool ended_ = false;
};
