// Plain and replaying byte sources.
#include "molecule/unpacking/ByteSource.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

// Fills caller buffers from a descriptor, or from a kept head followed by another source. One read
// may give fewer bytes than asked, and true with got 0 means the end, so ReadFully keeps asking
// until the buffer is full.
bool CDescriptorSource::Read(char* to, size_t n, size_t& got, std::string& error) {
    for (;;) {
        const ssize_t r = read(fd_, to, n);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            got = 0;
            error = std::string("read failed: ") + std::strerror(errno);
            return false;
        }
        got = static_cast<size_t>(r);
        return true;
    }
}

bool CReplaySource::Read(char* to, size_t n, size_t& got, std::string& error) {
    if (given_ < head_.size()) {
        // One call never spans both parts: with 4 head bytes left and n 10, got is 4 and the next
        // call reads inner_.
        got = std::min(n, head_.size() - given_);
        std::memcpy(to, head_.data() + given_, got);
        given_ += got;
        if (given_ == head_.size()) {
            head_ = {};
            given_ = 0;
        }
        return true;
    }
    return inner_->Read(to, n, got, error);
}

bool ReadFully(CByteSource& source, char* to, size_t n, size_t& got, std::string& error) {
    got = 0;
    while (got < n) {
        size_t part = 0;
        if (!source.Read(to + got, n - got, part, error)) {
            // got still counts the bytes stored before the failure.
            return false;
        }
        if (part == 0) {
            break;
        }
        got += part;
    }
    return true;
}
