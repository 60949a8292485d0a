// Chunked line reading for the PDB reader.
#include "molecule/readers/LineStream.h"

#include <cstring>

CLineStream::~CLineStream() = default;

bool CLineStream::Open(const std::string& path) {
    if (!file_.Open(path, error)) {
        return false;
    }
    Open(std::make_unique<CDescriptorSource>(file_.Descriptor()), file_.Size());
    return true;
}

void CLineStream::Open(std::unique_ptr<CByteSource> source, size_t fileSize) {
    source_ = std::move(source);
    fileSize_ = fileSize;
    chunk_ = std::make_unique<char[]>(kChunkSize);
}

bool CLineStream::Refill() {
    if (source_ == nullptr || atEof_) {
        return false;
    }
    // Keep the unfinished line at the front; it is shorter than the chunk (see Next).
    const size_t kept = end_ - pos_;
    std::memmove(chunk_.get(), chunk_.get() + pos_, kept);
    pos_ = 0;
    end_ = kept;
    nextLfKnown_ = false;
    size_t got = 0;
    if (!ReadFully(*source_, chunk_.get() + end_, kChunkSize - end_, got, error)) {
        failed_ = true;
    }
    end_ += got;
    bytesRead_ += got;
    chunkHasCr_ = std::memchr(chunk_.get(), '\r', end_) != nullptr;
    chunkHasNul_ = std::memchr(chunk_.get(), '\0', end_) != nullptr;
    if (end_ < kChunkSize) {
        atEof_ = true;
    }
    return got > 0;
}

size_t CLineStream::FindLineEnd() {
    const char* base = chunk_.get();
    if (!nextLfKnown_ || nextLf_ < pos_) {
        const void* lf = std::memchr(base + pos_, '\n', end_ - pos_);
        nextLf_ = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - base) : end_;
        nextLfKnown_ = true;
    }
    if (!chunkHasCr_) {
        return nextLf_;
    }
    // The "\n" found once serves every line of a "\r"-only file until it is passed.
    const void* cr = std::memchr(base + pos_, '\r', nextLf_ - pos_);
    return cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - base) : nextLf_;
}

bool CLineStream::Next(std::string_view& line) {
    if (failed_ || chunk_ == nullptr) {
        return false;
    }
    for (;;) {
        const size_t stop = FindLineEnd();
        if (stop < end_) {
            const char* base = chunk_.get();
            const size_t start = pos_;
            pos_ = stop + 1;
            if (base[stop] == '\r' && pos_ < end_ && base[pos_] == '\n') {
                ++pos_;
            }
            // A "\r" at the very end of the chunk leaves its "\n" for the next one: that reads
            // as one empty line more, which no record reader minds.
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            line = std::string_view(base + start, stop - start);
            break;
        }
        // No end of line in the chunk.
        if (!atEof_) {
            if (end_ - pos_ >= kMaxLineLength) {
                const size_t start = pos_;
                pos_ = end_;
                if (!skipping_) {
                    skipping_ = true;
                    line = std::string_view(chunk_.get() + start, kMaxLineLength);
                    break;
                }
            }
            Refill();
            if (failed_) {
                return false;
            }
            continue;
        }
        if (pos_ >= end_ || skipping_) {
            return false;
        }
        // The last line of a file that does not end with a line break.
        line = std::string_view(chunk_.get() + pos_, end_ - pos_);
        pos_ = end_;
        break;
    }
    if (line.size() > kMaxLineLength) {
        line = line.substr(0, kMaxLineLength);
    }
    // Text stops at a NUL byte, as it does in every C string the file's writer may have used.
    if (const void* nul = chunkHasNul_ ? std::memchr(line.data(), '\0', line.size()) : nullptr;
        nul != nullptr) {
        line = line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data()));
    }
    return true;
}
