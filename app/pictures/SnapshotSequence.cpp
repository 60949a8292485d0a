/*
 * Frames pass from the producer through a bounded queue to a pool of threads that encode and write
 * them outside the lock. One mutex guards the queue, the count of pictures in work, the stop flag
 * and the first error, and one condition variable serves all waiters, so each re-tests its own
 * predicate. Once set, the error stays: Add then refuses pictures and Finish reports it.
 */
#include "app/pictures/SnapshotSequence.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/pictures/SnapshotFile.h"

namespace {

// Frames waiting per writer: enough to keep every writer busy, few enough to hold little.
constexpr size_t kQueuedPerWriter = 2;
constexpr int kMostWriters = 4;

}  // namespace

// For "shots/run.png" and 42 the parts "run", "-000042" and ".png" give "shots/run-000042.png".
std::string SequencePictureName(const std::string& out, int64_t number) {
    const std::filesystem::path path(out);
    char digits[32];
    std::snprintf(digits, sizeof digits, "-%06lld", static_cast<long long>(number));
    return (path.parent_path() / (path.stem().string() + digits + path.extension().string()))
        .string();
}

int PictureSequence::DefaultWriters() {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown processor count comes back as 0, and the resulting -1 is raised to 1; 8
    // processors give 7, cut to 4.
    return std::clamp(processors - 1, 1, kMostWriters);
}

PictureSequence::PictureSequence(std::string out, int writers)
    : out_(std::move(out)),
      capacity_(kQueuedPerWriter * static_cast<size_t>(std::max(writers, 1))) {
    for (int i = 0; i < std::max(writers, 1); ++i)
        writers_.emplace_back(&PictureSequence::Writer, this);
}

PictureSequence::~PictureSequence() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : writers_) t.join();
}

bool PictureSequence::Add(SurfacePicture picture, int64_t number) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < capacity_ || !error_.empty(); });
    if (!error_.empty())
        return false;
    queue_.push_back(Queued{std::move(picture), number});
    changed_.notify_all();
    return true;
}

bool PictureSequence::Finish(std::string* error) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    if (error_.empty())
        return true;
    *error = error_;
    return false;
}

void PictureSequence::Writer() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Reached only when stopping; pictures still queued are written first.
        if (queue_.empty())
            return;
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the pop, so Finish cannot see an empty queue and no busy
        // writer while this picture is being written.
        ++busy_;
        changed_.notify_all();
        lock.unlock();
        std::string error;
        const bool written = WritePicturePng(next.picture, SequencePictureName(out_, next.number),
                                             &error, PngEffort::kFast);
        lock.lock();
        --busy_;
        if (!written && error_.empty()) {
            error_ = error;
            queue_.clear();  // the run stops: the rest would fail the same way
        }
        changed_.notify_all();
    }
}
