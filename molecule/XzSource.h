// An xz-compressed stream unpacked while it is read (liblzma), streams one after another read as
// one, with the same bound on the unpacked size as gzip files (UnpackLimit.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/ByteSource.h"

class CXzSource : public CByteSource {
public:
    // Whether bytes start an xz stream (its six magic bytes).
    static bool IsXz(const char* bytes, size_t n);

    CXzSource(std::unique_ptr<CByteSource> packed, size_t limit);
    ~CXzSource() override;
    CXzSource(const CXzSource&) = delete;
    CXzSource& operator=(const CXzSource&) = delete;

    bool Read(char* to, size_t n, size_t& got, std::string& error) override;

private:
    struct State;
    bool Fail(std::string& error, std::string why);

    std::unique_ptr<CByteSource> packed_;
    std::unique_ptr<State> state_;
    size_t limit_;
    size_t unpacked_ = 0;
    bool done_ = false;
    std::string failure_;
};
