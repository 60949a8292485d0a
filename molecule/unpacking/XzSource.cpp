// Unpacking xz streams with liblzma.
#include "molecule/unpacking/XzSource.h"

#include <lzma.h>
#include <cstring>

namespace {

constexpr size_t kInputChunk = size_t{256} << 10;
constexpr size_t kMagicBytes = 6;

}  // namespace

struct CXzSource::State {
    lzma_stream z = LZMA_STREAM_INIT;
    bool started = false;      // a decoder is set up
    bool streamEnded = false;  // the last stream ended and no other has begun
    bool packedEnded = false;
    std::unique_ptr<uint8_t[]> in = std::make_unique<uint8_t[]>(kInputChunk);
};

bool CXzSource::IsXz(const char* bytes, size_t n) {
    static constexpr unsigned char kMagic[kMagicBytes] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
    return n >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

CXzSource::CXzSource(std::unique_ptr<CByteSource> packed, size_t limit)
    : CUnpackSource(std::move(packed), limit), state_(std::make_unique<State>()) {}

CXzSource::~CXzSource() {
    if (state_->started) {
        lzma_end(&state_->z);
    }
}

size_t CXzSource::Unconsumed() const {
    return state_->z.avail_in;
}

bool CXzSource::ReadMore(std::string& error) {
    // What is left moves to the front, so a magic that straddles two reads is seen whole.
    State& s = *state_;
    if (s.z.avail_in > 0) {  // next_in is null before the first read
        std::memmove(s.in.get(), s.z.next_in, s.z.avail_in);
    }
    size_t part = 0;
    if (!ReadPacked(reinterpret_cast<char*>(s.in.get()) + s.z.avail_in, kInputChunk - s.z.avail_in,
                    part, error)) {
        return false;
    }
    s.z.next_in = s.in.get();
    s.z.avail_in += part;
    s.packedEnded = part == 0;
    return true;
}

bool CXzSource::Unpack(char* to, size_t n, size_t& got, std::string& error) {
    State& s = *state_;
    s.z.next_out = reinterpret_cast<uint8_t*>(to);
    s.z.avail_out = n;
    while (!done_ && s.z.avail_out > 0) {
        if (s.z.avail_in == 0 && !s.packedEnded && !ReadMore(error)) {
            return false;
        }
        if (!s.started || s.streamEnded) {
            if (s.started && s.z.avail_in < kMagicBytes && !s.packedEnded) {
                if (!ReadMore(error)) {
                    return false;
                }
                continue;
            }
            // liblzma's own concatenated mode would read stream padding to the end of the
            // file, a sparse hole of any size included: another stream follows only where its
            // magic does, and anything else ends the text.
            if (s.started && !IsXz(reinterpret_cast<const char*>(s.z.next_in), s.z.avail_in)) {
                done_ = true;
                break;
            }
            if (s.started) {
                lzma_end(&s.z);
                s.started = false;
            }
            const uint8_t* const nextIn = s.z.next_in;
            const size_t availIn = s.z.avail_in;
            uint8_t* const nextOut = s.z.next_out;
            const size_t availOut = s.z.avail_out;
            s.z = LZMA_STREAM_INIT;
            if (lzma_stream_decoder(&s.z, UINT64_MAX, 0) != LZMA_OK) {
                return Fail(error, "cannot start unpacking: out of memory");
            }
            s.z.next_in = nextIn;
            s.z.avail_in = availIn;
            s.z.next_out = nextOut;
            s.z.avail_out = availOut;
            s.started = true;
            s.streamEnded = false;
        }
        const lzma_ret r = lzma_code(&s.z, s.packedEnded ? LZMA_FINISH : LZMA_RUN);
        if (r == LZMA_STREAM_END) {
            s.streamEnded = true;
            if (s.z.avail_in == 0 && s.packedEnded) {
                done_ = true;
            }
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
