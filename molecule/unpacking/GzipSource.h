// A gzip-compressed stream unpacked while it is read (zlib), with no temporary file. Several
// gzip members one after another read as one stream, as gzip itself reads them; after the last
// member whatever does not begin another (zero padding, other bytes) is ignored and not read.
// The unpacked size is bounded: a small file that would unpack to gigabytes (a "gzip bomb") is
// stopped with a message instead of keeping the reader busy for minutes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "molecule/unpacking/UnpackSource.h"

struct z_stream_s;

class CGzipSource : public CUnpackSource {
public:
    // Whether bytes (at least two) start a gzip member.
    static bool IsGzip(const char* bytes, size_t n);

    // packed is read from its current position; limit as CUnpackSource takes it (0: by the
    // packed bytes taken in).
    CGzipSource(std::unique_ptr<CByteSource> packed, size_t limit);
    ~CGzipSource() override;
    CGzipSource(const CGzipSource&) = delete;
    CGzipSource& operator=(const CGzipSource&) = delete;

private:
    bool Unpack(char* to, size_t n, size_t& got, std::string& error) override;
    size_t Unconsumed() const override;
    bool Fill(std::string& error);

    std::unique_ptr<z_stream_s> z_;
    std::unique_ptr<char[]> in_;
    bool started_ = false;
    bool packedEnded_ = false;
    bool memberEnded_ = false;  // the last member ended cleanly and no other has begun
    bool done_ = false;
};
