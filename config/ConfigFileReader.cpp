// Line reading for the configuration files.
#include "config/ConfigFileReader.h"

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
    // Binary mode: the reader itself drops the "\r" of a CRLF end, on every platform alike.
    file_ = std::fopen(path.c_str(), "rb");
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
        // A directory opens on Linux but fails here: that counts as a failed read.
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
