// Line reading for the configuration files.
#include "config/ConfigFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

CConfigFileReader::~CConfigFileReader() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool CConfigFileReader::Open(const std::string& path) {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    begin_ = end_ = 0;
    atEnd_ = failed_ = false;
    file_ = nullptr;
    // Only a regular file is read. Opening a FIFO waits for a writer, a device may never end
    // (or do something merely by being opened), a folder cannot be read: each counts as a file
    // that does not open. O_NONBLOCK keeps a FIFO put there after the check from blocking.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Binary mode: the reader itself drops the "\r" of a CRLF end, on every platform alike.
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        ::close(fd);
    }
    return file_ != nullptr;
}

bool CConfigFileReader::Refill() {
    if (file_ == nullptr || atEnd_) {
        return false;
    }
    begin_ = 0;
    end_ = std::fread(chunk_, 1, kChunkSize, file_);
    if (end_ < kChunkSize) {
        atEnd_ = true;
        // An I/O error part-way counts as a failed read.
        failed_ = std::ferror(file_) != 0;
    }
    return end_ > 0;
}

bool CConfigFileReader::ReadLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (begin_ == end_ && !Refill()) {
            break;
        }
        any = true;
        const char* start = chunk_ + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        if (newline != nullptr) {
            line.append(start, newline);
            begin_ += static_cast<size_t>(newline - start) + 1;
            break;
        }
        line.append(start, end_ - begin_);
        begin_ = end_;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // A last line without its end still counts; after a failed read, nothing more does.
    return any && !failed_;
}
