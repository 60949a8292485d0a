// The millisecond clock the world's loop counts its 20 ms ticks by. The loop reads time only
// through it, so a test can step it by hand and check every tick rule exactly.
#pragma once

#include <cstdint>

class ITickClock {
public:
    virtual ~ITickClock() = default;
    // Milliseconds since an arbitrary start, wrapping after 2^32 ms (about 49.7 days); only
    // differences taken as 32-bit values have a meaning.
    virtual uint32_t GetTickCount() = 0;
};
