/*
 * Logs context calls under a lock and reports success without touching a real context.
 */
#include "platform/fake/FakeGraphicsContext.h"

bool FakeGraphicsContext::MakeCurrent() {
    Record("MakeCurrent");
    return true;
}

void FakeGraphicsContext::DoneCurrent() {
    Record("DoneCurrent");
}

void FakeGraphicsContext::Detach() {
    Record("Detach");
}

bool FakeGraphicsContext::Attach() {
    Record("Attach");
    return true;
}

// Returns a copy made under the lock, so a test can read it while other threads go on recording.
std::vector<FakeContextCall> FakeGraphicsContext::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void FakeGraphicsContext::Record(const char* method) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(FakeContextCall{method, std::this_thread::get_id()});
}
