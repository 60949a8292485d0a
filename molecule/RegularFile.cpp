// The regular-file check before and after opening.
#include "molecule/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

std::string CannotOpen(const std::string& path, const char* why) {
    return "cannot open \"" + path + "\": " + why;
}

}  // namespace

CRegularFile::~CRegularFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool CRegularFile::Open(const std::string& path, std::string& error) {
    // stat first, so a FIFO is never opened; O_NONBLOCK keeps one put there after the check
    // from blocking, and fstat then looks at what was really opened.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = CannotOpen(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = CannotOpen(path, "not a regular file");
        return false;
    }
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error = CannotOpen(path, std::strerror(errno));
        return false;
    }
    if (fstat(fd_, &info) != 0) {
        error = CannotOpen(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = CannotOpen(path, "not a regular file");
        return false;
    }
    // Reads of a regular file never wait anyway; the flag goes so nothing can report EAGAIN.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<size_t>(info.st_size);
    return true;
}
