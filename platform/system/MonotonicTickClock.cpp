#include "platform/system/MonotonicTickClock.h"

#include <chrono>

uint32_t MonotonicTickClock::GetTickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // The count wraps, as a 32-bit millisecond counter does; the loop works with differences.
    return static_cast<uint32_t>(ms);
}
