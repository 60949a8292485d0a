// The regular-file check before and after opening.
#include "molecule/unpacking/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

CRegularFile::~CRegularFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool CRegularFile::Fail(const std::string& path, std::string reason, std::string& error) {
    reason_ = std::move(reason);
    error = "cannot open \"" + path + "\": " + reason_;
    return false;
}

bool CRegularFile::Open(const std::string& path, std::string& error) {
    // stat first, so a FIFO is never opened; O_NONBLOCK keeps one put there after the check
    // from blocking, and fstat then looks at what was really opened.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return Fail(path, std::strerror(errno), error);
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(path, "not a regular file", error);
    }
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        return Fail(path, std::strerror(errno), error);
    }
    if (fstat(fd_, &info) != 0) {
        return Fail(path, std::strerror(errno), error);
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail(path, "not a regular file", error);
    }
    // Reads of a regular file never wait anyway; the flag goes so nothing can report EAGAIN.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<size_t>(info.st_size);
    return true;
}
