// Opening a molecule file for reading, only when it is a regular file. A FIFO would block in
// open, a device such as /dev/zero never ends, a folder cannot be read: each is refused with
// "not a regular file" before anything waits on it.
#pragma once

#include <cstddef>
#include <string>

// An open, read-only descriptor of a regular file, closed with the object.
class CRegularFile {
public:
    CRegularFile() = default;
    ~CRegularFile();
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    // False when path cannot be opened or is not a regular file; error then says why, naming
    // the path.
    bool Open(const std::string& path, std::string& error);
    // After a failed Open, the bare reason ("not a regular file", "Permission denied"), for
    // callers that name the path themselves.
    const std::string& Reason() const { return reason_; }
    int Descriptor() const { return fd_; }
    size_t Size() const { return size_; }

private:
    bool Fail(const std::string& path, std::string reason, std::string& error);

    int fd_ = -1;
    size_t size_ = 0;
    std::string reason_;
};
