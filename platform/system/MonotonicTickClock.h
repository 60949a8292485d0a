// The real tick clock: milliseconds of the system's monotonic clock, which never jumps when the
// wall-clock time is set.
#pragma once

#include "platform/system/TickClock.h"

class MonotonicTickClock final : public ITickClock {
public:
    uint32_t GetTickCount() override;
};
