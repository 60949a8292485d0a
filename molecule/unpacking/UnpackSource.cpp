#include "molecule/unpacking/UnpackSource.h"

#include <utility>

#include "molecule/unpacking/UnpackLimit.h"

CUnpackSource::CUnpackSource(std::unique_ptr<CByteSource> packed, size_t fixedLimit)
    : packed_(std::move(packed)), fixedLimit_(fixedLimit) {}

bool CUnpackSource::ReadPacked(char* to, size_t n, size_t& got, std::string& error) {
    if (!packed_->Read(to, n, got, error)) {
        return false;
    }
    fed_ += got;
    return true;
}

bool CUnpackSource::Read(char* to, size_t n, size_t& got, std::string& error) {
    got = 0;
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (!Unpack(to, n, got, error)) {
        got = 0;
        failure_ = error;
        return false;
    }
    unpacked_ += got;
    // Taken in, not read: the bytes waiting in the unpacker's input, and whatever follows the
    // last stream, have given nothing yet and earn nothing.
    const size_t limit = fixedLimit_ != 0 ? fixedLimit_ : UnpackLimitFor(fed_ - Unconsumed());
    if (unpacked_ > limit) {
        got = 0;
        failure_ = error = UnpackLimitMessage(limit);
        return false;
    }
    return true;
}
