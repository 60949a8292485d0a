// A bzip2-compressed stream unpacked while it is read (libbz2), streams one after another read
// as one, with the same bound on the unpacked size as gzip files (UnpackLimit.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/ByteSource.h"

class CBzip2Source : public CByteSource {
public:
    // Whether bytes start a bzip2 stream ("BZh" and a block size digit).
    static bool IsBzip2(const char* bytes, size_t n);

    CBzip2Source(std::unique_ptr<CByteSource> packed, size_t limit);
    ~CBzip2Source() override;
    CBzip2Source(const CBzip2Source&) = delete;
    CBzip2Source& operator=(const CBzip2Source&) = delete;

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
