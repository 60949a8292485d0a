// A regular PDB file read in stretches by byte offset, so several threads can each read their own
// stretch. A stretch holds the lines that start inside it; they are cut exactly as CLineStream
// cuts the lines of the whole file (line ends "\n", "\r\n" or a lone "\r"; at most
// kMaxLineLength characters; text stops at a NUL byte).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "molecule/readers/LineStream.h"
#include "molecule/unpacking/RegularFile.h"

class CPdbLineParser;
struct PdbBlock;

class CPdbBlockFile {
public:
    static constexpr size_t kMaxLineLength = CLineStream::kMaxLineLength;

    // Reads file, opened already (when its packing and format were told), which must outlive
    // this object: the file is opened once per read.
    explicit CPdbBlockFile(const CRegularFile& file) : file_(file), size_(file.Size()) {}
    CPdbBlockFile(const CPdbBlockFile&) = delete;
    CPdbBlockFile& operator=(const CPdbBlockFile&) = delete;

    size_t Size() const { return size_; }

    // Parses every line that starts at a byte offset in [begin, end) into block, stopping after
    // an ENDMDL line. buffer is scratch space kept by the caller between calls. False when the
    // read fails; error then says why. Safe to call from several threads at once.
    bool ReadLines(size_t begin, size_t end, std::vector<char>& buffer, CPdbLineParser& parser,
                   PdbBlock& block, std::string& error) const;

private:
    // Reads up to n bytes at offset; fewer only at the end of the file.
    bool ReadAt(size_t offset, size_t n, char* to, size_t& got, std::string& error) const;

    const CRegularFile& file_;
    size_t size_ = 0;
};
