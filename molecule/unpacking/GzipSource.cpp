// Unpacking gzip members with zlib's inflate.
#include "molecule/unpacking/GzipSource.h"

#include <zlib.h>
#include <algorithm>
#include <climits>

namespace {

constexpr size_t kInputChunk = size_t{256} << 10;
// 15 window bits, plus 16: gzip wrapping only (a raw zlib stream is not a .gz file).
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

bool CGzipSource::IsGzip(const char* bytes, size_t n) {
    return n >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

CGzipSource::CGzipSource(std::unique_ptr<CByteSource> packed, size_t limit)
    : CUnpackSource(std::move(packed), limit),
      z_(std::make_unique<z_stream_s>()),
      in_(std::make_unique<char[]>(kInputChunk)) {}

CGzipSource::~CGzipSource() {
    if (started_) {
        inflateEnd(z_.get());
    }
}

size_t CGzipSource::Unconsumed() const {
    return z_->avail_in;
}

bool CGzipSource::Fill(std::string& error) {
    size_t got = 0;
    if (!ReadPacked(in_.get(), kInputChunk, got, error)) {
        return false;
    }
    z_->next_in = reinterpret_cast<Bytef*>(in_.get());
    z_->avail_in = static_cast<uInt>(got);
    packedEnded_ = got == 0;
    return true;
}

bool CGzipSource::Unpack(char* to, size_t n, size_t& got, std::string& error) {
    if (!started_) {
        if (inflateInit2(z_.get(), kGzipWindowBits) != Z_OK) {
            return Fail(error, "cannot start unpacking: out of memory");
        }
        started_ = true;
    }
    n = std::min<size_t>(n, UINT_MAX);
    z_->next_out = reinterpret_cast<Bytef*>(to);
    z_->avail_out = static_cast<uInt>(n);
    while (!done_ && z_->avail_out > 0) {
        if (z_->avail_in == 0 && !packedEnded_ && !Fill(error)) {
            return false;
        }
        if (z_->avail_in == 0 && packedEnded_) {
            if (!memberEnded_) {
                return Fail(error, "the compressed data ends early: the file is cut short");
            }
            done_ = true;
            break;
        }
        if (memberEnded_) {
            // Another member follows only where its magic bytes do; anything else after a
            // complete member is ignored, as gzip ignores it, and the rest is never read (it
            // may be a hole of any size).
            if (z_->avail_in < 2 && !packedEnded_) {
                // The two bytes may straddle a read: keep the one, read on.
                in_[0] = static_cast<char>(*z_->next_in);
                size_t more = 0;
                if (!ReadPacked(in_.get() + 1, kInputChunk - 1, more, error)) {
                    return false;
                }
                z_->next_in = reinterpret_cast<Bytef*>(in_.get());
                z_->avail_in = static_cast<uInt>(1 + more);
                packedEnded_ = more == 0;
            }
            if (!IsGzip(reinterpret_cast<const char*>(z_->next_in), z_->avail_in)) {
                done_ = true;
                break;
            }
            inflateReset(z_.get());
            memberEnded_ = false;
        }
        const int r = inflate(z_.get(), Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            memberEnded_ = true;
        } else if (r == Z_MEM_ERROR) {
            return Fail(error, "out of memory while unpacking");
        } else if (r == Z_DATA_ERROR || r == Z_NEED_DICT || r == Z_STREAM_ERROR) {
            const std::string what = z_->msg != nullptr ? z_->msg : "not gzip data";
            return Fail(error, "the compressed data is damaged (" + what + ")");
        }
        // Z_BUF_ERROR: no progress for want of input; the next turn reads more.
    }
    got = n - z_->avail_out;
    return true;
}
