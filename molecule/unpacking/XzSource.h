// An xz-compressed stream unpacked while it is read (liblzma), streams one after another read as
// one, with the same bound on the unpacked size as gzip files (UnpackLimit.h). After the last
// stream whatever does not begin another (stream padding, other bytes) is ignored and not read,
// as for gzip and bzip2 files: a stream followed by a hole of any size reads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/unpacking/UnpackSource.h"

class CXzSource : public CUnpackSource {
public:
    // Whether bytes start an xz stream (its six magic bytes).
    static bool IsXz(const char* bytes, size_t n);

    CXzSource(std::unique_ptr<CByteSource> packed, size_t limit);
    ~CXzSource() override;
    CXzSource(const CXzSource&) = delete;
    CXzSource& operator=(const CXzSource&) = delete;

private:
    bool Unpack(char* to, size_t n, size_t& got, std::string& error) override;
    size_t Unconsumed() const override;
    bool ReadMore(std::string& error);
    struct State;

    std::unique_ptr<State> state_;
    bool done_ = false;
};
