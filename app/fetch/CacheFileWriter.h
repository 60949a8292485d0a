// A cache file written whole or not at all: the bytes go to a temporary file in the cache
// folder, which is renamed over the file's name only once it is complete and checked. The
// rename replaces whatever has the name, a link included, rather than writing where a link
// points, so a link planted in the cache cannot make a download land outside it.
#pragma once

#include <cstddef>
#include <string>

class CacheFileWriter {
public:
    CacheFileWriter() = default;
    ~CacheFileWriter();
    CacheFileWriter(const CacheFileWriter&) = delete;
    CacheFileWriter& operator=(const CacheFileWriter&) = delete;

    // Makes the temporary file beside destination; false with the system's reason.
    bool Open(const std::string& destination, std::string* reason);
    bool Write(const char* bytes, size_t n, std::string* reason);
    // Ends the writing (the data on the disk: a full disk may only show here); the file stays
    // temporary, to be checked before Commit.
    bool Close(std::string* reason);
    // The temporary file takes the destination's name.
    bool Commit(std::string* reason);
    // The temporary file goes; the destination is as it was.
    void Discard();

    bool IsOpen() const { return !temporary_.empty(); }
    const std::string& TemporaryPath() const { return temporary_; }
    const std::string& Destination() const { return destination_; }
    size_t Written() const { return written_; }

private:
    std::string destination_;
    std::string temporary_;
    int fd_ = -1;
    size_t written_ = 0;
};
