// The pictures of --snapshot OUT.png --every K: OUT-000001.png, OUT-000002.png, ... one every K
// ticks. The frames are read on the drawing thread and written as PNG files by a few threads of
// their own meanwhile, so that encoding does not hold up the drawing; a bounded queue keeps the
// memory to a few frames however long the sequence is.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/SurfacePicture.h"

// "OUT-000001.png" for OUT.png and 1, in OUT's folder; numbers past 999999 take more digits.
std::string SequencePictureName(const std::string& out, int64_t number);

class PictureSequence {
public:
    // writers: threads that encode and write; at least one.
    PictureSequence(std::string out, int writers);
    // Waits for the pictures still queued.
    ~PictureSequence();

    PictureSequence(const PictureSequence&) = delete;
    PictureSequence& operator=(const PictureSequence&) = delete;

    // Queues the picture as number; waits while the queue is full. False once a picture could
    // not be written: the run stops there.
    bool Add(SurfacePicture picture, int64_t number);
    // Waits until every queued picture is written. False with the first failure's reason.
    bool Finish(std::string* error);

    // Threads worth giving the encoding on this machine: all but one processor, at most four.
    static int DefaultWriters();

private:
    struct Queued {
        SurfacePicture picture;
        int64_t number;
    };
    void Writer();

    const std::string out_;
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Queued> queue_;
    int busy_ = 0;
    bool stopping_ = false;
    std::string error_;
    std::vector<std::thread> writers_;
};
