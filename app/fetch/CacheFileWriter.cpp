// Temporary file, then rename.
#include "app/fetch/CacheFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/system/ErrorText.h"

namespace {

// Temporary names unique within the process and, by the process id, between processes.
std::atomic<unsigned> temporaryCount{0};

}  // namespace

CacheFileWriter::~CacheFileWriter() {
    Discard();
}

bool CacheFileWriter::Open(const std::string& destination, std::string* reason) {
    // An uncommitted earlier file is dropped first. The members are filled only once the new open
    // succeeds, so a failed Open leaves IsOpen false and nothing for Discard to unlink.
    Discard();
    const std::string temporary = destination + ".part-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(temporaryCount.fetch_add(1));
    // O_EXCL: a name that exists already, a link among them, is never opened.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    destination_ = destination;
    temporary_ = temporary;
    fd_ = fd;
    written_ = 0;
    return true;
}

bool CacheFileWriter::Write(const char* bytes, size_t n, std::string* reason) {
    // write may take only part of the bytes: if it takes 6 of 10, the next round offers the last
    // 4. An interrupted call is repeated.
    for (size_t done = 0; done < n;) {
        const ssize_t wrote = ::write(fd_, bytes + done, n - done);
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
        } else if (wrote < 0 && errno != EINTR) {
            *reason = ErrnoText(errno);
            return false;
        }
    }
    written_ += n;
    return true;
}

bool CacheFileWriter::Close(std::string* reason) {
    if (fd_ < 0)
        return true;
    int failure = 0;
    // EINVAL means the descriptor cannot be synced at all, which does not count as a failed write.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        failure = errno;
    if (::close(fd_) != 0 && failure == 0)
        failure = errno;
    // Forgotten even when close fails: Linux has freed the number by then, and a second close
    // could hit another file.
    fd_ = -1;
    if (failure != 0) {
        *reason = ErrnoText(failure);
        return false;
    }
    return true;
}

bool CacheFileWriter::Commit(std::string* reason) {
    if (!Close(reason))
        return false;
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        *reason = ErrnoText(errno);
        return false;
    }
    temporary_.clear();
    return true;
}

void CacheFileWriter::Discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Tested apart from the descriptor, since after Close the file still exists while fd_ is -1. A
    // successful Commit has cleared the name, so the destructor then removes nothing.
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}
