// A bzip2-compressed stream unpacked while it is read (libbz2), streams one after another read
// as one, with the same bound on the unpacked size as gzip files (UnpackLimit.h). After the last
// stream whatever does not begin another is ignored and not read, as bzip2 ignores it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/unpacking/UnpackSource.h"

class CBzip2Source : public CUnpackSource {
public:
    // Whether bytes start a bzip2 stream ("BZh" and a block size digit).
    static bool IsBzip2(const char* bytes, size_t n);

    CBzip2Source(std::unique_ptr<CByteSource> packed, size_t limit);
    ~CBzip2Source() override;
    CBzip2Source(const CBzip2Source&) = delete;
    CBzip2Source& operator=(const CBzip2Source&) = delete;

private:
    bool Unpack(char* to, size_t n, size_t& got, std::string& error) override;
    size_t Unconsumed() const override;
    struct State;

    std::unique_ptr<State> state_;
    bool done_ = false;
};
