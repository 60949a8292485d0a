// Unpacking bzip2 streams with libbz2.
#include "molecule/unpacking/Bzip2Source.h"

#include <bzlib.h>
#include <algorithm>
#include <climits>

namespace {

// Unpacks bzip2 data on demand: packed bytes are read in chunks into one input buffer, and libbz2
// writes straight into the caller's buffer. The decompressor's state lives on between calls, so a
// call may stop anywhere in a stream and the next goes on from there. When a stream ends, the
// bytes after it decide whether a new one is started or the output is over.
constexpr size_t kInputChunk = size_t{256} << 10;

}  // namespace

struct CBzip2Source::State {
    bz_stream z{};
    bool started = false;
    bool streamEnded = false;  // the last stream ended and no other has begun
    bool packedEnded = false;
    std::unique_ptr<char[]> in = std::make_unique<char[]>(kInputChunk);
};

bool CBzip2Source::IsBzip2(const char* bytes, size_t n) {
    return n >= 4 && bytes[0] == 'B' && bytes[1] == 'Z' && bytes[2] == 'h' && bytes[3] >= '1' &&
           bytes[3] <= '9';
}

CBzip2Source::CBzip2Source(std::unique_ptr<CByteSource> packed, size_t limit)
    : CUnpackSource(std::move(packed), limit), state_(std::make_unique<State>()) {}

CBzip2Source::~CBzip2Source() {
    if (state_->started) {
        BZ2_bzDecompressEnd(&state_->z);
    }
}

size_t CBzip2Source::Unconsumed() const {
    // Packed bytes already read into the buffer that libbz2 has not taken yet.
    return state_->z.avail_in;
}

bool CBzip2Source::Unpack(char* to, size_t n, size_t& got, std::string& error) {
    State& s = *state_;
    // avail_out is an unsigned int, so a larger request is cut here and answered in part.
    n = std::min<size_t>(n, UINT_MAX);
    s.z.next_out = to;
    s.z.avail_out = static_cast<unsigned>(n);
    while (!done_ && s.z.avail_out > 0) {
        if (s.z.avail_in == 0 && !s.packedEnded) {
            size_t part = 0;
            if (!ReadPacked(s.in.get(), kInputChunk, part, error)) {
                return false;
            }
            s.z.next_in = s.in.get();
            s.z.avail_in = static_cast<unsigned>(part);
            s.packedEnded = part == 0;
        }
        if (s.z.avail_in == 0 && s.packedEnded) {
            // Input may end only between streams. Empty input fails too, as no stream was ever
            // started.
            if (!s.started || !s.streamEnded) {
                return Fail(error, "the compressed data ends early: the file is cut short");
            }
            done_ = true;
            break;
        }
        if (s.started && s.streamEnded && s.z.avail_in < 4 && !s.packedEnded) {
            // The magic may straddle two reads: keep what there is at the front, read on.
            std::copy(s.z.next_in, s.z.next_in + s.z.avail_in, s.in.get());
            size_t part = 0;
            if (!ReadPacked(s.in.get() + s.z.avail_in, kInputChunk - s.z.avail_in, part, error)) {
                return false;
            }
            s.z.next_in = s.in.get();
            s.z.avail_in += static_cast<unsigned>(part);
            s.packedEnded = part == 0;
            continue;
        }
        if (!s.started || s.streamEnded) {
            // Another stream follows only where its magic does; anything else is ignored.
            if (s.started && !IsBzip2(s.z.next_in, s.z.avail_in)) {
                done_ = true;
                break;
            }
            if (s.started) {
                BZ2_bzDecompressEnd(&s.z);
            }
            // The reset below wipes the whole bz_stream, so the buffer positions are carried
            // across it; otherwise the new stream's first bytes, already read, and the place in
            // the caller's buffer would be lost.
            char* const nextIn = s.z.next_in;
            const unsigned availIn = s.z.avail_in;
            char* const nextOut = s.z.next_out;
            const unsigned availOut = s.z.avail_out;
            s.z = bz_stream{};
            if (BZ2_bzDecompressInit(&s.z, 0, 0) != BZ_OK) {
                return Fail(error, "cannot start unpacking: out of memory");
            }
            s.z.next_in = nextIn;
            s.z.avail_in = availIn;
            s.z.next_out = nextOut;
            s.z.avail_out = availOut;
            s.started = true;
            s.streamEnded = false;
        }
        const int r = BZ2_bzDecompress(&s.z);
        if (r == BZ_STREAM_END) {
            s.streamEnded = true;
        } else if (r == BZ_MEM_ERROR) {
            return Fail(error, "out of memory while unpacking");
        } else if (r != BZ_OK) {
            return Fail(error,
                        "the compressed data is damaged (bzip2 error " + std::to_string(r) + ")");
        }
    }
    // With n 1000 and avail_out 200, got is 800. It falls short of n only once done_ is set.
    got = n - s.z.avail_out;
    return true;
}
