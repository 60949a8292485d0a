// Whole lines of the configuration text files, of any length, read from a file that may hold
// anything: CRLF line ends, tabs, NUL bytes and other binary junk pass through as plain bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class CConfigFileReader {
public:
    CConfigFileReader() = default;
    ~CConfigFileReader();
    CConfigFileReader(const CConfigFileReader&) = delete;
    CConfigFileReader& operator=(const CConfigFileReader&) = delete;

    // False when the file cannot be opened or is not a regular file (a FIFO, a device, a
    // folder), which is then not opened at all.
    bool Open(const std::string& path);

    // The next line without its "\n" or "\r\n". False at the end of the file or on a read
    // error; Failed() tells the two apart.
    bool ReadLine(std::string& line);
    bool Failed() const { return failed_; }

private:
    static constexpr size_t kChunkSize = 16 * 1024;

    bool Refill();

    std::FILE* file_ = nullptr;
    char chunk_[kChunkSize];
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};
