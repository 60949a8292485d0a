/*
 * Keeps PNG writing off the caller's thread: Take only queues a picture, and Writer removes them
 * oldest first and leaves each outcome for HeadUpLine. One mutex guards the queue, both flags and
 * the report. One condition variable wakes Writer and WaitUntilWritten alike.
 */
#include "app/pictures/PictureKey.h"

#include <ctime>
#include <filesystem>

#include "app/pictures/PicturesFolder.h"
#include "app/pictures/SnapshotFile.h"

PictureKey::PictureKey(PicturesPlace where, std::string moleculeFile,
                       std::function<Clock::time_point()> now)
    : where_(std::move(where)), moleculeFile_(std::move(moleculeFile)), now_(std::move(now)) {
    writer_ = std::thread(&PictureKey::Writer, this);
    theFramePictures = this;
}

PictureKey::~PictureKey() {
    if (theFramePictures == this)
        theFramePictures = nullptr;
    {
        // Without the lock, Writer could miss the wake-up between testing its condition and going
        // to sleep, and join would hang.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void PictureKey::Take(SurfacePicture picture) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The time is noted now, so a picture queued behind a slow write is still named for when
        // it was taken.
        waiting_.push_back(Waiting{std::move(picture), std::time(nullptr)});
    }
    changed_.notify_all();
}

std::string PictureKey::HeadUpLine() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (report_.empty() || now_() >= reportUntil_)
        return {};
    return report_;
}

void PictureKey::WaitUntilWritten() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: Writer pops a picture before writing it, and writing_ covers
    // that gap.
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void PictureKey::Report(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    report_ = std::move(line);
    reportUntil_ = now_() + kReportShown;
}

void PictureKey::Writer() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;  // stopping, with everything written
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // Take and HeadUpLine need not wait out the file write, and Report locks this
        // non-recursive mutex itself.
        lock.unlock();

        std::string error;
        const std::string path =
            where_.folder.empty()
                ? std::string()
                : FreePath(where_.folder, TimedFileName(moleculeFile_, next.when, ".png"));
        if (path.empty())
            Report("Picture not saved: no pictures folder (" + where_.problem + ")");
        else if (WritePicturePng(next.picture, path, &error))
            Report("Picture saved to " + path);
        else
            Report("Picture not saved: " + error);

        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}
