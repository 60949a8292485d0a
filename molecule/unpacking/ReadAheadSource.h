// Reads another source ahead on a thread of its own, so unpacking a compressed file runs beside
// the reader that parses what it gave before, not before it. A few chunks are held at most; the
// bytes and a failure come out in the order the inner source gave them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "molecule/unpacking/ByteSource.h"

class CReadAheadSource : public CByteSource {
public:
    static constexpr size_t kChunkBytes = size_t{1} << 20;
    static constexpr size_t kChunksAhead = 4;

    explicit CReadAheadSource(std::unique_ptr<CByteSource> inner);
    // Stops the thread, which finishes the read it is in.
    ~CReadAheadSource() override;
    CReadAheadSource(const CReadAheadSource&) = delete;
    CReadAheadSource& operator=(const CReadAheadSource&) = delete;

    bool Read(char* to, size_t n, size_t& got, std::string& error) override;

private:
    void Produce();

    std::unique_ptr<CByteSource> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<char>> ready_;
    std::vector<std::vector<char>> spare_;  // emptied chunks, used again
    bool ended_ = false;
    bool failed_ = false;
    bool stop_ = false;
    std::string error_;
    std::vector<char> current_;  // the consumer's chunk
    size_t given_ = 0;
    bool synchronous_ = false;  // no thread could be started: the inner source is read directly
    std::thread thread_;
};
