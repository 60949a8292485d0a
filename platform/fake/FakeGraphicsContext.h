// A drawing context for tests that only records who did what with it: each call with the
// thread it came from, so a test can follow the context from the window thread to the loop
// thread and back. Safe to call from any thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

struct FakeContextCall {
    std::string method;  // "MakeCurrent", "DoneCurrent", "Detach", "Attach"
    std::thread::id thread;
};

class FakeGraphicsContext final : public IGraphicsContext {
public:
    bool MakeCurrent() override;
    void DoneCurrent() override;
    void Detach() override;
    bool Attach() override;

    std::vector<FakeContextCall> Calls() const;

private:
    void Record(const char* method);

    mutable std::mutex mutex_;
    std::vector<FakeContextCall> calls_;
};
