// Reads a text file as bounded lines, in fixed chunks: no whole-file copy, no allocation per line.
// Lines end at "\n", "\r\n" or a lone "\r"; each line is cut at its first NUL byte and after
// kMaxLineLength characters, so a binary or one-line file can never make a line grow unbounded.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "molecule/unpacking/ByteSource.h"
#include "molecule/unpacking/RegularFile.h"

class CLineStream {
public:
    // Far beyond the 80 columns of a PDB record; the rest of a longer line is skipped.
    static constexpr size_t kMaxLineLength = 1024;
    static constexpr size_t kChunkSize = size_t{1} << 20;

    CLineStream() = default;
    ~CLineStream();
    CLineStream(const CLineStream&) = delete;
    CLineStream& operator=(const CLineStream&) = delete;

    // False when the file cannot be opened or is not a regular file; error then says why.
    bool Open(const std::string& path);
    // Reads the lines of source; fileSize is what FileSize reports.
    void Open(std::unique_ptr<CByteSource> source, size_t fileSize);
    // The next line without its end-of-line characters. The view stays valid until the next
    // call. False at the end of the file or after a failed read (then Failed() is true).
    bool Next(std::string_view& line);
    bool Failed() const { return failed_; }
    // Size of the opened file in bytes, 0 when unknown.
    size_t FileSize() const { return fileSize_; }
    // Bytes of the file handed out or skipped so far.
    size_t Consumed() const { return bytesRead_ - (end_ - pos_); }

    std::string error;

private:
    bool Refill();
    // Where the line that starts at pos_ ends: the index of its "\n" or "\r", or end_.
    size_t FindLineEnd();

    CRegularFile file_;
    std::unique_ptr<CByteSource> source_;
    std::unique_ptr<char[]> chunk_;
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t nextLf_ = 0;  // the first "\n" at or after pos_, or end_ when there is none
    bool nextLfKnown_ = false;
    bool atEof_ = false;
    bool failed_ = false;
    bool skipping_ = false;  // the head of an over-long line was handed out; skip to its end
    // Whether the chunk holds any "\r" or NUL at all: most files have neither, and then no line
    // needs to be searched for them.
    bool chunkHasCr_ = true;
    bool chunkHasNul_ = true;
    size_t fileSize_ = 0;
    size_t bytesRead_ = 0;
};
