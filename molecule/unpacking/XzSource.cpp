// Unpacking xz streams with liblzma.
#include "molecule/unpacking/XzSource.h"

#include <lzma.h>
#include <cstring>

namespace {

constexpr size_t kInputChunk = size_t{256} << 10;

}  // namespace

struct CXzSource::State {
    lzma_stream z = LZMA_STREAM_INIT;
    bool started = false;
    bool packedEnded = false;
    std::unique_ptr<uint8_t[]> in = std::make_unique<uint8_t[]>(kInputChunk);
};

bool CXzSource::IsXz(const char* bytes, size_t n) {
    static constexpr unsigned char kMagic[6] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
    return n >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

CXzSource::CXzSource(std::unique_ptr<CByteSource> packed, size_t limit)
    : CUnpackSource(std::move(packed), limit), state_(std::make_unique<State>()) {}

CXzSource::~CXzSource() {
    if (state_->started) {
        lzma_end(&state_->z);
    }
}

bool CXzSource::Unpack(char* to, size_t n, size_t& got, std::string& error) {
    State& s = *state_;
    if (!s.started) {
        // Concatenated: several streams one after another are one file, as xz itself reads it.
        if (lzma_stream_decoder(&s.z, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
            return Fail(error, "cannot start unpacking: out of memory");
        }
        s.started = true;
    }
    s.z.next_out = reinterpret_cast<uint8_t*>(to);
    s.z.avail_out = n;
    while (!done_ && s.z.avail_out > 0) {
        if (s.z.avail_in == 0 && !s.packedEnded) {
            size_t part = 0;
            if (!ReadPacked(reinterpret_cast<char*>(s.in.get()), kInputChunk, part, error)) {
                return false;
            }
            s.z.next_in = s.in.get();
            s.z.avail_in = part;
            s.packedEnded = part == 0;
        }
        const lzma_ret r = lzma_code(&s.z, s.packedEnded ? LZMA_FINISH : LZMA_RUN);
        if (r == LZMA_STREAM_END) {
            done_ = true;
        } else if (r == LZMA_MEM_ERROR) {
            return Fail(error, "out of memory while unpacking");
        } else if (r == LZMA_BUF_ERROR && s.packedEnded) {
            return Fail(error, "the compressed data ends early: the file is cut short");
        } else if (r != LZMA_OK && r != LZMA_BUF_ERROR) {
            return Fail(error, "the compressed data is damaged (xz error " +
                                   std::to_string(static_cast<int>(r)) + ")");
        }
    }
    got = n - s.z.avail_out;
    return true;
}
