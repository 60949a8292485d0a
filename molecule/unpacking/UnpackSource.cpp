#include "molecule/unpacking/UnpackSource.h"

#include <utility>

#include "molecule/unpacking/UnpackLimit.h"

CUnpackSource::CUnpackSource(std::unique_ptr<CByteSource> packed, size_t limit)
    : packed_(std::move(packed)), limit_(limit) {}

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
    if (unpacked_ > limit_) {
        got = 0;
        failure_ = error = UnpackLimitMessage(limit_);
        return false;
    }
    return true;
}
