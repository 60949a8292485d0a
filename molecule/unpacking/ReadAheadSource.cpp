// The read-ahead thread and its hand-over of chunks.
#include "molecule/unpacking/ReadAheadSource.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

// Reads the inner source on a thread of its own and hands the bytes over in chunks through ready_,
// while used buffers go back through spare_. The mutex guards the queues and the end, error and
// stop flags; current_ and given_ are touched by the reading side alone. If no thread can be
// started, Read calls the inner source directly.
CReadAheadSource::CReadAheadSource(std::unique_ptr<CByteSource> inner) : inner_(std::move(inner)) {
    try {
        thread_ = std::thread([this] { Produce(); });
    } catch (const std::system_error&) {
        synchronous_ = true;
    }
}

CReadAheadSource::~CReadAheadSource() {
    {
        // Set under the lock, so that the thread cannot miss the wake-up between testing stop_ and
        // going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CReadAheadSource::Produce() {
    for (;;) {
        std::vector<char> chunk;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || ready_.size() < kChunksAhead; });
            if (stop_) {
                return;
            }
            if (!spare_.empty()) {
                chunk = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // The slow read runs without the lock, so Read can take finished chunks meanwhile.
        size_t got = 0;
        std::string error;
        bool ok = false;
        try {
            chunk.resize(kChunkBytes);
            ok = ReadFully(*inner_, chunk.data(), chunk.size(), got, error);
        } catch (const std::bad_alloc&) {
            error = "out of memory while unpacking";
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Bytes read before a failure are queued too, and Read reports the error only after
        // handing them out.
        if (got > 0) {
            chunk.resize(got);
            ready_.push_back(std::move(chunk));
        }
        if (!ok) {
            failed_ = true;
            error_ = error;
        }
        // ReadFully stops short only at the end or on failure, so a partly filled chunk is the
        // last.
        ended_ = !ok || got < kChunkBytes;
        changed_.notify_all();
        if (ended_) {
            return;
        }
    }
}

bool CReadAheadSource::Read(char* to, size_t n, size_t& got, std::string& error) {
    if (synchronous_) {
        return inner_->Read(to, n, got, error);
    }
    got = 0;
    if (given_ == current_.size()) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!current_.empty()) {
            spare_.push_back(std::move(current_));
            current_ = {};
            given_ = 0;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        // ended_ stays set, so later calls give the same end or error again.
        if (ready_.empty()) {
            if (failed_) {
                error = error_;
                return false;
            }
            return true;  // the end
        }
        current_ = std::move(ready_.front());
        ready_.pop_front();
        given_ = 0;
        changed_.notify_all();
    }
    got = std::min(n, current_.size() - given_);
    std::memcpy(to, current_.data() + given_, got);
    given_ += got;
    return true;
}
