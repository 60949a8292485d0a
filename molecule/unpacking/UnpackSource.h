// What the gzip, xz and bzip2 readers share: once a read has failed every later read fails
// alike, and the unpacked size is held to a limit (UnpackLimit.h) that follows the packed bytes
// the unpacking has taken in so far, not the file's size, so neither a "bomb" nor one padded out
// with a large hole keeps the reader busy for minutes: either stops with a message.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/unpacking/ByteSource.h"

class CUnpackSource : public CByteSource {
public:
    bool Read(char* to, size_t n, size_t& got, std::string& error) final;

protected:
    // packed is read from its current position. fixedLimit, when not 0, bounds the unpacked size
    // outright; otherwise it is UnpackLimitFor the packed bytes taken in so far.
    CUnpackSource(std::unique_ptr<CByteSource> packed, size_t fixedLimit);

    // Unpacks up to n bytes into to; false with error when the data or the packed file fails.
    virtual bool Unpack(char* to, size_t n, size_t& got, std::string& error) = 0;
    // How many of the bytes ReadPacked gave the unpacker has not taken in yet.
    virtual size_t Unconsumed() const = 0;

    bool ReadPacked(char* to, size_t n, size_t& got, std::string& error);
    static bool Fail(std::string& error, std::string why) {
        error = std::move(why);
        return false;
    }

private:
    std::unique_ptr<CByteSource> packed_;
    size_t fixedLimit_;
    size_t fed_ = 0;  // packed bytes read
    size_t unpacked_ = 0;
    std::string failure_;
};
