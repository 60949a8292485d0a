// What the gzip, xz and bzip2 readers share: once a read has failed every later read fails
// alike, and the unpacked size is held to the file's limit (UnpackLimit.h), so a "bomb" stops
// with a message instead of keeping the reader busy for minutes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/unpacking/ByteSource.h"

class CUnpackSource : public CByteSource {
public:
    bool Read(char* to, size_t n, size_t& got, std::string& error) final;

protected:
    // packed is read from its current position; at most limit bytes are unpacked.
    CUnpackSource(std::unique_ptr<CByteSource> packed, size_t limit);

    // Unpacks up to n bytes into to; false with error when the data or the packed file fails.
    virtual bool Unpack(char* to, size_t n, size_t& got, std::string& error) = 0;

    bool ReadPacked(char* to, size_t n, size_t& got, std::string& error) {
        return packed_->Read(to, n, got, error);
    }
    static bool Fail(std::string& error, std::string why) {
        error = std::move(why);
        return false;
    }

private:
    std::unique_ptr<CByteSource> packed_;
    size_t limit_;
    size_t unpacked_ = 0;
    std::string failure_;
};
