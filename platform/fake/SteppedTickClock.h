// A tick clock for tests that moves only when told: Set or Advance it, then let the code under
// test read it. It may be read from another thread while the test steps it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/system/TickClock.h"

class SteppedTickClock final : public ITickClock {
public:
    explicit SteppedTickClock(uint32_t start = 1000) : now_(start) {}

    uint32_t GetTickCount() override { return now_.load(); }

    void Set(uint32_t ms) { now_.store(ms); }
    // Wraps past 2^32 as the real counter does.
    void Advance(uint32_t ms) { now_.fetch_add(ms); }

private:
    std::atomic<uint32_t> now_;
};
