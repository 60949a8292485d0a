// zlib's inflate over each piece as it comes.
#include "app/fetch/GzipDecoder.h"

#include <zlib.h>

#include <vector>

namespace {

constexpr size_t kOutputBytes = size_t{256} << 10;
// 15-bit window, +16: the gzip wrapper with its length and CRC is checked.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

GzipDecoder::GzipDecoder() : z_(std::make_unique<z_stream_s>()) {
    *z_ = z_stream_s{};
    ready_ = inflateInit2(z_.get(), kGzipWindowBits) == Z_OK;
}

GzipDecoder::~GzipDecoder() {
    if (ready_)
        inflateEnd(z_.get());
}

bool GzipDecoder::Feed(const char* bytes, size_t n, const Output& out, std::string* reason) {
    if (!ready_) {
        *reason = "out of memory";
        return false;
    }
    std::vector<char> unpacked(kOutputBytes);
    z_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    z_->avail_in = static_cast<uInt>(n);
    // Until the piece is used up and zlib holds nothing back (a full output may hide more).
    for (bool full = true; z_->avail_in > 0 || (full && !ended_);) {
        if (ended_) {
            // Another member follows, as gzip allows.
            if (inflateReset(z_.get()) != Z_OK) {
                *reason = "out of memory";
                return false;
            }
            ended_ = false;
        }
        z_->next_out = reinterpret_cast<Bytef*>(unpacked.data());
        z_->avail_out = static_cast<uInt>(unpacked.size());
        const int result = inflate(z_.get(), Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            *reason = std::string("its gzip encoding is damaged (") +
                      (z_->msg ? z_->msg : "zlib error " + std::to_string(result)) + ")";
            return false;
        }
        const size_t got = unpacked.size() - z_->avail_out;
        full = z_->avail_out == 0;
        if (got > 0 && !out(unpacked.data(), got)) {
            reason->clear();
            return false;
        }
        if (result == Z_STREAM_END)
            ended_ = true;
        else if (result == Z_BUF_ERROR && got == 0)
            break;  // needs more input than this piece holds
    }
    return true;
}
