// The keeper of the pictures a user takes with F12 in the view: each one is written on a thread
// of its own as "<molecule>-YYYY-MM-DD-HHMMSS.png" in the pictures folder (made when missing),
// and the outcome is the head-up line for the next two seconds: where it went, or why it could
// not be written. A failed picture never stops the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/pictures/PicturesFolder.h"
#include "world/FramePictures.h"

class PictureKey final : public IFramePictures {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kReportShown{2};

    // Registers itself as theFramePictures until it is destroyed. now: the clock the report's
    // two seconds are counted on (tests step it).
    // where: the pictures folder; when there is none, each picture is refused with its reason.
    PictureKey(PicturesPlace where, std::string moleculeFile,
               std::function<Clock::time_point()> now = Clock::now);
    // Writes what is still waiting, then unregisters: nothing taken is lost.
    ~PictureKey() override;

    PictureKey(const PictureKey&) = delete;
    PictureKey& operator=(const PictureKey&) = delete;

    void Take(SurfacePicture picture) override;
    std::string HeadUpLine() override;

    // Blocks until every picture taken so far is written (or has failed).
    void WaitUntilWritten();

private:
    struct Waiting {
        SurfacePicture picture;
        std::time_t when;
    };
    void Writer();
    void Report(std::string line);

    const PicturesPlace where_;
    const std::string moleculeFile_;
    const std::function<Clock::time_point()> now_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Waiting> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::string report_;
    Clock::time_point reportUntil_{};
    std::thread writer_;
};
